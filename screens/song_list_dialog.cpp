#include "screens/song_list_dialog.h"

#include "music/music_player.h"

engine::Ref<SongListDialog> SongListDialog::Instance;

void SongListDialog::Awake() {
    PopupBase::Awake();
    Instance = this;
}

void SongListDialog::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SongListDialog::RefreshList() {
    rows_.clear();
    if (currentTab == 0 && MusicPlayer::instance) rows_ = MusicPlayer::instance->get_Songs();
}
