// The store link row: its cut texts, its badges by list and index, the store page by system
// version, and its tap, which hands the song to the song information dialog.
#include "platform/ios/product_page.h"
#include "platform/kits/stand_in_settings.h"
#include "music/online/song_store_link_tile.h"

#include "engine/graphics/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "music/online/online_fixture.h"
#include "screens/song_list_dialog.h"

#include <gtest/gtest.h>

#include <any>

namespace {

using engine::GameObject;
using engine::LogType;
using engine::Ref;

// CutTitle and CutArtist are called as static functions, so these checks need no row and no loaded
// list. Each table pairs a text at its limit with one a unit over it, which fixes the limit from
// both sides.
TEST(StoreLinkTextTest, CutsCountUtf16UnitsAtTheirLimitsAndNeverSplitACharacter) {
    const std::string a49(49, 'a'), a50(50, 'a');
    // Each é takes two bytes in UTF-8 and one unit in UTF-16. A cut that counted bytes would
    // shorten this string after 25 characters.
    const std::string e50 = [] {
        std::string s;
        for (int i = 0; i < 50; ++i) s += "é";
        return s;
    }();
    // A title keeps up to 50 units, and the dots come on top of them: 51 units in give 50 units
    // and "..." out. The emoji takes two units, the 50th and 51st, so that title is cut back to
    // its 49 letters.
    const std::pair<std::string, std::string> titles[] = {
        {a49, a49},
        {a50, a50},
        {a50 + "b", a50 + "..."},
        {e50, e50},                   // 100 bytes, 50 units
        {a49 + "\U0001F600", a49 + "..."},  // the 50th unit is half of a character: left out
    };
    for (const auto& [title, shown] : titles) EXPECT_EQ(SongStoreLinkTile::CutTitle(title), shown) << title;

    const std::string title25(25, 't'), title26(26, 't');
    // The room for the artist depends on the title's length: 45 characters beside a title of 25,
    // but 18 beside one of 26. With the longer title an artist of 19 letters shows 18 and the
    // dots.
    const struct {
        std::string title;
        int artistLength;
        std::size_t shownLength;  // characters before any ellipsis
        bool cut;
    } artists[] = {
        {title25, 45, 45, false}, {title25, 46, 45, true}, {title26, 18, 18, false}, {title26, 19, 18, true},
    };
    for (const auto& c : artists) {
        const std::string shown = SongStoreLinkTile::CutArtist(std::string(c.artistLength, 'r'), c.title);
        EXPECT_EQ(shown, std::string(c.shownLength, 'r') + (c.cut ? "..." : "")) << c.title.size() << " " << c.artistLength;
    }
}

// The number is looked for after the system's name, or at the start when there is no name, and it
// ends at the first character that is no digit: "6.1.0-18-amd64" gives 6. A number too large for
// an int gives no version, just as a text without digits does.
TEST(StoreLinkVersionTest, TheMajorVersionIsTheLeadingDigitsOfTheVersion) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"Linux 7.1", 7}, {"Linux 8.0", 8}, {"Linux 10.3", 10}, {"Linux 6.1.0-18-amd64 Debian", 6}, {"12", 12},
        {"Linux rolling", std::nullopt}, {"", std::nullopt}, {"Linux 99999999999", std::nullopt},
    };
    for (const auto& [text, major] : cases) EXPECT_EQ(SongStoreLinkTile::MajorSystemVersion(text), major) << text;
}

// Builds one row by hand in place of a prefab: the tile's public fields are filled with fresh
// objects, then the default list is loaded, so that a test only has to call SetIndex.
class StoreLinkTileTest : public bwtest::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        tile = GameObject::Create("SongStoreLinkTile_0")->AddComponent<SongStoreLinkTile>();
        // Returns the object and not a component, because the three badges are switched as whole
        // objects while the texts and the artwork need a component added.
        auto label = [this](const char* name) {
            auto go = GameObject::Create(name);
            go->transform()->SetParent(tile->transform(), false);
            return go;
        };
        tile->titleText = label("Title")->AddComponent<engine::Text>();
        tile->artistText = label("Artist")->AddComponent<engine::Text>();
        tile->durationText = label("Duration")->AddComponent<engine::Text>();
        tile->artworkImage = label("Artwork")->AddComponent<engine::Image>();
        tile->categoryBadge = label("CategoryBadge");
        tile->categoryText = label("Category")->AddComponent<engine::Text>();
        tile->topPositionBadge = label("TopBadge");
        tile->topPositionText = label("TopPosition")->AddComponent<engine::Text>();
        tile->positionBadge = label("Badge");
        tile->positionText = label("Position")->AddComponent<engine::Text>();

        lists->LoadDefaultList();
        // The size is tested first because songs[0] may only be read once the list has arrived. A
        // timeout here is fatal to SetUp, and the test's body is then not run.
        ASSERT_TRUE(StepUntil([this] {
            const auto& songs = lists->get_DefaultSongs();
            return songs.size() == 5 && songs[0]->category != SongData::RecordPlaceholder &&
                   Requests("POST /category").size() == 5;
        }));
        // The wait looks at the first song's category only, so a few more steps give the other
        // songs' replies time to be handled.
        world.Steps(5);
    }
    void TearDown() override {
        // The system text is shared by the whole process. Without this, a version set by one test
        // would reach the tests after it.
        engine::SystemInfo::set_operatingSystem(system);
        OnlineTest::TearDown();
    }

    Ref<SongStoreLinkTile> tile;
    // Read while the fixture is constructed, before a test body can replace it.
    const std::string system = engine::SystemInfo::operatingSystem();
};

TEST_F(StoreLinkTileTest, PositionBadgesAreTheDefaultListsAloneAndTheCategoryBadgeNeedsAKnownCategory) {
    // The number shown is the index plus one, so index 2 shows "3". The change from the top badge
    // to the other one falls between index 2 and index 3.
    const struct {
        int index;
        bool top, other;
        const char* number;
        bool category;
    } cases[] = {
        {0, true, false, "1", true},    // "Pop"
        {2, true, false, "3", false},   // "Broken Cover": no category known
        {3, false, true, "4", false},
    };
    for (const auto& c : cases) {
        // The same tile serves all the rows, so SetIndex must also undo the row before: going from
        // index 2 to 3 turns the top badge off and the other on.
        tile->SetIndex(c.index);
        const SongRecord& song = *lists->get_DefaultSongs()[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(tile->titleText->text(), song.get_Title());
        EXPECT_EQ(tile->durationText->text(), "0:30");
        EXPECT_EQ(tile->artworkImage->sprite(), song.get_Artwork());
        EXPECT_EQ(tile->topPositionBadge->activeSelf(), c.top) << c.index;
        EXPECT_EQ(tile->positionBadge->activeSelf(), c.other) << c.index;
        EXPECT_EQ((c.top ? tile->topPositionText : tile->positionText)->text(), c.number) << c.index;
        EXPECT_EQ(tile->categoryBadge->activeSelf(), c.category) << c.index;
    }
    // The last two rows had no category, and the text is still the one from index 0: such a row
    // hides the badge and leaves the text as it was.
    EXPECT_EQ(tile->categoryText->text(), "Pop");

    // Once a search has results, the same index 0 means the first search result. The position
    // badge was still on from index 3, so finding it off shows that SetIndex cleared it.
    lists->Search("tide");
    ASSERT_TRUE(StepUntil([this] { return lists->get_SearchSongs().size() == 3; }));
    tile->SetIndex(0);
    EXPECT_EQ(tile->titleText->text(), "Harbour Lights");
    EXPECT_FALSE(tile->topPositionBadge->activeSelf());
    EXPECT_FALSE(tile->positionBadge->activeSelf());
}

TEST_F(StoreLinkTileTest, TheStorePageOpensInTheGameFromVersionEightAndAsAWebLinkBelow) {
    auto player = MakePlayer();
    // Makes the sheet available for the whole table, so that the rows differ in the system version
    // alone.
    platform::StandInSettings::Set(platform::ProductPage::SheetSetting, "available");
    const std::string webLink = "https://store.beatwheel.example/song/1001?affiliate=bw-affiliate&campaign=bw-songs";
    // The last opened address is not cleared between the rows, so a link opened in an early row
    // would fail the empty checks of the rows after it.
    const struct {
        const char* system;
        bool sheet;
        bool web;
    } cases[] = {
        {"Linux 8.0", true, false},
        {"Linux 10.3", true, false},   // two digits: ten, not one
        {"Linux rolling", false, false},
        {"Linux 7.1", false, true},    // last: the only row that opens a link
    };
    for (const auto& c : cases) {
        player->PlaySong(0);
        world.Step();
        // The plugin's list grows over the whole test, so each row compares with the count from
        // just before its own tap.
        const std::size_t pages = StoreProductPagePlugin::get_Requests().size();
        engine::SystemInfo::set_operatingSystem(c.system);
        tile->SetIndex(0);
        tile->OpenStorePage();
        EXPECT_EQ(StoreProductPagePlugin::get_Requests().size(), pages + (c.sheet ? 1 : 0)) << c.system;
        EXPECT_EQ(engine::Application::lastOpenedURL(), c.web ? std::optional<std::string>(webLink) : std::nullopt)
            << c.system;
        // Paused for the store page only; closing it gives the music back.
        EXPECT_EQ(player->IsPlaying(), !c.sheet) << c.system;
        if (c.sheet) {
            const StoreProductPagePlugin::Parameters expected = {
                {"itemIdentifier", "1001"}, {"affiliateToken", "bw-affiliate"}, {"campaignToken", "bw-songs"}};
            EXPECT_EQ(StoreProductPagePlugin::get_Requests().back(), expected);
            // The music comes back through later steps and not inside the close call, hence the
            // steps before the check.
            platform::ProductPage::CloseNow();
            world.Steps(2);
            EXPECT_TRUE(player->IsPlaying()) << c.system;
        }
        player->Stop();
    }
    // A version that cannot be read opens neither the sheet nor the link, and leaves the music
    // playing; the log is the only trace of it.
    EXPECT_TRUE(world.Logged(LogType::Error, "\"Linux rolling\" holds no version number"));
}

TEST_F(StoreLinkTileTest, ATapStopsTheMusicAndQueuesTheSongInformationWithTheRecord) {
    auto player = MakePlayer();
    // Song 1 plays while the row shows song 2, so the tap has to stop the music whichever song is
    // playing.
    player->PlaySong(1);
    auto dialog = GameObject::Create("SongList")->AddComponent<SongListDialog>();
    dialog->currentTab = SongListDialog::OnlineTab;
    tile->SetIndex(2);
    tile->OnClick();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    ASSERT_TRUE(popups->currentPopup);
    EXPECT_EQ(popups->currentPopup->options->prefab, popups->GetPopupPrefab(SongListDialog::SongInfoPopupKind));
    // any_cast throws unless the payload holds exactly this pointer type. Comparing the pointers
    // proves that the dialog gets the list's own record and not an equal copy.
    EXPECT_EQ(std::any_cast<std::shared_ptr<SongRecord>>(popups->currentPopup->options->payload),
              lists->get_DefaultSongs()[2]);
}

}  // namespace
