// A song's segments: from memory, from its file, or downloaded from the song-data service
// (here the game's own server, in-process), and the reply parser on its edge cases.
#include "music/music_player.h"

#include "foundation/file_store.h"
#include "music/song_data_protocol.h"
#include "music/music_fixture.h"
#include "support/http_server.h"
#include "tools/song_data_server/song_data_server.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

using engine::Ref;

// A block is a row of lines, each ended by a semicolon, with the fields flags, label, start and
// end. The function returns whether the whole block was read; the list holds what was read up to
// that point.
TEST(SegmentReplyTest, ReadsTheBlockLineByLineAsTheServiceWritesIt) {
    // Some rows in numbers: 257 is 256 + 1 and keeps 1, while -1 has all its low bits set and
    // gives 255. "12.5xyz" without its last three characters is 12.5, and "sec" leaves nothing to
    // read. The comma in "1,000.5" separates thousands.
    struct Case {
        const char* name;
        std::string block;
        bool whole;
        std::vector<SongSegment> segments;
    } cases[] = {
        {"final separator", "1|a:b|0|2.5sec;2|c:d|2.5|5sec;", true, {{1, "a:b", 0, 2.5f}, {2, "c:d", 2.5f, 5}}},
        {"no final separator: the last line is not read", "1|a:b|0|2.5sec;2|c:d|2.5|5sec", true, {{1, "a:b", 0, 2.5f}}},
        {"flags keep their lowest 8 bits", "257|a:b|0|1sec;-1|c:d|1|2sec;", true, {{1, "a:b", 0, 1}, {255, "c:d", 1, 2}}},
        {"the marker label is skipped", "0|marker|0|0sec;3|a:b|0|1sec;", true, {{3, "a:b", 0, 1}}},
        {"the end field loses three characters", "1|a:b|1,000.5|12.5xyz;", true, {{1, "a:b", 1000.5f, 12.5f}}},
        {"a short line stops the parse, earlier lines kept", "1|a:b|0|1sec;2|c:d|1;3|e:f|2|3sec;", false,
         {{1, "a:b", 0, 1}}},
        {"an end field of three characters is no number", "1|a:b|0|sec;", false, {}},
        {"extra fields are ignored", "1|a:b|0|1sec|more;", true, {{1, "a:b", 0, 1}}},
        {"an empty block", "", true, {}},
    };
    for (const Case& c : cases) {
        std::vector<SongSegment> got;
        std::string error;
        // Puts the block into the frame of a full reply, because the parser finds the block by the
        // text around it.
        const std::string reply = "{\"timing\":\"" + c.block + "\",\"category\":\"x\"}";
        EXPECT_EQ(MusicPlayer::ParseSegmentReply(reply, got, error), c.whole) << c.name;
        // Compared for the failing rows too, since the lines before a bad one must stay in the
        // list.
        EXPECT_EQ(got, c.segments) << c.name;
    }
    // One list goes through both calls, so it must still be empty after the second. In that reply
    // the text that closes the block comes only before its start.
    std::vector<SongSegment> got;
    std::string error;
    EXPECT_FALSE(MusicPlayer::ParseSegmentReply("<html>no segments</html>", got, error));
    EXPECT_FALSE(MusicPlayer::ParseSegmentReply("\",\"timing\":\"1|a:b|0|1sec;", got, error));  // end before start
    EXPECT_TRUE(got.empty());
}

// Runs the real song-data server inside the test, with one known song in its store, and records
// each request, so that a test can check what was asked as well as what came back.
class SegmentDownloadTest : public bwtest::MusicTest {
protected:
    void SetUp() override {
        MusicTest::SetUp();
        songdata::SongEntry cafe{"Café del Mar", "Ré Artist", "Álbum Uno", "Chill", 100, 0.5, 200,
                                 {{0, "intro:calm", 0, 10.5}, {2, "verse:drive", 10.5, 42}}};
        store.Add(cafe);
        std::string error;
        // Port 0 lets the system choose a free port, so the base address can only be read once the
        // server has started.
        ASSERT_TRUE(server.Start("127.0.0.1", 0, error)) << error;
        // Requests are handled outside the test's own thread, so the list of targets is written
        // and read under the mutex.
        server.onRequest = [this](const std::string& method, const std::string& target) {
            std::lock_guard<std::mutex> lock(mutex);
            targets.push_back(method + " " + target);
        };
        // The address is a static member shared by all players. The tests with a server of their
        // own replace it after this point and before they play.
        MusicPlayer::songDataBaseUrl = server.BaseUrl();
        player = MakePlayer();
        CountEvents();
    }
    void TearDown() override {
        // The mutex and the targets are declared after the server and so are destroyed before it.
        // Stopping it here keeps its callback from using them after that.
        server.Stop();
        MusicTest::TearDown();
    }

    // A song of the music folder, as the library scan makes one.
    std::shared_ptr<SongRecord> AddLibrarySong(const std::string& title, const std::string& artist,
                                               const std::string& album) {
        auto song = std::make_shared<SongRecord>("music-library://item?id=42", title, artist, album, "200000", "",
                                                 nullptr, std::nullopt);
        // The player already holds eight songs, so the first song added is index 8 and a second
        // one is index 9.
        player->songs.push_back(song);
        return song;
    }
    // Steps the world, because the player takes in a finished download during a step. The number
    // expected is the total since SetUp, not an increase. After 5000 rounds, ten seconds or more,
    // it returns without an error, so callers check the count themselves.
    void WaitForSegments(int expected) {
        for (int i = 0; i < 5000 && counts.segments < expected; ++i) {
            world.Step();
            if (counts.segments < expected) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Returns a copy, so the caller can read it without holding the lock.
    std::vector<std::string> Targets() {
        std::lock_guard<std::mutex> lock(mutex);
        return targets;
    }

    songdata::SongDataStore store;
    songdata::SongDataServer server{store};
    std::mutex mutex;
    std::vector<std::string> targets;
    Ref<MusicPlayer> player;
};

TEST_F(SegmentDownloadTest, OnlineASongWithoutSegmentsDownloadsThemOnceAndSavesTheFile) {
    GoOnline();
    auto song = AddLibrarySong("Café del Mar", "Ré Artist", "Álbum Uno");
    player->PlaySong(8);
    // An absent list means that nobody has asked yet, an empty one that the question has been put.
    // Setting it at the start is what keeps a second play from asking again.
    ASSERT_TRUE(song->segments.has_value());  // an empty list while the download runs
    EXPECT_TRUE(song->segments->empty());
    // The event waits for the end of the download; the empty list alone does not raise it.
    EXPECT_EQ(counts.segments, 0);
    WaitForSegments(1);
    ASSERT_EQ(counts.segments, 1);
    const std::vector<SongSegment> expected = {{0, "intro:calm", 0, 10.5f}, {2, "verse:drive", 10.5f, 42}};
    EXPECT_EQ(*song->segments, expected);
    ASSERT_EQ(Targets().size(), 1u);
    // The query is encoded as a form: é becomes its two UTF-8 bytes, %C3%A9, and a space becomes a
    // plus sign.
    EXPECT_EQ(Targets()[0], "GET /segments?title=Caf%C3%A9+del+Mar&artist=R%C3%A9+Artist&album=%C3%81lbum+Uno");

    std::optional<std::vector<SongSegment>> saved;
    ASSERT_TRUE(FileStore::LoadSongDataList(SegmentFileName(*song), saved));
    EXPECT_EQ(*saved, expected);

    // In memory now: the next play neither downloads nor reads the file, and is ready at once.
    player->Stop();
    player->PlaySong(8);
    // No step has run since the play, so the second event was raised inside PlaySong itself.
    EXPECT_EQ(counts.segments, 2);
    EXPECT_EQ(Targets().size(), 1u);
}

TEST_F(SegmentDownloadTest, ASavedFileServesALaterRunAndOfflineASongWithoutOneHasNone) {
    const std::vector<SongSegment> stored = {{1, "chorus:peak", 3, 9}};
    // The file is named after the title and the artist. The album is not part of the name, so the
    // "X" below has no effect on finding it.
    ASSERT_TRUE(FileStore::SaveObjectTo("Stored - Artist.segments", stored));
    GoOnline();
    auto fromFile = AddLibrarySong("Stored", "Artist", "X");
    player->PlaySong(8);
    EXPECT_EQ(counts.segments, 1);  // at once, no download
    EXPECT_EQ(*fromFile->segments, stored);

    // Only the network changes here; the server is still running and knows this song, so a request
    // that slipped out would be answered and recorded.
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    auto offline = AddLibrarySong("Café del Mar", "Ré Artist", "Álbum Uno");
    player->PlaySong(9);
    EXPECT_EQ(counts.segments, 2);
    // The event comes even with nothing to show, but the list stays absent. That differs from a
    // failed download, which leaves an empty list.
    EXPECT_FALSE(offline->segments.has_value());
    // Gives a stray request the time to reach the server before its absence is checked.
    world.Steps(5);
    EXPECT_TRUE(Targets().empty());
}

TEST_F(SegmentDownloadTest, AnErrorReplyLeavesTheSongEmptyForTheRunWithNoFile) {
    bwtest::HttpServer failing;
    failing.Route("GET", "/segments", bwtest::Reply{500, "broken", "text/plain"});
    MusicPlayer::songDataBaseUrl = failing.Url("");
    GoOnline();
    auto song = AddLibrarySong("Café del Mar", "Ré Artist", "-");
    player->PlaySong(8);
    WaitForSegments(1);
    EXPECT_EQ(counts.segments, 1);
    ASSERT_TRUE(song->segments.has_value());
    EXPECT_TRUE(song->segments->empty());
    // An empty file would be found by later runs and taken for the answer, so a failure must not
    // write one.
    EXPECT_FALSE(FileStore::Exists(SegmentFileName(*song)));
    // Not asked again this run.
    player->Stop();
    player->PlaySong(8);
    // The event is raised again while the server has still seen one request: the empty list in
    // memory counts as the answer.
    EXPECT_EQ(counts.segments, 2);
    EXPECT_EQ(failing.requestCount(), 1u);
}

TEST_F(SegmentDownloadTest, AMalformedReplyOrAFailedStartStillEndsTheDownload) {
    bwtest::HttpServer odd;
    // The second line has two fields where four are needed, so the parse stops there. Its first
    // line stays in memory for this run, but an incomplete list is not saved.
    odd.Route("GET", "/segments", bwtest::Reply{200, "{\"timing\":\"1|a:b|0|1sec;2|short;\",\"category\":\"\"}"});
    MusicPlayer::songDataBaseUrl = odd.Url("");
    GoOnline();
    auto song = AddLibrarySong("Odd", "Reply", "");
    player->PlaySong(8);
    WaitForSegments(1);
    EXPECT_EQ(counts.segments, 1);
    EXPECT_EQ(*song->segments, (std::vector<SongSegment>{{1, "a:b", 0, 1}}));  // what parsed stays
    EXPECT_FALSE(FileStore::Exists(SegmentFileName(*song)));
    EXPECT_TRUE(world.Logged(engine::LogType::Warning, "Odd - Reply"));

    // No request can be sent to this address. The end of the download must be reported all the
    // same, or whoever waits for the event would wait forever.
    MusicPlayer::songDataBaseUrl = "not a url at all";
    auto other = AddLibrarySong("Never", "Sent", "");
    player->PlaySong(9);
    WaitForSegments(2);
    EXPECT_EQ(counts.segments, 2);
    EXPECT_TRUE(other->segments->empty());
}

TEST_F(SegmentDownloadTest, AnUnknownAlbumIsSentAsThePlaceholderTheRecordHolds) {
    // "Unknown Album" goes into the record and "-" comes out in the address, so the replacement is
    // done before the address is built.
    SongRecord unknown("u", "T", "A", "Unknown Album", "1", "", nullptr, std::nullopt);
    EXPECT_EQ(MusicPlayer::SegmentRequestUrl(unknown), server.BaseUrl() + "/segments?title=T&artist=A&album=-");
}

// Calls the answer functions directly, without a server or a network, so the status and the exact
// body can be compared.
TEST(SongDataServerTest, AnswersEachRouteAndRefusesBadRequests) {
    songdata::SongDataStore store;
    store.Add({"Song", "Band", "LP", "Funk", 120, 0.25, 100, {{1, "intro:calm", 0, 12.5}}});
    using songdata::Answer;
    // The song is found although the album sent is empty and the store has "LP". An unknown song
    // is no error: it gets status 200 and empty fields. Categories have two words for it, "none"
    // for a single song and "no-category" in a batch, where the answers keep the order of the
    // songs asked.
    struct Case {
        const char* name;
        Answer answer;
        int status;
        std::string body;
    } cases[] = {
        {"segments", songdata::AnswerSegments(store, {{"title", "Song"}, {"artist", "Band"}, {"album", ""}}), 200,
         "{\"timing\":\"1|intro:calm|0|12.5sec;\",\"category\":\"Funk\"}"},
        {"unknown song", songdata::AnswerSegments(store, {{"title", "Other"}, {"artist", "Band"}}), 200,
         "{\"timing\":\"\",\"category\":\"\"}"},
        {"no title", songdata::AnswerSegments(store, {{"artist", "Band"}}), 400, "the request names no title\n"},
        {"single", songdata::AnswerCategory(store, "{\"song\":\"Song - Band\"}"), 200, "[\"Funk\"]"},
        {"single unknown", songdata::AnswerCategory(store, "{\"song\":\"X - Y\"}"), 200, "[\"none\"]"},
        {"batch", songdata::AnswerCategory(store, "[\"X - Y\",\"Song - Band\"]"), 200, "[\"no-category\",\"Funk\"]"},
        {"empty batch", songdata::AnswerCategory(store, "[]"), 400, "a batch holds 1 to 30 songs\n"},
        {"not JSON", songdata::AnswerCategory(store, "Song - Band"), 400, "the body is not JSON\n"},
        {"bad limit", songdata::AnswerSongData(store, {{"title", "Song"}, {"artist", "Band"}, {"limit", "-1"}}), 400,
         "limit takes a whole number >= 0, not '-1'\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer.status, c.status) << c.name;
        EXPECT_EQ(c.answer.body, c.body) << c.name;
    }
    // Batches from 1 to 30 songs: 30 is answered, 31 refused.
    auto batch = [](int n) {
        std::string body = "[";
        // The comma goes before each song except the first, because JSON allows none after the
        // last one.
        for (int i = 0; i < n; ++i) body += std::string(i ? "," : "") + "\"Song - Band\"";
        return body + "]";
    };
    EXPECT_EQ(songdata::AnswerCategory(store, batch(30)).status, 200);
    EXPECT_EQ(songdata::AnswerCategory(store, batch(31)).status, 400);
}

// This limit is checked through a running server and a real client, as it concerns the request's
// body on its way in. The two bodies differ by a single byte.
TEST(SongDataServerTest, ABodyOver64KilobytesGets413) {
    songdata::SongDataStore store;
    songdata::SongDataServer server(store);
    std::string error;
    ASSERT_TRUE(server.Start("127.0.0.1", 0, error)) << error;
    httplib::Client client("127.0.0.1", server.port());
    auto at = client.Post("/category", std::string(songdata::MaxBodyBytes, 'x'), "application/json");
    auto over = client.Post("/category", std::string(songdata::MaxBodyBytes + 1, 'x'), "application/json");
    // A result is empty when no reply came at all, and reading its status would then be invalid,
    // so both are checked first.
    ASSERT_TRUE(at && over);
    EXPECT_EQ(at->status, 400);  // read, and not JSON
    EXPECT_EQ(over->status, 413);
}

}  // namespace
