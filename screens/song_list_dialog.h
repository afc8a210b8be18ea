// SongListDialog: the popup that lists the songs. This build has what the music subsystem
// reads and calls: the static instance (absent while no dialog exists), the play-state
// sprites, the default artwork, the artwork-request flag and RefreshList, which rebuilds the
// rows of the current tab from that tab's list (tab 0: the music player's songs).
//
//     if (SongListDialog::Instance) SongListDialog::Instance->RefreshList();
#pragma once

#include "ui/popup_base.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {
class Sprite;
}
class SongRecord;

class SongListDialog : public PopupBase {
    BW_OBJECT(SongListDialog, PopupBase)
public:
    // The dialog's instance, published in Awake and cleared in OnDestroy.
    static engine::Ref<SongListDialog> Instance;

    // Element 0 shows a song that does not play, element 1 the playing song.
    std::array<std::shared_ptr<engine::Sprite>, 2> playStateSprites;
    // Shown for a song without artwork.
    std::shared_ptr<engine::Sprite> defaultArtwork;
    // False until the list is first scrolled; rows ask for library artwork only while set.
    bool artworkRequested = false;
    // The tab shown: 0 the player's songs.
    int currentTab = 0;

    void Awake() override;
    void OnDestroy() override;

    // Rebuilds the rows from the current tab's list.
    void RefreshList();
    const std::vector<std::shared_ptr<SongRecord>>& get_Rows() const { return rows_; }

private:
    std::vector<std::shared_ptr<SongRecord>> rows_;
};
