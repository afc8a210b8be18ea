// The backend catalogue over the backend stand-in's objects file (tests/fixtures/music/, its
// artwork served by the song-data server): a catalogue per country, the fallback to the
// default country, failed and empty finds, and the store country's answer starting the next
// load.
#include "music/online/backend_song_catalogue.h"

#include "engine/graphics/sprite.h"
#include "engine/runtime/text.h"
#include "music/online/online_fixture.h"
#include "platform/ios/remote_notifications.h"
#include "platform/kits/backend.h"
#include "screens/song_list_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Adds a catalogue component to the online scene, fed from an objects file that each test gets
// afresh. Load brings in one country's songs and FoundCountries reads back the queries behind
// them, so a test can check both the list and how it was reached.
class BackendCatalogueTest : public bwtest::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        std::ifstream in(bwtest::MusicFixture("backend_objects.json"));
        std::stringstream text;
        text << in.rdbuf();
        // The server takes whatever port is free, so the fixture's addresses carry a placeholder
        // that can be filled in only after OnlineTest::SetUp has started the server.
        WriteObjects(engine::Replace(text.str(), "{store}", "127.0.0.1:" + std::to_string(server.port())));
        catalogue = engine::GameObject::Create("Catalogue")->AddComponent<BackendSongCatalogue>();
    }
    void TearDown() override {
        // The static instance outlives the scene; left set, it would make the next test's
        // catalogue a second one, which does not take over.
        BackendSongCatalogue::instance = nullptr;
        OnlineTest::TearDown();
    }
    static void WriteObjects(const std::string& text) {
        // Replaces the whole file. The temporary stream closes at the end of the statement, so the
        // text is on disk before the next find.
        std::ofstream(engine::Application::persistentDataPath() + "/" + platform::Backend::ObjectsFileName) << text;
    }

    // Loads the catalogue of `country` and waits for the load to end with `records`.
    void Load(const std::string& country, std::size_t records) {
        // Set directly, because an answer through CountryCodeReceived can start a load by itself.
        GetCountryCodeBridge::get_Instance()->countryCode = country;
        WatchLoadingPopup([this] { return catalogue->get_Songs().size(); });
        catalogue->Load();
        // Both conditions are needed. The popup hides at the fourth record, before a list of five
        // is complete, and the count alone could still be the previous case's: US and FR both give
        // five.
        EXPECT_TRUE(StepUntil([&] { return !LoadingOpen() && catalogue->get_Songs().size() == records; })) << country;
        // Further frames give a surplus record the chance to appear before the caller compares
        // titles.
        world.Steps(3);
    }
    // The countries the finds asked for, in order.
    static std::vector<std::string> FoundCountries() {
        std::vector<std::string> countries;
        // Kit calls without an "equals" field are passed over; the others give texts such as
        // "country=DE".
        for (const platform::KitCall& call : platform::KitLog::CallsOf(platform::Backend::Kit))
            if (auto equals = call.Field("equals")) countries.push_back(*equals);
        return countries;
    }

    engine::Ref<BackendSongCatalogue> catalogue;
};

TEST_F(BackendCatalogueTest, EachCountryShowsItsCatalogueAndOneWithoutFallsBackOnceToTheDefault) {
    // The popup hides at the fourth record or at the end of a shorter list, hence 3 for DE and 4
    // for the lists of five. FR has no songs, so a second find asks for US and gives the same five
    // titles.
    const struct {
        const char* country;
        std::vector<std::string> titles;
        int recordsWhenHidden;
        std::vector<std::string> finds;
    } cases[] = {
        {"DE", {"Katalog Eins", "Katalog Zwei", "Katalog Drei"}, 3, {"country=DE"}},
        {"GB", {"Lantern One", "Lantern Two", "Lantern Three", "Lantern Four"}, 4, {"country=GB"}},
        // The object without a title is not found.
        {"US", {"Catalogue One", "Catalogue Two", "Catalogue Three", "Catalogue Four", "Catalogue Five"}, 4,
         {"country=US"}},
        {"FR", {"Catalogue One", "Catalogue Two", "Catalogue Three", "Catalogue Four", "Catalogue Five"}, 4,
         {"country=FR", "country=US"}},
    };
    for (const auto& c : cases) {
        // The log adds up over the cases; without the reset the finds of earlier countries would
        // be compared too.
        platform::KitLog::Reset();
        Load(c.country, c.titles.size());
        EXPECT_EQ(Titles(catalogue->get_Songs()), c.titles) << c.country;
        EXPECT_EQ(recordsWhenClosed, c.recordsWhenHidden) << c.country;
        EXPECT_EQ(FoundCountries(), c.finds) << c.country;
    }
    // The list is now that of the last case, FR, and so holds the default country's songs.
    for (const auto& song : catalogue->get_Songs()) {
        EXPECT_EQ(song->get_Album(), "") << song->get_Title();
        EXPECT_EQ(song->GetDurationText(), "0:30") << song->get_Title();
    }
    const SongRecord& second = *catalogue->get_Songs()[1];  // its artwork file is broken
    EXPECT_EQ(second.get_Artwork()->texture(), defaultArtwork);
    // A width of 40 tells the downloaded picture from the default artwork, which is 4 by 4.
    EXPECT_EQ(catalogue->get_Songs()[0]->get_Artwork()->texture()->width(), 40);
    EXPECT_EQ(catalogue->get_Songs()[0]->get_StoreItemId(), "3001");
    EXPECT_EQ(catalogue->get_Songs()[0]->get_Url(), server.BaseUrl() + "/store/files/preview.wav");
}

TEST_F(BackendCatalogueTest, AFailedOrEmptyFindHidesThePopupAndLeavesTheListEmpty) {
    // A find that fails is not followed by one for the default country; only an empty answer is.
    // US is itself the default, so its empty answer ends the load after one find.
    const struct {
        const char* name;
        std::optional<std::string> findSetting;
        bool withoutDefaultCountry;
        const char* country;
        std::vector<std::string> finds;
    } cases[] = {
        {"the find fails", "fail", false, "DE", {"country=DE"}},
        {"nothing for the default country", std::nullopt, true, "US", {"country=US"}},
        {"nothing for the country, nor for the default", std::nullopt, true, "FR", {"country=FR", "country=US"}},
    };
    for (const auto& c : cases) {
        platform::KitLog::Reset();
        // An empty setting takes back the "fail" of the first case.
        platform::StandInSettings::Set(platform::Backend::FindSetting, c.findSetting);
        // The only object left is German, so neither US nor FR finds a song.
        if (c.withoutDefaultCountry) WriteObjects("{\"classes\": {\"CatalogueSong\": [{\"title\": \"x\", \"country\": \"DE\"}]}}");
        Load(c.country, 0);
        EXPECT_EQ(FoundCountries(), c.finds) << c.name;
    }
}

TEST_F(BackendCatalogueTest, OfflineLoadShowsTheNoConnectionPopupAndFindsNothing) {
    // The fixture's SetUp went online, so the test has to go offline before it loads.
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    catalogue->Load();
    world.Steps(3);
    EXPECT_TRUE(popups->noConnectionPopup && popups->noConnectionPopup->gameObject()->activeSelf());
    EXPECT_TRUE(platform::KitLog::CallsOf(platform::Backend::Kit).empty());
}

TEST_F(BackendCatalogueTest, AwakeRegistersForAlertBadgeAndSoundAndTheFirstInstanceStays) {
    // The iOS notification types are bits: badge 1, sound 2 and alert 4 make 7.
    EXPECT_EQ(platform::RemoteNotifications::get_RegisteredTypes(), 7);
    auto second = engine::GameObject::Create("Second")->AddComponent<BackendSongCatalogue>();
    EXPECT_EQ(BackendSongCatalogue::instance, catalogue);
    // The second component registers as well, although the first remains the instance.
    EXPECT_EQ(platform::RemoteNotifications::get_RegistrationCount(), 2);
}

TEST_F(BackendCatalogueTest, ANewLoadStopsTheOneThatRuns) {
    GetCountryCodeBridge::get_Instance()->countryCode = "US";
    catalogue->Load();
    // Interrupts the first load after two of its five records; if it ran on, its remaining songs
    // would mix with those of the second load.
    ASSERT_TRUE(StepUntil([this] { return catalogue->get_Songs().size() == 2; }));
    Load("US", 5);
    EXPECT_EQ(Titles(catalogue->get_Songs()),
              (std::vector<std::string>{"Catalogue One", "Catalogue Two", "Catalogue Three", "Catalogue Four",
                                        "Catalogue Five"}));
}

TEST_F(BackendCatalogueTest, TheStoreCountrysAnswerLoadsTheCatalogueOnItsTabAndElseTheDefaultList) {
    auto dialog = engine::GameObject::Create("SongList")->AddComponent<SongListDialog>();
    dialog->currentTab = SongListDialog::CatalogueTab;
    // No Load is called here: the answer itself starts one, and the dialog's current tab decides
    // which list it fills.
    GetCountryCodeBridge::get_Instance()->CountryCodeReceived("DE");
    ASSERT_TRUE(StepUntil([this] { return catalogue->get_Songs().size() == 3; }));
    EXPECT_EQ(FoundCountries(), std::vector<std::string>{"country=DE"});
    EXPECT_TRUE(Requests("/store/chart").empty());

    dialog->currentTab = SongListDialog::OnlineTab;
    GetCountryCodeBridge::get_Instance()->GetDeivceLocale("GB");
    ASSERT_TRUE(StepUntil([this] { return lists->get_DefaultSongs().size() == 4; }));
    EXPECT_EQ(Requests("/store/chart?country=GB").size(), 1u);
    // Still the single find for DE from above, so the second answer did not touch the catalogue.
    EXPECT_EQ(FoundCountries().size(), 1u);
    EXPECT_EQ(Titles(dialog->get_Rows()), Titles(lists->get_DefaultSongs()));
}

}  // namespace
