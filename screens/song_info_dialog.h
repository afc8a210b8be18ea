// SongInfoDialog: the popup that presents one song of the store list or the backend catalogue:
// title, artist, artwork and category, a preview streamed from the song's address that starts
// by itself, the song's store page, the way back to the song list, the preview's stop, and
// the way out that plays again the song that played before. While it shows, the item wheel
// turns slowly and the game does not enter idle mode.
//
//   options->payload = record;                       // a std::shared_ptr<SongRecord>
//   SongInfoDialog::ResumeSongIndex = player->get_CurrentIndex();
//   PopupManager::instance->EnqueuePopup(options);   // ShowSong runs when its turn comes
//
// What callers rely on:
// - IsOpen is set when a song is shown and cleared when the dialog closes by any path (its
//   play button, the way back to the list, the back key), so idle mode comes back.
// - Title and artist are cut as the store rows cut them (SongStoreLinkTile::CutTitle and
//   CutArtist: UTF-16 units, never splitting a character).
// - A category other than the placeholder shows its panel and restyles the stage with it; no
//   category restyles the stage with DefaultCategory. A failure of the restyling is logged
//   and the dialog shows all the same.
// - Offline there is no preview: the no-connection popup shows instead.
// - The wheel turns by WheelStep every WheelSeconds while the dialog is active.
// - The store page opens as the store rows open it (the system version's leading digits; no
//   digits: nothing opens, logged).
#pragma once

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/popup_base.h"

#include <memory>
#include <string>

class SongRecord;

class SongInfoDialog : public PopupBase {
    BW_OBJECT(SongInfoDialog, PopupBase)
public:
    static constexpr float WheelStep = 0.04f;
    static constexpr float WheelSeconds = 0.02f;
    static constexpr const char* DefaultCategory = "Ambient";
    static constexpr const char* FailureSeparator = ": ";
    static constexpr int SongListPopupKind = 3;

    // Set while the dialog shows a song. False at start.
    static bool IsOpen;
    // The music player's index of the song that played when the store song was chosen; -1 none.
    static int ResumeSongIndex;

    // Wired by the prefab.
    engine::Ref<engine::Text> titleLabel;
    engine::Ref<engine::Text> artistLabel;
    engine::Ref<engine::Image> artwork;
    engine::Ref<engine::GameObject> categoryPanel;
    engine::Ref<engine::Text> categoryLabel;

    SongInfoDialog() = default;
    SongInfoDialog(const SongInfoDialog& other)
        : PopupBase(other), titleLabel(other.titleLabel), artistLabel(other.artistLabel), artwork(other.artwork),
          categoryPanel(other.categoryPanel), categoryLabel(other.categoryLabel) {}

    // ShowSong.
    void ShowWithOptions(const PopupOptions& o) override;
    void ShowSong(const PopupOptions& o) { ShowWithOptions(o); }
    void Close() override;
    void OnDisable() override;

    void PlayPreview();
    void StopPreview();
    void PlaySong();
    void BackToList();
    void OpenStoreLink();

    const std::string& get_PreviewUrl() const { return previewUrl_; }
    const std::string& get_StoreItemId() const { return storeItemId_; }

    static void Methods(engine::MethodTable<SongInfoDialog>& t) {
        t.Add("StopPreview", &SongInfoDialog::StopPreview);
        t.Add("PlaySong", &SongInfoDialog::PlaySong);
        t.Add("BackToList", &SongInfoDialog::BackToList);
        t.Add("OpenStoreLink", &SongInfoDialog::OpenStoreLink);
    }

private:
    engine::Coroutine SpinWheelRoutine(float step);
    void RestyleStage(const SongRecord& song);

    std::string previewUrl_;
    std::string storeItemId_;
    std::shared_ptr<SongRecord> song_;
    engine::CoroutineHandle wheelRoutine_;
    std::shared_ptr<PopupOptions> songListOptions_;
};
