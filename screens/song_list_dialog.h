// SongListDialog: the popup in which the player picks the music: three scrolling lists behind
// three tabs, and a search field. It is the data source of its three recycling lists.
//
//     if (SongListDialog::Instance) SongListDialog::Instance->RefreshList();
//     SongListDialog::Instance->SelectMode(SongListDialog::OnlineTab);
//     SongListDialog::Instance->ChooseSong(3);
//
// Tabs (ListMode): PlayerTab lists the music player's songs, filtered by the search text (on
// title, then artist, then album, ignoring case); OnlineTab the online lists' shown list (the
// store country's default list or a store search); CatalogueTab the backend catalogue (no
// search field).
//
// What callers rely on:
// - The rows of a filtered player list carry the song's index in the player's whole list, so
//   choosing the third row of a filtered list plays the song at its full-list index. A row is
//   named "<row class>_<index>" (the first row of the player's list "SongListItem_0").
// - ChooseSong, in order: the music switched on (the settings dialog's switch); on the
//   player's tab the song plays and nothing more. On the online tabs: the playing index (-1
//   for none) kept for the song information dialog to resume, the music stopped, the main
//   panels hidden, the navigator home, the catalogue's choice logged, the song information
//   dialog queued with the record as its payload, and the song list closed. An index outside
//   the tab's list is logged and changes nothing.
// - An online tab whose list is empty is loaded when selected (again each time while it stays
//   empty); a loaded one is not. Loading waits for the store country (asked once); offline
//   the no-connection popup shows and nothing loads.
// - The lists' scroll positions are reset the first time the dialog shows, kept after.
// - Rows ask for library artwork only while artworkRequested is set: the list has been
//   scrolled, at a normalised position of at most 100 in magnitude.
#pragma once

#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "ui/lists/recycling_list_view.h"
#include "ui/popup_base.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {
class Sprite;
}
class SongRecord;

class SongListDialog : public PopupBase, public IRecyclingListSource {
    BW_OBJECT(SongListDialog, PopupBase)
public:
    static constexpr int PlayerTab = 0;
    static constexpr int OnlineTab = 1;
    static constexpr int CatalogueTab = 2;
    static constexpr int TabCount = 3;
    // The popup manager's kind of the song information dialog.
    static constexpr int SongInfoPopupKind = 5;
    static constexpr float ArtworkScrollLimit = 100.0f;
    static constexpr const char* RowNameSeparator = "_";
    // Analytics: a catalogue song chosen, with its title.
    static constexpr const char* CatalogueSongEvent = "catalogue_song";
    static constexpr const char* TitleKey = "title";

    using ListLoadHandler = Callback;

    // The dialog's instance, published in Awake and cleared in OnDestroy.
    static engine::Ref<SongListDialog> Instance;

    // Wired by the prefab, by tab.
    std::array<engine::Ref<RecyclingListItem>, TabCount> rowPrefabs;
    std::array<engine::Ref<RecyclingListView>, TabCount> lists;
    std::array<engine::Ref<engine::GameObject>, TabCount> tabHighlights;
    engine::Ref<engine::InputField> searchField;
    // Element 0 shows a song that does not play, element 1 the playing song.
    std::array<std::shared_ptr<engine::Sprite>, 2> playStateSprites;
    engine::Ref<engine::GameObject> storeCountryHolder;
    engine::Ref<engine::Text> storeCountryLabel;
    // Shown for a song without artwork.
    std::shared_ptr<engine::Sprite> defaultArtwork;
    // The tab shown (the mode).
    int currentTab = PlayerTab;
    // False until the list is first scrolled; rows ask for library artwork only while set.
    bool artworkRequested = false;

    SongListDialog() = default;
    SongListDialog(const SongListDialog& other)
        : PopupBase(other), rowPrefabs(other.rowPrefabs), lists(other.lists), tabHighlights(other.tabHighlights),
          searchField(other.searchField), playStateSprites(other.playStateSprites),
          storeCountryHolder(other.storeCountryHolder), storeCountryLabel(other.storeCountryLabel),
          defaultArtwork(other.defaultArtwork) {}

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void ShowWithOptions(const PopupOptions& o) override { PopupBase::ShowWithOptions(o); }
    void OnShown() override;

    int GetItemCount(RecyclingListView& list) override;
    float GetItemHeight(RecyclingListView& list, int index) override;
    RecyclingListItem* GetCell(RecyclingListView& list, int index) override;

    // Reloads the current tab's list; on the online tab also shows the store country.
    void RefreshList();
    void SelectMode(int mode);
    void ShowLocalSongs() { SelectMode(PlayerTab); }
    void ShowStoreSongs() { SelectMode(OnlineTab); }
    void ShowCatalogue() { SelectMode(CatalogueTab); }
    void Search();
    void OnSearchEndEdit(std::string) { Search(); }
    void ReloadList();
    void ChooseSong(int index);
    static void EnsureStoreCountry(const ListLoadHandler& next);
    RecyclingListItem* GetVisibleRow(int index) const;
    void ResetScrollPositions();

    void OnSongStarted();
    void OnSongStopped();
    void OnSegmentsReady() { RefreshList(); }
    void OnScrollChanged(engine::Vector2 position);

    // The current tab's songs.
    const std::vector<std::shared_ptr<SongRecord>>& get_Rows() const { return TabSongs(); }
    const std::vector<int>& get_FilteredIndices() const { return filtered_; }
    const std::shared_ptr<PopupOptions>& get_SongInfoOptions() const { return songInfoOptions_; }

    static void Methods(engine::MethodTable<SongListDialog>& t) {
        t.Add("ShowLocalSongs", &SongListDialog::ShowLocalSongs);
        t.Add("ShowStoreSongs", &SongListDialog::ShowStoreSongs);
        t.Add("ShowCatalogue", &SongListDialog::ShowCatalogue);
        t.Add("Search", &SongListDialog::Search);
        t.Add("ReloadList", &SongListDialog::ReloadList);
    }

private:
    // The current tab's list; empty when its owner is not in the scene.
    const std::vector<std::shared_ptr<SongRecord>>& TabSongs() const;
    std::string SearchText() const { return searchField ? searchField->text() : std::string(); }

    std::vector<int> filtered_;
    std::shared_ptr<PopupOptions> songInfoOptions_;
    bool resetScroll_ = true;
    engine::Ref<engine::ScrollRect> scrollView_;
};
