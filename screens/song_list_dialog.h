// SongListDialog: the popup that lists the songs. This build has what the music subsystem
// reads and calls: the static instance (absent while no dialog exists), the play-state
// sprites, the default artwork, the artwork-request flag, RefreshList, which rebuilds the
// rows of the current tab from that tab's list, and ChooseSong.
//
//     if (SongListDialog::Instance) SongListDialog::Instance->RefreshList();
//     SongListDialog::Instance->ChooseSong(3);
//
// Tabs: PlayerTab lists the music player's songs, OnlineTab the online lists' shown list,
// CatalogueTab the backend catalogue.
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
    static constexpr int PlayerTab = 0;
    static constexpr int OnlineTab = 1;
    static constexpr int CatalogueTab = 2;
    // The popup manager's kind of the song information dialog.
    static constexpr int SongInfoPopupKind = 5;

    // The dialog's instance, published in Awake and cleared in OnDestroy.
    static engine::Ref<SongListDialog> Instance;

    // Element 0 shows a song that does not play, element 1 the playing song.
    std::array<std::shared_ptr<engine::Sprite>, 2> playStateSprites;
    // Shown for a song without artwork.
    std::shared_ptr<engine::Sprite> defaultArtwork;
    // False until the list is first scrolled; rows ask for library artwork only while set.
    bool artworkRequested = false;
    // The tab shown.
    int currentTab = PlayerTab;

    void Awake() override;
    void OnDestroy() override;

    // Rebuilds the rows from the current tab's list.
    void RefreshList();
    const std::vector<std::shared_ptr<SongRecord>>& get_Rows() const { return rows_; }

    // On the player's tab: plays the song at the index. On the two online tabs: stops the
    // music, queues the song information dialog with the record at the index of the tab's
    // list (its payload) and closes the song list. An index outside the tab's list is logged
    // and changes nothing.
    void ChooseSong(int index);

private:
    // The current tab's list; empty when its owner is not in the scene.
    const std::vector<std::shared_ptr<SongRecord>>& TabSongs() const;

    std::vector<std::shared_ptr<SongRecord>> rows_;
};
