// The online song lists against the game's own song-data server on tests/fixtures/music/:
// the store country's default list and searches, walked entry by entry with their artwork and
// category lookups; failed downloads, replies of the wrong shape, and a new list stopping the
// one that runs.
#include "music/online/online_song_list_manager.h"

#include "engine/graphics/sprite.h"
#include "foundation/file_store.h"
#include "music/online/online_fixture.h"
#include "music/song_data_protocol.h"
#include "support/http_server.h"

#include <gtest/gtest.h>

namespace {

using engine::LogType;

// Width and height of a record's artwork texture; (0, 0) for the default artwork.
std::pair<int, int> ArtworkSize(const SongRecord& song, const std::shared_ptr<engine::Texture2D>& defaultArtwork) {
    const auto& texture = song.get_Artwork()->texture();
    // Compared by pointer, so the default is known by identity and not by its size. A failed
    // picture then reads as (0, 0) in the tables of expected sizes.
    if (texture == defaultArtwork) return {0, 0};
    return {texture->width(), texture->height()};
}

// Puts the popup watch and the wait around both ways of filling a list. A test gets control back
// when the list is complete, with recordsWhenClosed holding the count at the moment the popup hid.
class OnlineSongListsTest : public bwtest::OnlineTest {
protected:
    // Starts the default list of `country` and waits for its walk to end with `records`.
    void LoadDefaultList(const std::string& country, std::size_t records) {
        // Must come before the load, whose request carries the country.
        GetCountryCodeBridge::get_Instance()->countryCode = country;
        WatchLoadingPopup([this] { return lists->get_DefaultSongs().size(); });
        lists->LoadDefaultList();
        // The popup opened above keeps a count left from an earlier load from ending the wait at
        // once, and the count covers records that arrive after the popup has hidden.
        EXPECT_TRUE(StepUntil([&] { return !LoadingOpen() && lists->get_DefaultSongs().size() == records; })) << country;
        world.Steps(3);
    }
    // Leaves the country as it is, so a search goes to the one set last.
    void SearchFor(const std::string& term, std::size_t records) {
        WatchLoadingPopup([this] { return lists->get_SearchSongs().size(); });
        lists->Search(term);
        EXPECT_TRUE(StepUntil([&] { return !LoadingOpen() && lists->get_SearchSongs().size() == records; })) << term;
        world.Steps(3);
    }
};

TEST(SearchTermTest, SpacesBecomeTheSpaceLiteralBeforeTheWholeTermIsEscaped) {
    // A space first becomes a plus sign, which the escaping then turns into %2B. Two spaces give
    // two of them, and a typed plus ends up the same as a space. The accented letter is escaped as
    // its two UTF-8 bytes.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {" ", "%2B"}, {"tide  tables", "tide%2B%2Btables"}, {"é&=#+", "%C3%A9%26%3D%23%2B"},
    };
    for (const auto& [term, escaped] : cases) EXPECT_EQ(OnlineSongListManager::EscapeSearchTerm(term), escaped) << term;
}

TEST_F(OnlineSongListsTest, TheDefaultListIsWalkedInEntryOrderWithTheLastImageOfEachEntry) {
    LoadDefaultList("US", 5);
    const auto& songs = lists->get_DefaultSongs();
    // Compares addresses: the shown list is the default list itself, not a copy with equal songs.
    EXPECT_EQ(&lists->get_ShownSongs(), &songs);
    // "One Link Song" has a single link: passed over, and its picture never asked for.
    EXPECT_EQ(Titles(songs),
              (std::vector<std::string>{"Harbour Lights", "Night Harbour", "Broken Cover", "Tide Tables", "Last Song"}));
    EXPECT_EQ(Requests("skipped.png"), std::vector<std::string>{});
    EXPECT_EQ(Requests("small.png"), std::vector<std::string>{});  // never the last image
    // One size per title above. The third picture cannot be decoded, yet its song keeps its place
    // and shows the default artwork.
    const std::vector<std::pair<int, int>> sizes = {{40, 24}, {45, 37}, {0, 0}, {40, 24}, {45, 37}};
    for (std::size_t i = 0; i < songs.size(); ++i)
        EXPECT_EQ(ArtworkSize(*songs[i], defaultArtwork), sizes[i]) << songs[i]->get_Title();
    EXPECT_TRUE(world.Logged(LogType::Error, "broken.png"));
    EXPECT_EQ(Requests("/store/chart?country=US&media=song").size(), 1u);

    const SongRecord& first = *songs[0];
    EXPECT_EQ(first.get_Url(), server.BaseUrl() + "/store/files/preview.wav");
    EXPECT_EQ(first.get_Album(), "Coastline");
    EXPECT_EQ(first.get_StoreItemId(), "1001");
    EXPECT_EQ(first.get_StoreUrl(), "https://store.beatwheel.example/song/1001");
    EXPECT_EQ(first.GetDurationText(), "0:30");

    // One single lookup per record; the answers arrive while the list shows, and none is saved.
    ASSERT_TRUE(StepUntil([&] {
        // Five received requests do not mean five answers, so the wait also covers the first two
        // records losing their placeholder.
        return Requests("POST /category").size() == 5 && songs[0]->category != SongData::RecordPlaceholder &&
               songs[1]->category != SongData::RecordPlaceholder;
    }));
    EXPECT_EQ(songs[0]->category, "Pop");
    EXPECT_EQ(songs[1]->category, "Ambient");
    EXPECT_EQ(songs[2]->category, SongData::RecordPlaceholder);
    for (const auto& song : songs) EXPECT_FALSE(FileStore::Exists(CategoryFileName(*song))) << song->get_Title();
}

TEST_F(OnlineSongListsTest, TheLoadingPopupHidesAtTheFourthRecordOrAtTheEndOfAShorterList) {
    const struct {
        const char* country;
        // DE ends before a fourth record, so the popup hides at 3; US hides it at 4 and then adds
        // its fifth song.
        std::size_t records;
        int recordsWhenHidden;
    } cases[] = {{"DE", 3, 3}, {"GB", 4, 4}, {"US", 5, 4}};
    for (const auto& c : cases) {
        LoadDefaultList(c.country, c.records);
        // Each watch starts again from -1, so a value left by the case before cannot pass.
        EXPECT_EQ(recordsWhenClosed, c.recordsWhenHidden) << c.country;
    }
}

TEST_F(OnlineSongListsTest, ASearchListsThePlayableMatchesAndAnEmptyTermShowsTheDefaultListAgain) {
    LoadDefaultList("US", 5);
    SearchFor("harbour", 4);
    // Title or artist ("Harbour Kids"); "Harbour Demo" is not playable: no record, no artwork.
    EXPECT_EQ(Titles(lists->get_ShownSongs()),
              (std::vector<std::string>{"Harbour Lights", "Night Harbour", "Tide Tables", "Harbour Lights (Live)"}));
    EXPECT_EQ(recordsWhenClosed, 4);
    EXPECT_EQ(Requests("skipped.png"), std::vector<std::string>{});

    SearchFor("harbour lights", 2);
    // The space between the words travels as %2B.
    EXPECT_EQ(Requests("term=harbour%2Blights&country=US&media=song").size(), 1u);
    EXPECT_EQ(Titles(lists->get_ShownSongs()), (std::vector<std::string>{"Harbour Lights", "Harbour Lights (Live)"}));

    // Taken before the empty search, which must switch the shown list without sending a request;
    // the default list loaded at the start is still there to show.
    const std::size_t searches = Requests("/store/search").size();
    lists->Search("");
    EXPECT_EQ(&lists->get_ShownSongs(), &lists->get_DefaultSongs());
    world.Steps(3);
    EXPECT_EQ(Requests("/store/search").size(), searches);
}

TEST_F(OnlineSongListsTest, OfflineASearchShowsTheNoConnectionPopupAndTheDefaultListLoadsNothing) {
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    lists->Search("harbour");
    lists->LoadDefaultList();
    world.Steps(5);
    EXPECT_TRUE(popups->noConnectionPopup && popups->noConnectionPopup->gameObject()->activeSelf());
    // The path covers the chart and the search alike, so neither call reached the server.
    EXPECT_TRUE(Requests("/store/").empty());
}

TEST_F(OnlineSongListsTest, ANewListStopsTheWalkOfTheOneBeforeSoNoListMixesTwoAnswers) {
    lists->Search("harbour");
    // Stops the first search after one record. Its next would be "Night Harbour", which is no
    // match for "tide" and would stand out in the titles below.
    ASSERT_TRUE(StepUntil([this] { return lists->get_SearchSongs().size() == 1; }));
    SearchFor("tide", 3);
    EXPECT_EQ(Titles(lists->get_ShownSongs()),
              (std::vector<std::string>{"Harbour Lights", "Tide Tables", "Harbour Lights (Live)"}));

    lists->LoadDefaultList();
    ASSERT_TRUE(StepUntil([this] { return lists->get_DefaultSongs().size() == 2; }));
    // The list is begun again after two records; a walk that went on would leave repeated titles.
    LoadDefaultList("US", 5);
    EXPECT_EQ(Titles(lists->get_DefaultSongs()),
              (std::vector<std::string>{"Harbour Lights", "Night Harbour", "Broken Cover", "Tide Tables", "Last Song"}));
}

TEST_F(OnlineSongListsTest, AFailedDownloadHidesTheLoadingPopupAndShowsTheFailurePopup) {
    // Nothing listens on this port, so the connection itself fails. The game still counts as
    // online, so the download is really tried.
    MusicPlayer::songDataBaseUrl = "http://127.0.0.1:" + std::to_string(bwtest::HttpServer::UnusedPort());
    WatchLoadingPopup([this] { return lists->get_SearchSongs().size(); });
    lists->Search("harbour");
    ASSERT_TRUE(StepUntil([this] { return !LoadingOpen(); }));
    ASSERT_TRUE(popups->currentPopup);
    // The popup is recognised by its options object, which the list manager keeps.
    EXPECT_EQ(popups->currentPopup->options, lists->failurePopup);
    EXPECT_TRUE(popups->currentPopup->gameObject()->activeSelf());
    EXPECT_EQ(lists->failurePopup->prefab, popups->GetPopupPrefab(0));
    // A failed download is a plain log entry, while the malformed replies of the next test are
    // warnings.
    EXPECT_TRUE(world.Logged(LogType::Log, OnlineSongListManager::DownloadErrorPrefix));
    EXPECT_TRUE(lists->get_SearchSongs().empty());
}

TEST_F(OnlineSongListsTest, RepliesOfTheWrongShapeAreLoggedWithTheirAddressAndTheWalkGoesOn) {
    bwtest::HttpServer other;
    // The status is 200, so the download succeeds and only the reading of the reply can fail.
    other.Route("GET", "/store/chart", bwtest::Reply{200, "<html>no list</html>"});
    // The picture still comes from the fixture's server, which keeps running beside this one.
    const std::string artwork = server.BaseUrl() + "/store/files/cover.png";
    // Entries 0 and 3 are playable and become records, whatever else they lack. Entry 1 is a bare
    // number and entry 2 has no playable flag, so both are passed over.
    other.Route("GET", "/store/search",
                bwtest::Reply{200, "{\"results\": [{\"playable\": true, \"title\": \"Only A Title\"}, 7,"
                                   " {\"title\": \"No Flag\"}, {\"playable\": true, \"title\": {\"text\": \"x\"},"
                                   " \"artist\": \"B\", \"artwork\": \"" + artwork + "\"}]}"});
    MusicPlayer::songDataBaseUrl = other.Url("");

    // The popup hides even when no record arrives, which is what ends this wait.
    LoadDefaultList("US", 0);
    EXPECT_TRUE(world.Logged(LogType::Warning, other.Url("/store/chart") + "?country=US&media=song: the reply holds no chart/entries list"));

    SearchFor("a", 2);
    const auto& songs = lists->get_SearchSongs();
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[0]->get_Title(), "Only A Title");
    EXPECT_EQ(songs[0]->get_Artwork()->texture(), defaultArtwork);
    EXPECT_EQ(songs[1]->get_Title(), "");  // a member that is no text reads as empty
    EXPECT_EQ(songs[1]->get_Artwork()->texture()->width(), 40);
    const std::string url = OnlineSongListManager::SearchUrl("a");
    // The number is the position in the reply, not in the list: songs[1] is entry 3.
    EXPECT_TRUE(world.Logged(LogType::Warning, url + ": entry 0 lacks artwork, preview, artist, album, itemId, storeUrl;"));
    EXPECT_TRUE(world.Logged(LogType::Warning, url + ": entry 1 lacks playable"));
    EXPECT_TRUE(world.Logged(LogType::Warning, url + ": entry 2 lacks playable"));
    // The title is named as lacking although the member is there, because its value is an object
    // and not text.
    EXPECT_TRUE(world.Logged(LogType::Warning, url + ": entry 3 lacks preview, title, album, itemId, storeUrl;"));
}

}  // namespace
