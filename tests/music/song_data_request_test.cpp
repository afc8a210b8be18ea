// The song data request against the game's song-data server: one request at a time, the busy
// answer, and titles whose "&", "#" and "=" must reach the server as part of the title.
#include "music/song_data_request.h"

#include "music/music_fixture.h"
#include "music/song_data_protocol.h"
#include "support/http_server.h"
#include "tools/song_data_server/song_data_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

namespace {

using engine::Hashtable;

// Both helpers look the reply up by the request's own key constants, so the tests follow a change
// of key but not a change of the reply's shape.
bool Ok(const Hashtable& r) { return r[SongDataRequest::OkKey].AsBool(); }
std::string Text(const Hashtable& r) { return r[SongDataRequest::TextKey].AsString(); }

// Escaping turns "&" into %26, a space into "+", "#" into %23 and "=" into %3D. An empty album
// still appears as "album=". Of the two numbers, -1 means not given, so 0 and even -2 are written
// out: (-2, 1) ends in "&offset=-2&limit=1".
TEST(SongDataQueryTest, EveryValueIsEscapedAndOnlyMinusOneLeavesANumberOut) {
    const struct {
        int extra1, extra2;
        const char* query;
    } cases[] = {
        {-1, -1, "/songdata?title=A%26B+%231&artist=x%3Dy&album="},
        {0, -1, "/songdata?title=A%26B+%231&artist=x%3Dy&album=&offset=0"},
        {-1, 5, "/songdata?title=A%26B+%231&artist=x%3Dy&album=&limit=5"},
        {-2, 1, "/songdata?title=A%26B+%231&artist=x%3Dy&album=&offset=-2&limit=1"},
    };
    for (const auto& c : cases) EXPECT_EQ(SongDataRequest::Query("A&B #1", "x=y", "", c.extra1, c.extra2), c.query);
}

class SongDataRequestTest : public bwtest::MusicTest {
protected:
    void SetUp() override {
        MusicTest::SetUp();
        // The title holds the characters that would cut or split an unescaped query, so the server
        // finds this song only if they arrive intact.
        store.Add({"Rock & Roll #1 = Fun", "A=B & C", "Hits", "Rock", 128, 0, 200, {{1, "intro:calm", 0, 8}}});
        std::string error;
        // Port 0 lets the system choose a free port, so the base URL can be read only after Start
        // has succeeded.
        ASSERT_TRUE(server.Start("127.0.0.1", 0, error)) << error;
        MusicPlayer::songDataBaseUrl = server.BaseUrl();
        request = engine::GameObject::Create("SongData")->AddComponent<SongDataRequest>();
    }
    void TearDown() override {
        server.Stop();
        MusicTest::TearDown();
    }
    // The answer crosses a real socket, so simulated time alone would not bring it. Each round
    // steps the world and then sleeps 1 ms, up to 5000 rounds, and a server that stays silent
    // fails the test instead of hanging it. The last call to done() counts a condition met by the
    // final step.
    bool StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    songdata::SongDataStore store;
    // Declared after the store it is built from, so it is destroyed before the store.
    songdata::SongDataServer server{store};
    engine::Ref<SongDataRequest> request;
    std::vector<Hashtable> results;
};

TEST_F(SongDataRequestTest, ASecondRequestInTheSameFrameIsAnsweredBusyAtOnceAndTheFirstCompletes) {
    auto keep = [this](const Hashtable& r) { results.push_back(r); };
    SongDataRequest::Request("Rock & Roll #1 = Fun", "A=B & C", "Hits", keep, -1, -1);
    // No step lies between the two calls. The busy answer therefore comes from inside this call
    // and lands in results[0], ahead of the first request's answer in results[1].
    SongDataRequest::Request("Other", "Artist", "", keep, -1, -1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(Ok(results[0]));
    EXPECT_EQ(Text(results[0]), SongDataRequest::BusyText);
    EXPECT_TRUE(request->busy);

    ASSERT_TRUE(StepUntil([this] { return results.size() == 2; }));
    EXPECT_TRUE(Ok(results[1]));
    // The server found the song: title and artist arrived whole.
    const auto reply = nlohmann::json::parse(Text(results[1]));
    EXPECT_EQ(reply.value("title", ""), "Rock & Roll #1 = Fun");
    EXPECT_EQ(reply.value("artist", ""), "A=B & C");
    EXPECT_FALSE(request->busy);
}

TEST_F(SongDataRequestTest, BusyIsClearedBeforeTheCallbackSoItMayAskAgainAndErrorsComeBackAsText) {
    HashtableCallback second = [this](const Hashtable& r) { results.push_back(r); };
    SongDataRequest::Request("Rock & Roll #1 = Fun", "A=B & C", "", [&](const Hashtable& r) {
        results.push_back(r);
        // Changed inside the first callback, so only the second request goes to a port where
        // nobody listens. Its failure must carry a text other than the busy one, which shows that
        // the busy flag was already down when the callback ran.
        MusicPlayer::songDataBaseUrl = "http://127.0.0.1:" + std::to_string(bwtest::HttpServer::UnusedPort());
        SongDataRequest::Request("Nobody", "Knows", "", second, -1, -1);
    }, -1, -1);
    ASSERT_TRUE(StepUntil([this] { return results.size() == 2; }));
    EXPECT_TRUE(Ok(results[0]));
    EXPECT_FALSE(Ok(results[1]));
    EXPECT_NE(Text(results[1]), SongDataRequest::BusyText);
    EXPECT_FALSE(Text(results[1]).empty());
}

}  // namespace
