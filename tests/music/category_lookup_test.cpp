// Categories of library songs: the saved files, the batch lookups of the missing ones, and the
// single lookup's reply.
#include "music/online/online_song_list_manager.h"

#include "foundation/file_store.h"
#include "music/music_player.h"
#include "music/music_fixture.h"
#include "support/http_server.h"
#include "support/music_files.h"
#include "tools/song_data_server/song_data_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using engine::Ref;
using Batches = std::vector<std::pair<std::size_t, std::size_t>>;

// Checks how songs without a known category get one, from splitting the work into batches to the
// files that keep the answers. The first two tests call the batching and the reply parsing
// directly. The other two run the real coroutines against a local HTTP server, so the server's
// address must be set before a lookup starts, and the world has to be stepped until the replies
// have been applied.
TEST(CategoryBatchesTest, TensAndOneShorterLastBatch) {
    struct Case {
        std::size_t count;
        Batches batches;
    } cases[] = {
        {0, {}}, {1, {{0, 1}}}, {9, {{0, 9}}}, {10, {{0, 10}}}, {11, {{0, 10}, {10, 11}}},
        {20, {{0, 10}, {10, 20}}}, {25, {{0, 10}, {10, 20}, {20, 25}}},
    };
    for (const Case& c : cases) EXPECT_EQ(MusicPlayer::CategoryBatches(c.count), c.batches) << c.count;
}

// The first closing bracket is what counts, so text after it is ignored. In the first reply it is
// at index 7, leaving 7 - 3 = 4 characters from index 2. With the bracket at index 3 the category
// is empty, which is still an answer, while at index 2 the length would be -1 and there is none.
TEST(CategoryReplyTest, TheCategoryIsCutFromIndexTwoToOneBeforeTheEndMarker) {
    struct Case {
        const char* reply;
        std::optional<std::string> category;
    } cases[] = {
        {"[\"Funk\"]", "Funk"},
        {"[\"Disco\"] and more]", "Disco"},  // the end marker at index 8: five characters
        {"[\"\"]", ""},
        {"[\"]", std::nullopt},              // too short for the cut
        {"no marker", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(OnlineSongListManager::CutCategory(c.reply), c.category) << c.reply;
}

// Points the music library at a folder under the fixture's own directory, after the base class has
// finished its setup.
class CategoryLookupTest : public bwtest::MusicTest {
protected:
    void SetUp() override {
        MusicTest::SetUp();
        platform::MusicLibrary::set_folder((dir.path() / "Music").string());
    }
};

TEST_F(CategoryLookupTest, MissingCategoriesAreAskedInBatchesOfTenWithTheirUtf8LengthAndSaved) {
    for (int i = 0; i < 26; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Été %02d.wav", i);
        bwtest::WriteWav(dir.path() / "Music" / name, 0.1f);
    }
    // Must be written before the player is made, so that this song is found as already known. Of
    // the 26 songs, 25 are then left to ask for.
    ASSERT_TRUE(FileStore::SaveObject("Été 00 - .category", "Saved"));  // untagged: artist ""
    bwtest::HttpServer server;
    server.Route("POST", "/category", [](const bwtest::RecordedRequest& request) {
        auto songs = nlohmann::json::parse(request.body);
        nlohmann::json answers = nlohmann::json::array();
        // The songs are sent as an array of strings and answered by position. Repeating the name
        // in the answer shows which song it was applied to.
        for (const auto& song : songs) answers.push_back("cat of " + song.get<std::string>());
        return bwtest::Reply{200, answers.dump(), "application/json"};
    });
    MusicPlayer::songDataBaseUrl = server.Url("");
    GoOnline();
    auto player = MakePlayer();
    // The lookups advance as the world steps, while the server answers in real time. The limit on
    // the loop turns a missing request into a failed check instead of a hang.
    for (int i = 0; i < 5000 && server.requestCount() < 3; ++i) {
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The eight built-in songs come first, so index 8 is the first library song, the one with the
    // saved category.
    ASSERT_EQ(player->get_Songs().size(), 8u + 26u);
    EXPECT_EQ(player->get_Songs()[8]->category, "Saved");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    std::vector<std::size_t> sizes;
    for (const auto& r : requests) {
        const std::size_t songs = nlohmann::json::parse(r.body).size();
        sizes.push_back(songs);
        EXPECT_EQ(r.Header("Content-Length"), std::to_string(r.body.size()));
        EXPECT_EQ(r.Header("Content-Type"), SongData::CategoryMediaType);
        // Bytes, not characters: the "É" and the "é" of each title take two each.
        std::size_t characters = 0;
        // Counts the bytes that are not UTF-8 continuation bytes, which is one per character.
        for (unsigned char c : r.body) characters += (c & 0xC0) != 0x80;
        EXPECT_EQ(r.body.size(), characters + 2 * songs);
    }
    // The order in which the batches arrive is not part of what is checked.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{5, 10, 10}));

    const SongRecord& last = *player->get_Songs().back();
    // The server has seen the third request before its reply is applied, so a second wait is
    // needed.
    for (int i = 0; i < 5000 && last.category == SongData::RecordPlaceholder; ++i) {
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(last.category, "cat of Été 25 - ");
    std::optional<std::string> saved;
    ASSERT_TRUE(FileStore::LoadText(CategoryFileName(last), saved));
    EXPECT_EQ(saved, "cat of Été 25 - ");
}

TEST_F(CategoryLookupTest, QuotesInTitlesShiftNoBatchAndTheNoCategoryAnswersBecomeThePlaceholder) {
    songdata::SongDataStore store;
    store.Add({"Say \"Hi\", All", "The \\ Band", "", "Funk"});
    store.Add({"Plain", "Band", "", "Disco"});
    songdata::SongDataServer server(store);
    std::string error;
    // Port 0 lets the system choose a free port, and BaseUrl is read after the start for that
    // reason.
    ASSERT_TRUE(server.Start("127.0.0.1", 0, error)) << error;
    MusicPlayer::songDataBaseUrl = server.BaseUrl();
    GoOnline();
    auto player = MakePlayer();
    auto make = [](const char* title, const char* artist) {
        return std::make_shared<SongRecord>("u", title, artist, "", "1", "", nullptr, std::nullopt);
    };
    // The unknown song stands in the middle on purpose: if its missing answer were skipped, the
    // song after it would get the wrong category. The quotes, comma and backslash would cause the
    // same shift if the request were split or escaped wrongly.
    std::vector<std::shared_ptr<SongRecord>> batch = {make("Say \"Hi\", All", "The \\ Band"), make("Nobody", "Knows"),
                                                      make("Plain", "Band")};
    auto single = make("Nobody", "Knows");
    // A value that no reply contains, so the change to the placeholder can be seen.
    single->category = "kept";
    player->StartCoroutine(OnlineSongListManager::FetchCategories(batch, true));
    player->StartCoroutine(OnlineSongListManager::FetchCategory(single, true));
    // Waits on the third song and the single one, because the second is expected to hold the
    // placeholder and can't signal that its reply came.
    for (int i = 0; i < 5000 && (batch[2]->category == SongData::RecordPlaceholder || single->category == "kept"); ++i) {
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(batch[0]->category, "Funk");
    EXPECT_EQ(batch[1]->category, SongData::RecordPlaceholder);
    EXPECT_EQ(batch[2]->category, "Disco");
    EXPECT_TRUE(FileStore::Exists(CategoryFileName(*batch[1])));  // the batch saves the placeholder too
    EXPECT_EQ(single->category, SongData::RecordPlaceholder);
    // A single lookup's "no category" is not saved (its file is the batch's, from before).
    std::optional<std::string> saved;
    FileStore::LoadText(CategoryFileName(*single), saved);
    EXPECT_EQ(saved, std::string(SongData::RecordPlaceholder));
    EXPECT_EQ(OnlineSongListManager::lookupUrl(), server.BaseUrl() + "/category");
}

}  // namespace
