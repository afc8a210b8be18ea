// The song-data server's store routes without the network: searches and charts per country
// from its file, addresses made absolute on the request's host, and which files it serves.
#include "music/online/online_fixture.h"
#include "support/scratch_dir.h"
#include "tools/song_data_server/song_data_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

using nlohmann::json;

// Stands for the host a request came in on. Nothing listens there: the tests call the answer
// functions directly and look for this text in the addresses they return.
constexpr const char* kHost = "127.0.0.1:9999";

// Search results hold the title as a plain string, chart entries as an object with a "text" field;
// both forms are read, in the order of the reply.
std::vector<std::string> Titles(const json& results) {
    std::vector<std::string> titles;
    for (const json& r : results) titles.push_back(r["title"].is_string() ? r["title"].get<std::string>() : r["title"]["text"].get<std::string>());
    return titles;
}

class StoreListsServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(store.LoadFile(bwtest::MusicFixture("store_lists.json"), error)) << error;
    }
    // Takes the term as it would stand after the route is matched, and returns only the results
    // array. A status other than 200 is reported with the body, which usually names the reason.
    json Search(const std::string& term, const std::string& country) {
        songdata::Answer a = songdata::AnswerStoreSearch(store, {{"term", term}, {"country", country}}, kHost);
        EXPECT_EQ(a.status, 200) << a.body;
        return json::parse(a.body)["results"];
    }
    songdata::SongDataStore store;
};

TEST_F(StoreListsServerTest, ASearchMatchesTitleOrArtistInAnyCaseWithPlusAsASpace) {
    // The lists are compared in order as well as content. "lumen" stands in no title here, so that
    // row can only match through the artist. A country without lists gives an empty result with
    // status 200, not an error.
    const struct {
        const char* term;
        const char* country;
        std::vector<std::string> titles;
    } cases[] = {
        {"HARBOUR", "US",
         {"Harbour Lights", "Harbour Demo", "Night Harbour", "Tide Tables", "Harbour Lights (Live)"}},
        {"harbour+lights", "US", {"Harbour Lights", "Harbour Lights (Live)"}},
        {"lumen", "US", {"Night Harbour"}},
        {"harbour", "JP", {}},  // no lists for the country
    };
    for (const auto& c : cases) EXPECT_EQ(Titles(Search(c.term, c.country)), c.titles) << c.term << " " << c.country;

    // The file's own relative addresses gain the request's host and the /store/files/ path, while
    // an address that is already complete passes through unchanged.
    const json first = Search("harbour", "US")[0];
    EXPECT_EQ(first["artwork"], std::string("http://") + kHost + "/store/files/cover.png");
    EXPECT_EQ(first["preview"], std::string("http://") + kHost + "/store/files/preview.wav");
    EXPECT_EQ(first["storeUrl"], "https://store.beatwheel.example/song/1001");  // not one of the store's files
    EXPECT_EQ(Search("harbour", "US")[1]["playable"], false);  // the flag is the game's to read
}

TEST_F(StoreListsServerTest, AChartIsTheCountrysEntriesWithAbsoluteAddressesAndBadRequestsAreRefused) {
    songdata::Answer chart = songdata::AnswerStoreChart(store, {{"country", "DE"}}, kHost);
    ASSERT_EQ(chart.status, 200);
    const json entries = json::parse(chart.body)["chart"]["entries"];
    EXPECT_EQ(Titles(entries), (std::vector<std::string>{"Hafenlichter", "Nachthafen", "Ebbe", "Ein Link"}));
    // In a chart the addresses lie deeper, in an image's text and a link's href, and both have to
    // be rewritten. The last entry has a single link, so code that reads links[1] must check the
    // size first.
    EXPECT_EQ(entries[0]["images"][0]["text"], std::string("http://") + kHost + "/store/files/cover.png");
    EXPECT_EQ(entries[0]["links"][1]["attrs"]["href"], std::string("http://") + kHost + "/store/files/preview.wav");
    EXPECT_EQ(entries[3]["links"].size(), 1u);

    // A chart needs a country, and a search needs both a term and a country. Each call leaves out
    // one of them, or the only one.
    EXPECT_EQ(songdata::AnswerStoreChart(store, {}, kHost).status, 400);
    EXPECT_EQ(songdata::AnswerStoreSearch(store, {{"country", "US"}}, kHost).status, 400);
    EXPECT_EQ(songdata::AnswerStoreSearch(store, {{"term", "x"}}, kHost).status, 400);

    // The "*" lists answer for a country that has none of its own: JP is not named in this store
    // and still gets "Everywhere".
    songdata::SongDataStore any;
    std::string error;
    ASSERT_TRUE(any.LoadJson(R"({"songs": [], "store": {"*": {"chart": {"entries": [{"title": {"text": "Everywhere"}}]}}}})", error));
    EXPECT_EQ(Titles(json::parse(songdata::AnswerStoreChart(any, {{"country", "JP"}}, kHost).body)["chart"]["entries"]),
              std::vector<std::string>{"Everywhere"});
    // Each text is valid JSON with one part of the wrong type: the store as an array, the results
    // as an object, the entries as a number. They are refused on loading, before a request could
    // meet them.
    for (const char* bad : {R"({"songs": [], "store": []})", R"({"songs": [], "store": {"US": {"results": {}}}})",
                            R"({"songs": [], "store": {"US": {"chart": {"entries": 3}}}})"}) {
        songdata::SongDataStore broken;
        EXPECT_FALSE(broken.LoadJson(bad, error)) << bad;
    }
}

TEST(StoreFilesTest, OnlyPlainNamesToRegularFilesInsideTheFolderAreServed) {
    bwtest::ScratchDir dir;
    const auto files = dir.path() / "files";
    std::filesystem::create_directories(files / "covers");
    std::ofstream(files / "covers" / "a.png") << "png";
    std::ofstream(dir.path() / "secret.txt") << "not for the store";
    // The link's name is plain and lies inside the folder, but its target lies outside, so a check
    // of the name alone would let it through.
    std::filesystem::create_symlink(dir.path() / "secret.txt", files / "leak.png");
    // The folder is given relative to store.json, so it is found beside that file and not in the
    // working directory.
    std::ofstream(dir.path() / "store.json") << R"({"songs": [], "storeFiles": "files"})";
    songdata::SongDataStore store;
    std::string error;
    ASSERT_TRUE(store.LoadFile((dir.path() / "store.json").string(), error)) << error;

    const std::string a = songdata::StoreFilePath(store, "covers/a.png");
    // The path returned has its links resolved. The expected one needs the same treatment, since
    // the scratch folder may itself lie behind a link.
    EXPECT_EQ(std::filesystem::path(a), std::filesystem::canonical(files / "covers" / "a.png"));
    // A refusal is an empty string. "covers/../covers/a.png" would lead to the file served above,
    // yet its form is enough to refuse it; "covers" exists but is a folder.
    for (const char* refused : {"../secret.txt", "covers/../covers/a.png", ".hidden", "covers//a.png", "covers",
                                "missing.png", "leak.png", "covers/a.png/"})
        EXPECT_EQ(songdata::StoreFilePath(store, refused), "") << refused;

    // Without a file on disk there is no place to resolve a folder against, so the very name
    // served above is refused here.
    songdata::SongDataStore fromText;
    ASSERT_TRUE(fromText.LoadJson(R"({"songs": []})", error));
    EXPECT_EQ(songdata::StoreFilePath(fromText, "covers/a.png"), "");  // no folder without a file
}

}  // namespace
