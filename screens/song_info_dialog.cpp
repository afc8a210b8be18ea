/*
 * Presents one song as a popup: its texts and artwork, an audio preview, and a stage and item
 * wheel that move behind it. ShowWithOptions takes the song out of the popup's payload and starts
 * all of this; the player then leaves through PlaySong or BackToList. The static IsOpen is raised
 * on showing and lowered on every way out, so other code can ask whether the dialog is up.
 */
#include "screens/song_info_dialog.h"

#include "engine/log/log.h"
#include "foundation/game_config.h"
#include "gameplay/item_wheel.h"
#include "gameplay/screen_controller.h"
#include "gameplay/stage_controller.h"
#include "music/music_player.h"
#include "music/online/song_store_link_tile.h"
#include "music/song_data_protocol.h"
#include "music/song_record.h"
#include "music/tb_audio_stream_player_bridge.h"
#include "ui/popup_manager.h"

#include <exception>
#include <typeinfo>
#include <vector>

bool SongInfoDialog::IsOpen = false;
int SongInfoDialog::ResumeSongIndex = -1;

void SongInfoDialog::ShowWithOptions(const PopupOptions& o) {
    IsOpen = true;
    // Hidden first because the dialog can be shown again for another song; RestyleStage brings it
    // back only for a song with a category.
    if (categoryPanel) categoryPanel->SetActive(false);
    // The pointer form of any_cast gives null instead of throwing when the payload holds another
    // type, so a wrong payload ends up as a logged missing song and the dialog still shows.
    const auto* record = std::any_cast<std::shared_ptr<SongRecord>>(&o.payload);
    song_ = record ? *record : nullptr;
    if (!song_) engine::Debug::LogError("Song information: the options carry no song");
    storeItemId_ = song_ ? song_->get_StoreItemId() : std::string();
    previewUrl_ = song_ ? song_->get_Url() : std::string();
    if (song_) {
        if (titleLabel) titleLabel->set_text(SongStoreLinkTile::CutTitle(song_->get_Title()));
        if (artistLabel) artistLabel->set_text(SongStoreLinkTile::CutArtist(song_->get_Artist(), song_->get_Title()));
        if (artwork) artwork->set_sprite(song_->get_Artwork());
    }
    // Prepared now so that BackToList has the song list ready to queue.
    songListOptions_ = std::make_shared<PopupOptions>();
    if (PopupManager::instance) songListOptions_->prefab = PopupManager::instance->GetPopupPrefab(SongListPopupKind);
    if (song_) RestyleStage(*song_);
    PopupBase::ShowWithOptions(o);
    PlayPreview();
    // A routine left from an earlier showing is stopped first; two running together would turn the
    // wheel twice as fast.
    StopCoroutine(wheelRoutine_);
    wheelRoutine_ = StartCoroutine(SpinWheelRoutine(WheelStep));
}

void SongInfoDialog::RestyleStage(const SongRecord& song) {
    try {
        // An empty category and the record placeholder both count as none, and the stage then
        // plays the default category.
        const bool categorised = !song.category.empty() && song.category != SongData::RecordPlaceholder;
        if (categorised) {
            categoryPanel->SetActive(true);
            categoryLabel->set_text(song.category);
        }
        StageController::Instance->StopSequence();
        StageController::Instance->StartSequence(categorised ? categoryLabel->text() : std::string(DefaultCategory),
                                                 std::vector<SongSegment>{});
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string(typeid(e).name()) + FailureSeparator + e.what());
    }
}

engine::Coroutine SongInfoDialog::SpinWheelRoutine(float step) {
    // The loop has no end of its own; it turns the wheel by one step per wait until the routine is
    // stopped.
    for (;;) {
        if (ItemWheel::Instance) ItemWheel::Instance->RotateBy(step);
        co_yield engine::WaitForSeconds(WheelSeconds);
    }
}

void SongInfoDialog::PlayPreview() {
    if (GameConfig::get_IsOnline()) {
        TBAudioStreamPlayerBridge::get_Instance()->_playAudio(previewUrl_);
    } else if (PopupManager::instance) {
        PopupManager::instance->ShowNoConnectionPopup();
    }
}

void SongInfoDialog::StopPreview() { TBAudioStreamPlayerBridge::get_Instance()->_stopCurrentAudio(); }

void SongInfoDialog::PlaySong() {
    IsOpen = false;
    // Plays the shared resume index rather than the song on display; the index is -1 until it is
    // set.
    if (MusicPlayer::instance) MusicPlayer::instance->PlaySong(ResumeSongIndex);
    Close();
}

void SongInfoDialog::BackToList() {
    StopCoroutine(wheelRoutine_);
    if (ScreenController::Instance) ScreenController::Instance->ShowMainPanels();
    if (PopupManager::instance) PopupManager::instance->EnqueuePopup(songListOptions_);
    Close();
}

void SongInfoDialog::Close() {
    // Whatever closes the dialog, idle mode may come back.
    IsOpen = false;
    PopupBase::Close();
}

// Covers the dialog being disabled without a call to Close, which would otherwise leave IsOpen
// raised.
void SongInfoDialog::OnDisable() { IsOpen = false; }

void SongInfoDialog::OpenStoreLink() {
    if (!song_) {
        engine::Debug::LogWarning("Song information: no song to open in the store");
        return;
    }
    SongStoreLinkTile::OpenStorePageOf(*song_, "Song information");
}
