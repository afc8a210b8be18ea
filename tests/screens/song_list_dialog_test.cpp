// The song list: the player's songs filtered by the search, rows carrying full-list indices,
// choosing a store song, and the store tab's load behind the store-country gate, offline too.
#include "music/online/online_fixture.h"
#include "screens/dialogs/dialog_fixture.h"
#include "screens/dialogs/dialog_prefabs.h"
#include "music/song_list_item.h"
#include "screens/song_info_dialog.h"
#include "screens/song_list_dialog.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

namespace {

// Opens the song list through the popup manager and returns the dialog on the popup it made; the
// prefab must be registered beforehand, because the lookup's result is used at once. The tests
// then call the dialog's own methods, let frames pass and read back rows, indices, popups and
// requests. The player's tests work on the songs of a started bonus, and the store tests that load
// wait for the online songs and for the loading popup to close.
engine::Ref<SongListDialog> OpenSongList(const engine::Ref<PopupManager>& popups) {
    auto o = std::make_shared<PopupOptions>();
    o->prefab = engine::Prefabs::Find(DialogPrefabs::SongListPrefab)->gameObject();
    return popups->ShowPopup(o)->GetComponent<SongListDialog>();
}

class PlayerSongList : public bwtest::DialogTest {};

TEST_F(PlayerSongList, TheSearchMatchesTitleArtistOrAlbumIgnoringCase) {
    StartBonus();
    auto dialog = OpenSongList(popups);
    world.RunFor(0.5f);
    struct Case {
        const char* text;
        // Expected full-list indices in list order: the vectors are compared element by element,
        // so {7, 5} would fail for kite.
        std::vector<int> songs;  // empty with "all": every song
        bool all;
    } cases[] = {
        {"", {}, true},
        {"nIgHt CiRcUiTs", {3, 4, 5, 6, 7}, false},  // the album only
        {"RAIN", {4}, false},                         // a title
        {"kite", {5, 7}, false},                      // an artist
        {"nothing like it", {}, false},
    };
    // The cases share one dialog, so a search has to start from the full list again: kite must
    // give {5, 7} right after RAIN left {4}.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dialog->searchField->set_text(c.text);
        dialog->Search();
        const int count = dialog->GetItemCount(*dialog->lists[0]);
        if (c.all) {
            EXPECT_EQ(count, int(player->get_Songs().size()));
        } else {
            EXPECT_EQ(dialog->get_FilteredIndices(), c.songs);
            EXPECT_EQ(count, int(c.songs.size()));
        }
    }
}

// Takes corners 0 and 2 as the lowest and highest x and y, which describes the box correctly as
// long as the rectangle is not rotated or mirrored.
engine::Rect WorldBox(const engine::Component& c) {
    const auto corners = c.GetComponent<engine::RectTransform>()->GetWorldCorners();
    return engine::Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
}

// Touching edges count as inside, and the tolerance absorbs float rounding: with an outer left
// edge at 10, an inner one at 9.995 passes and one at 9.98 does not.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float tolerance = 0.01f;
    return inner.xMin() >= outer.xMin() - tolerance && inner.xMax() <= outer.xMax() + tolerance &&
           inner.yMin() >= outer.yMin() - tolerance && inner.yMax() <= outer.yMax() + tolerance;
}

// A row's four texts lie inside it and apart from each other; the rows are clipped to the
// list's viewport, which lies inside the dialog, so rows scrolled past it draw nothing outside.
TEST_F(PlayerSongList, ARowsTextsSitApartInsideTheRowAndTheListClipsItsRows) {
    StartBonus();
    auto dialog = OpenSongList(popups);
    world.RunFor(0.5f);
    ASSERT_TRUE(dialog->GetVisibleRow(0));
    auto row = dialog->GetVisibleRow(0)->GetComponent<SongListItem>();
    ASSERT_TRUE(row);
    const engine::Rect rowBox = WorldBox(*row);
    const engine::Ref<engine::Text> texts[] = {row->titleText, row->artistText, row->durationText, row->categoryText};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(texts[i]->gameObject()->name());
        EXPECT_TRUE(Inside(WorldBox(*texts[i]), rowBox));
        // Starting at i + 1 compares a pair once and skips a text against itself, which would
        // overlap: four texts make six pairs.
        for (std::size_t j = i + 1; j < std::size(texts); ++j)
            EXPECT_FALSE(WorldBox(*texts[i]).Overlaps(WorldBox(*texts[j]))) << texts[j]->gameObject()->name();
    }

    const engine::Rect dialogBox = WorldBox(*dialog->transform()->Find("Background"));
    // Runs until the list has no further visible row; row 0 was asserted above, so at least one
    // row is checked.
    for (int i = 0; dialog->GetVisibleRow(i); ++i) {
        SCOPED_TRACE(i);
        engine::Rect clip;
        ASSERT_TRUE(engine::FindClipRect(*dialog->GetVisibleRow(i)->GetComponent<SongListItem>()->titleText, clip));
        EXPECT_TRUE(Inside(clip, dialogBox));
    }
}

// The title keeps clear of the corner's close button; moving the list writes no log line (it
// moves every frame while it scrolls).
TEST_F(PlayerSongList, TheTitleClearsTheCloseButtonAndScrollingLeavesTheLogAlone) {
    StartBonus();
    auto dialog = OpenSongList(popups);
    world.RunFor(0.5f);
    ASSERT_TRUE(dialog->transform()->Find("Title") && dialog->transform()->Find("Close"));
    EXPECT_FALSE(WorldBox(*dialog->transform()->Find("Title")).Overlaps(WorldBox(*dialog->transform()->Find("Close"))));
    // Calls the scroll handler directly at three positions, so a line written on a move would
    // already be in the log at the check below.
    for (float y : {1.0f, 0.5f, 0.0f}) dialog->OnScrollChanged({0.0f, y});
    EXPECT_FALSE(world.Logged(engine::LogType::Log, "scroll velocity"));
}

TEST_F(PlayerSongList, TheThirdRowOfAFilteredListPlaysItsFullListIndex) {
    StartBonus();
    auto dialog = OpenSongList(popups);
    world.RunFor(0.5f);
    ASSERT_TRUE(dialog->GetVisibleRow(0));
    EXPECT_EQ(dialog->GetVisibleRow(0)->gameObject()->name(), "SongListItem_0");
    dialog->searchField->set_text("circuits");
    dialog->Search();
    world.Steps(2);
    auto row = dialog->GetVisibleRow(2);
    ASSERT_TRUE(row);
    // Position 2 among the matches 3, 4, 5, 6, 7 is song 5, so the name and the click below must
    // both use 5 and not 2.
    EXPECT_EQ(row->gameObject()->name(), "SongListItem_5");
    static_cast<SongListItem*>(row)->OnClick();
    world.Step();
    EXPECT_EQ(player->get_CurrentIndex(), 5);
    EXPECT_EQ(GameConfig::get_MusicOn(), 1);
}

class StoreSongList : public bwtest::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        DialogPrefabs::RegisterPrefabs();
        player = MakePlayer();
        world.Step();
        dialog = OpenSongList(popups);
        world.RunFor(0.5f);
    }
    void TearDown() override {
        // A static that outlives the fixture: a test that fails after setting it would otherwise
        // pass its value on to the next one.
        SongInfoDialog::ResumeSongIndex = -1;
        OnlineTest::TearDown();
    }
    engine::Ref<MusicPlayer> player;
    engine::Ref<SongListDialog> dialog;
};

TEST_F(StoreSongList, ALoadedStoreTabIsNotLoadedAgainAndShowsTheStoreCountry) {
    dialog->SelectMode(SongListDialog::OnlineTab);
    EXPECT_TRUE(LoadingOpen());
    // The store country's answer starts the load.
    ASSERT_TRUE(StepUntil([this] { return !lists->get_DefaultSongs().empty() && !LoadingOpen(); }));
    auto bridge = GetCountryCodeBridge::get_Instance();
    ASSERT_TRUE(bridge->received);
    // Taken as a baseline after the load, so a further chart request made by going back to the tab
    // would raise the count within the five frames below.
    const std::size_t requests = Requests("/store/chart").size();
    dialog->SelectMode(SongListDialog::PlayerTab);
    dialog->SelectMode(SongListDialog::OnlineTab);
    world.Steps(5);
    EXPECT_EQ(Requests("/store/chart").size(), requests);
    EXPECT_TRUE(dialog->storeCountryHolder->activeSelf());
    EXPECT_EQ(dialog->storeCountryLabel->text(), bridge->countryCode);
    EXPECT_EQ(dialog->get_Rows().size(), lists->get_DefaultSongs().size());
}

TEST_F(StoreSongList, AStoreSongChosenWhileNothingPlaysQueuesItsInformationAndCloses) {
    dialog->SelectMode(SongListDialog::OnlineTab);
    ASSERT_TRUE(StepUntil([this] { return lists->get_DefaultSongs().size() > 1 && !LoadingOpen(); }));
    player->Stop();
    // A value other than -1, so the check after the choice shows that ChooseSong cleared it.
    SongInfoDialog::ResumeSongIndex = 3;
    dialog->ChooseSong(1);
    EXPECT_EQ(SongInfoDialog::ResumeSongIndex, -1);
    EXPECT_FALSE(player->IsPlaying());
    ASSERT_TRUE(popups->currentPopup);
    EXPECT_EQ(popups->currentPopup->options, dialog->get_SongInfoOptions());
    EXPECT_EQ(popups->currentPopup->options->prefab, popups->GetPopupPrefab(SongListDialog::SongInfoPopupKind));
    // The cast throws unless the payload holds exactly this pointer type, and comparing pointers
    // demands the very record from the store list, not an equal copy.
    EXPECT_EQ(std::any_cast<std::shared_ptr<SongRecord>>(popups->currentPopup->options->payload), lists->get_DefaultSongs()[1]);
    // Either state passes, as closing may still be under way or already have ended.
    EXPECT_TRUE(dialog->get_IsClosing() || !dialog->gameObject()->activeSelf());
}

TEST_F(StoreSongList, OfflineAnEmptyOnlineTabShowsTheNoConnectionPopupOnly) {
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    for (int tab : {SongListDialog::OnlineTab, SongListDialog::CatalogueTab}) {
        SCOPED_TRACE(tab);
        dialog->SelectMode(tab);
        world.Steps(5);
        EXPECT_TRUE(popups->noConnectionPopup && popups->noConnectionPopup->gameObject()->activeSelf());
        EXPECT_FALSE(LoadingOpen());
        EXPECT_TRUE(dialog->get_Rows().empty());
    }
    EXPECT_TRUE(Requests("/store/").empty());
}

}  // namespace
