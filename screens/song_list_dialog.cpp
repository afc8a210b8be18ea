/*
 * Feeds three recycling lists from whichever song source belongs to the current tab, and turns a
 * chosen row into playback or a queued information popup. The lists pull their data: RefreshList
 * asks for a reload, GetItemCount rebuilds the search filter, and GetCell then uses that filter to
 * map rows to songs. currentTab ties everything together, since TabSongs, the row prefabs and the
 * loading calls depend on it, so it must be set before a reload. Awake finds the scroll view that
 * OnEnable subscribes to, and Start builds the popup options that ChooseSong fills.
 */
#include "screens/song_list_dialog.h"

#include "engine/log/log.h"
#include "engine/runtime/text.h"
#include "foundation/game_config.h"
#include "foundation/scene_util.h"
#include "gameplay/screen_controller.h"
#include "music/music_player.h"
#include "music/online/backend_song_catalogue.h"
#include "music/online/online_song_list_manager.h"
#include "music/tb_audio_stream_player_bridge.h"
#include "screens/dialogs/settings_dialog.h"
#include "screens/song_info_dialog.h"
#include "services/native/get_country_code_bridge.h"
#include "services/sdk_manager.h"
#include "ui/navigation/screen_navigator.h"
#include "ui/popup_manager.h"

engine::Ref<SongListDialog> SongListDialog::Instance;

// Only the player tab's scroll view is kept, so the scroll handler, and with it the artwork flag,
// follows that list alone.
void SongListDialog::Awake() {
    Instance = this;
    PopupBase::Awake();
    filtered_.clear();
    if (lists[PlayerTab]) scrollView_ = lists[PlayerTab]->GetComponent<engine::ScrollRect>();
}

void SongListDialog::Start() {
    for (const auto& list : lists)
        if (list) list->set_DataSource(this);
    // The list names the rows it shows by their place; a filtered row keeps its song's index.
    if (lists[PlayerTab]) lists[PlayerTab]->rowVisibilityChanged.AddListener({this, &SongListDialog::OnRowShown});
    // One options object serves every later choice; ChooseSong replaces only its payload.
    songInfoOptions_ = std::make_shared<PopupOptions>();
    if (PopupManager::instance) songInfoOptions_->prefab = PopupManager::instance->GetPopupPrefab(SongInfoPopupKind);
    // Closing the song information dialog always stops its preview.
    songInfoOptions_->onClosed = Callback(&*TBAudioStreamPlayerBridge::get_Instance(), &TBAudioStreamPlayerBridge::_stopCurrentAudio);
}

// Each subscription here has its removal in OnDisable, so disabling and enabling the dialog again
// doesn't make a handler run twice per event.
void SongListDialog::OnEnable() {
    MusicPlayer::add_SongStarted({this, &SongListDialog::OnSongStarted});
    MusicPlayer::add_Stopped({this, &SongListDialog::OnSongStopped});
    MusicPlayer::add_SegmentsReady({this, &SongListDialog::OnSegmentsReady});
    if (scrollView_) scrollView_->onValueChanged.AddListener({this, &SongListDialog::OnScrollChanged});
    if (searchField) searchField->onEndEdit.AddListener({this, &SongListDialog::OnSearchEndEdit});
}

void SongListDialog::OnDisable() {
    MusicPlayer::remove_SongStarted({this, &SongListDialog::OnSongStarted});
    MusicPlayer::remove_Stopped({this, &SongListDialog::OnSongStopped});
    MusicPlayer::remove_SegmentsReady({this, &SongListDialog::OnSegmentsReady});
    // This clears every listener of the field's end-edit event, not just this dialog's, unlike the
    // scroll listener, which is removed by itself.
    if (searchField) searchField->onEndEdit.RemoveAllListeners();
    if (scrollView_) scrollView_->onValueChanged.RemoveListener({this, &SongListDialog::OnScrollChanged});
    StopAllCoroutines();
}

// The check keeps a dialog that is destroyed late from clearing an Instance that a newer dialog
// has since published in its Awake.
void SongListDialog::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// resetScroll_ starts true and is cleared here, so later showings keep the player's place while
// still reloading the rows.
void SongListDialog::OnShown() {
    if (resetScroll_) {
        ResetScrollPositions();
        resetScroll_ = false;
    }
    RefreshList();
}

// Lists without rows are skipped; the others go back to offset 0.
void SongListDialog::ResetScrollPositions() {
    for (const auto& list : lists)
        if (list && !list->get_IsEmpty()) list->SetScrollOffset(0.0f);
}

// The shared empty vector gives the method something to return by reference when a tab's owner is
// absent, so callers can test size or emptiness without a null check. An unknown tab is treated
// the same way.
const std::vector<std::shared_ptr<SongRecord>>& SongListDialog::TabSongs() const {
    static const std::vector<std::shared_ptr<SongRecord>> none;
    switch (currentTab) {
        case PlayerTab: return MusicPlayer::instance ? MusicPlayer::instance->get_Songs() : none;
        case OnlineTab: return OnlineSongListManager::Instance ? OnlineSongListManager::Instance->get_ShownSongs() : none;
        case CatalogueTab: return BackendSongCatalogue::instance ? BackendSongCatalogue::instance->get_Songs() : none;
        default: return none;
    }
}

// Besides counting, this rebuilds filtered_, which GetCell and OnRowShown read afterwards. An
// empty filtered_ together with a positive count means that no filter applies and rows map
// straight to songs. The other tabs return before touching filtered_, so it may still hold the
// player tab's last result; its readers therefore check currentTab first.
int SongListDialog::GetItemCount(RecyclingListView&) {
    const auto& songs = TabSongs();
    if (currentTab != PlayerTab) return static_cast<int>(songs.size());
    if (!MusicPlayer::instance) return 0;
    filtered_.clear();
    const std::string term = SearchText();
    if (term.empty()) return static_cast<int>(songs.size());
    // The term is lowered once and each text when it is compared, so "NEON" finds "Neon Ferns".
    const std::string lower = engine::ToLower(term);
    const auto contains = [&lower](const std::string& text) { return engine::ToLower(text).find(lower) != std::string::npos; };
    // Indices are pushed in ascending order, so matches keep the player's order. If songs 2, 5 and
    // 9 match, filtered_ becomes {2, 5, 9} and the list shows 3 rows.
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const SongRecord& song = *songs[i];
        if (contains(song.get_Title()) || contains(song.get_Artist()) || contains(song.get_Album()))
            filtered_.push_back(static_cast<int>(i));
    }
    return static_cast<int>(filtered_.size());
}

// Every row of a tab has the height of its prefab, so the index is not needed; a missing prefab or
// rectangle gives 0.
float SongListDialog::GetItemHeight(RecyclingListView&, int) {
    const auto& prefab = rowPrefabs[static_cast<std::size_t>(currentTab)];
    auto rect = prefab ? prefab->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->rect().height : 0.0f;
}

// Reuses a row that has scrolled out of view when one with the same identifier is waiting, and
// instantiates the tab's prefab otherwise. A reused row still carries its former song, so name and
// index are set in both cases.
RecyclingListItem* SongListDialog::GetCell(RecyclingListView& list, int index) {
    const auto& prefab = rowPrefabs[static_cast<std::size_t>(currentTab)];
    RecyclingListItem* row = list.DequeueReusableCell(prefab->get_ReuseIdentifier());
    if (!row) {
        auto copy = engine::Object::Instantiate(prefab->gameObject());
        copy->SetActive(true);  // the row prefab waits inactive inside the dialog
        row = copy->GetComponent<RecyclingListItem>().get();
    }
    // From here on index means a place in the full song list. With filtered_ {2, 5, 9}, row 1
    // becomes song 5, and that is the number ChooseSong later looks up in TabSongs.
    if (currentTab == PlayerTab && !filtered_.empty() && index >= 0 && index < static_cast<int>(filtered_.size()))
        index = filtered_[static_cast<std::size_t>(index)];
    row->gameObject()->set_name(std::string(row->ClassName()) + RowNameSeparator + std::to_string(index));
    row->SetIndex(index);
    return row;
}

// Here index is the row's place in the list, which is why GetVisibleCell takes it unchanged and
// only the name uses the mapped song index. Unfiltered rows need no renaming because place and
// song index are equal.
void SongListDialog::OnRowShown(int index, bool visible) {
    if (!visible || currentTab != PlayerTab || filtered_.empty() || index < 0 || index >= static_cast<int>(filtered_.size()))
        return;
    if (RecyclingListItem* row = lists[PlayerTab]->GetVisibleCell(index))
        row->gameObject()->set_name(std::string(row->ClassName()) + RowNameSeparator +
                                    std::to_string(filtered_[static_cast<std::size_t>(index)]));
}

void SongListDialog::RefreshList() {
    if (const auto& list = lists[static_cast<std::size_t>(currentTab)]) list->ReloadData();
    if (currentTab == OnlineTab && storeCountryLabel)
        storeCountryLabel->set_text(GetCountryCodeBridge::get_Instance()->countryCode);
}

// A mode outside 0 to 2 is refused before currentTab changes, because currentTab is used unchecked
// as an index into the per-tab arrays.
void SongListDialog::SelectMode(int mode) {
    if (mode < 0 || mode >= TabCount) {
        engine::Debug::LogWarning("Song list: there is no tab " + std::to_string(mode));
        return;
    }
    currentTab = mode;
    for (int i = 0; i < TabCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // The list's parent is switched rather than the list itself, so whatever else sits under
        // that parent appears and disappears with it.
        if (lists[at] && lists[at]->transform()->parent()) lists[at]->transform()->parent()->gameObject()->SetActive(i == mode);
        if (tabHighlights[at]) tabHighlights[at]->SetActive(i == mode);
    }
    if (storeCountryHolder) storeCountryHolder->SetActive(mode == OnlineTab);
    // Emptied before the RefreshList at the end, so returning to the player tab counts all songs
    // instead of applying an old search.
    if (searchField) searchField->set_text("");
    // TabSongs already answers for the new tab here, since currentTab was set above. A tab that
    // has songs skips the load and is simply redrawn.
    if (mode == OnlineTab && TabSongs().empty() && OnlineSongListManager::Instance)
        EnsureStoreCountry(Callback(&*OnlineSongListManager::Instance, &OnlineSongListManager::LoadDefaultList));
    else if (mode == CatalogueTab && TabSongs().empty() && BackendSongCatalogue::instance)
        EnsureStoreCountry(Callback(&*BackendSongCatalogue::instance, &BackendSongCatalogue::Load));
    if (searchField && searchField->transform()->parent())
        searchField->transform()->parent()->gameObject()->SetActive(mode != CatalogueTab);
    RefreshList();
}

// The connection is checked before the loading popup is raised, so offline only the no-connection
// popup appears. When the country has already been received, next runs at once; otherwise this
// call just requests it.
void SongListDialog::EnsureStoreCountry(const ListLoadHandler& next) {
    if (!PopupManager::instance) return;
    if (!GameConfig::get_IsOnline()) {
        PopupManager::instance->ShowNoConnectionPopup();
        return;
    }
    PopupManager::instance->ShowLoadingPopup(false, {}, true);
    auto bridge = GetCountryCodeBridge::get_Instance();
    if (!bridge->received) {
        GetCountryCodeBridge::RequestStoreCountry();
    } else if (next) {
        next();
    }
}

// On the player tab a refresh is the whole search, because GetItemCount reads the field and
// filters by itself. The online tab passes the text to its manager, and the catalogue tab does
// nothing.
void SongListDialog::Search() {
    if (currentTab == PlayerTab) {
        RefreshList();
    } else if (currentTab == OnlineTab && OnlineSongListManager::Instance) {
        OnlineSongListManager::Instance->Search(SearchText());
    }
}

// Unlike SelectMode, this loads again even when the tab already has songs.
void SongListDialog::ReloadList() {
    if (currentTab == PlayerTab) {
        if (MusicPlayer::instance) MusicPlayer::instance->LoadBuiltInSongs();
    } else if (currentTab == OnlineTab && OnlineSongListManager::Instance) {
        EnsureStoreCountry(Callback(&*OnlineSongListManager::Instance, &OnlineSongListManager::LoadDefaultList));
    } else if (currentTab == CatalogueTab && BackendSongCatalogue::instance) {
        EnsureStoreCountry(Callback(&*BackendSongCatalogue::instance, &BackendSongCatalogue::Load));
    }
}

// index refers to the tab's full list, never to a place among filtered rows; GetCell has already
// translated it.
void SongListDialog::ChooseSong(int index) {
    const auto& songs = TabSongs();
    if (index < 0 || index >= static_cast<int>(songs.size())) {
        engine::Debug::LogWarning("Song list: no song " + std::to_string(index) + " on tab " + std::to_string(currentTab));
        return;
    }
    if (SettingsDialog::Instance) SettingsDialog::Instance->SetMusicOn(true);
    if (currentTab == PlayerTab) {
        MusicPlayer::instance->PlaySong(index);
        return;
    }
    // The shared pointer is copied, so the record stays alive through the calls below even if the
    // tab's list is replaced meanwhile.
    const std::shared_ptr<SongRecord> song = songs[static_cast<std::size_t>(index)];
    // Read before Stop, while the player still reports the song that was playing.
    SongInfoDialog::ResumeSongIndex = MusicPlayer::instance ? MusicPlayer::instance->get_CurrentIndex() : -1;
    if (MusicPlayer::instance) MusicPlayer::instance->Stop();
    if (ScreenController::Instance) ScreenController::Instance->HideMainPanels();
    if (ScreenNavigator::Instance) ScreenNavigator::Instance->ReturnHome();
    if (currentTab == CatalogueTab && SdkManager::Instance)
        SdkManager::Instance->LogEvent(CatalogueSongEvent, {{TitleKey, song->get_Title()}});
    if (!songInfoOptions_) Start();
    songInfoOptions_->payload = song;
    if (PopupManager::instance) PopupManager::instance->EnqueuePopup(songInfoOptions_);
    Close();
}

RecyclingListItem* SongListDialog::GetVisibleRow(int index) const {
    return lists[PlayerTab] ? lists[PlayerTab]->GetVisibleCell(index) : nullptr;
}

void SongListDialog::OnSongStarted() {
    if (lists[PlayerTab]) lists[PlayerTab]->ReloadData();
}

void SongListDialog::OnSongStopped() {
    if (lists[PlayerTab]) lists[PlayerTab]->ReloadData();
}

void SongListDialog::OnScrollChanged(engine::Vector2 position) {
    // The velocity goes to the debug hook only: as a log line it would fill the log every frame
    // the list moves.
    if (scrollView_) SceneUtil::Log("Song list: scroll velocity " + std::to_string(scrollView_->velocity().y));
    // Evaluated on every scroll event, so the flag can drop again: a y of -40 sets it, and 250
    // clears it.
    artworkRequested = std::abs(position.y) <= ArtworkScrollLimit;
}
