// The song information: what it shows of a record, the open flag cleared by every way out,
// and the preview, offline too.
#include "music/online/song_store_link_tile.h"
#include "music/song_record.h"
#include "music/tb_audio_stream_player_bridge.h"
#include "screens/dialogs/dialog_fixture.h"
#include "screens/song_info_dialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fixture that opens the dialog on a record made for the test. Only title and category vary, as
// those are what the tests compare with the labels.
class SongInfo : public bwtest::DialogTest {
protected:
    void TearDown() override {
        // Both fields are static, so an open flag or a song index left by one test would carry
        // over into the next.
        SongInfoDialog::IsOpen = false;
        SongInfoDialog::ResumeSongIndex = -1;
        DialogTest::TearDown();
    }
    engine::Ref<SongInfoDialog> ShowSong(const std::string& title, const std::string& category) {
        auto song = std::make_shared<SongRecord>("http://127.0.0.1:9/preview.m4a", title, "Artist", "Album", "180000",
                                                 "1001", nullptr, std::string("http://store.example/1001"));
        song->category = category;
        auto o = std::make_shared<PopupOptions>();
        // The record reaches the dialog as the popup's payload, so it has to be in the options
        // before Open.
        o->payload = song;
        return Open<SongInfoDialog>(DialogPrefabs::SongInfoPrefab, o);
    }
};

TEST_F(SongInfo, TheOpenFlagIsClearedByEveryWayOut) {
    StartBonus();
    // The three ways run in one world, so each has to close the dialog completely before the next
    // round opens another.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        auto dialog = ShowSong("Song", "-");
        ASSERT_TRUE(SongInfoDialog::IsOpen);
        if (way == 0) dialog->PlaySong();
        if (way == 1) {
            dialog->BackToList();  // the song list is queued again
            ASSERT_TRUE(popups->currentPopup);
            EXPECT_EQ(popups->currentPopup->options->prefab, popups->GetPopupPrefab(SongInfoDialog::SongListPopupKind));
        }
        if (way == 2) dialog->Close();       // the back key
        // Checked before the world runs on: the flag is cleared by the call itself, while the
        // dialog object is only required to be inactive half a second later.
        EXPECT_FALSE(SongInfoDialog::IsOpen);
        world.RunFor(0.5f);
        EXPECT_FALSE(dialog->gameObject()->activeSelf());
    }
}

TEST_F(SongInfo, ALongTitleIsCutAndAPlaceholderCategoryKeepsItsPanelHidden) {
    StartBonus();
    // Fifty characters is the longest title shown whole: 51 become the first fifty and the
    // ellipsis, while exactly fifty stay uncut.
    const std::string fifty(50, 'a');
    auto dialog = ShowSong(fifty + "b", "-");
    EXPECT_EQ(dialog->titleLabel->text(), fifty + SongStoreLinkTile::Ellipsis);
    EXPECT_FALSE(dialog->categoryPanel->activeSelf());
    dialog->Close();
    world.RunFor(0.5f);
    dialog = ShowSong(fifty, "Jazz");
    EXPECT_EQ(dialog->titleLabel->text(), fifty);
    EXPECT_TRUE(dialog->categoryPanel->activeSelf());
    EXPECT_EQ(dialog->categoryLabel->text(), "Jazz");
}

TEST_F(SongInfo, OfflineThereIsNoPreviewButTheNoConnectionPopup) {
    StartBonus();
    // Set before the dialog opens, because opening it is what starts the preview or queues the
    // popup. The dialog itself stays open.
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    auto dialog = ShowSong("Song", "-");
    EXPECT_TRUE(Showing(popups->noConnectionOptions));
    EXPECT_FALSE(TBAudioStreamPlayerBridge::get_Instance()->_isPlaying());
    EXPECT_TRUE(dialog->gameObject()->activeSelf());
}

}  // namespace
