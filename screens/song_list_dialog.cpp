#include "screens/song_list_dialog.h"

#include "engine/log/log.h"
#include "music/music_player.h"
#include "music/online/backend_song_catalogue.h"
#include "music/online/online_song_list_manager.h"
#include "ui/popup_manager.h"

engine::Ref<SongListDialog> SongListDialog::Instance;

void SongListDialog::Awake() {
    PopupBase::Awake();
    Instance = this;
}

void SongListDialog::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

const std::vector<std::shared_ptr<SongRecord>>& SongListDialog::TabSongs() const {
    static const std::vector<std::shared_ptr<SongRecord>> none;
    switch (currentTab) {
        case PlayerTab: return MusicPlayer::instance ? MusicPlayer::instance->get_Songs() : none;
        case OnlineTab: return OnlineSongListManager::Instance ? OnlineSongListManager::Instance->get_ShownSongs() : none;
        case CatalogueTab: return BackendSongCatalogue::instance ? BackendSongCatalogue::instance->get_Songs() : none;
        default: return none;
    }
}

void SongListDialog::RefreshList() { rows_ = TabSongs(); }

void SongListDialog::ChooseSong(int index) {
    const auto& songs = TabSongs();
    if (index < 0 || index >= static_cast<int>(songs.size())) {
        engine::Debug::LogWarning("Song list: no song " + std::to_string(index) + " on tab " + std::to_string(currentTab));
        return;
    }
    if (currentTab == PlayerTab) {
        MusicPlayer::instance->PlaySong(index);
        return;
    }
    const std::shared_ptr<SongRecord> song = songs[static_cast<std::size_t>(index)];
    if (MusicPlayer::instance) MusicPlayer::instance->Stop();
    if (PopupManager::instance) {
        auto info = std::make_shared<PopupOptions>();
        info->prefab = PopupManager::instance->GetPopupPrefab(SongInfoPopupKind);
        info->payload = song;
        PopupManager::instance->EnqueuePopup(info);
    }
    Close();
}
