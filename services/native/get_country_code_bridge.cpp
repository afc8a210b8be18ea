/*
 * Starts the store-country request and takes in its answer. Both message handlers end in Store,
 * which records the code and then loads the list that the open song list needs.
 */
#include "services/native/get_country_code_bridge.h"

#include "foundation/game_config.h"
#include "ui/popup_manager.h"
#include "music/online/backend_song_catalogue.h"
#include "music/online/online_song_list_manager.h"
#include "screens/song_list_dialog.h"
#include "services/native/get_country_code.h"

void GetCountryCodeBridge::RequestStoreCountry() {
    if (GameConfig::get_IsOnline()) {
        _requestStoreCountry();
        return;
    }
    if (!PopupManager::instance) return;
    PopupManager::instance->HideLoadingPopup(true);
    PopupManager::instance->ShowNoConnectionPopup();
}

void GetCountryCodeBridge::CountryCodeReceived(const std::string& code) { Store(code); }

// The plug-in reaches this method by the name registered in Methods, so the spelling must stay the
// same there and in the message it sends.
void GetCountryCodeBridge::GetDeivceLocale(const std::string& code) { Store(code); }

void GetCountryCodeBridge::Store(const std::string& code) {
    // The code is recorded before the loads below, because online song lists use it. With no song
    // list open, the tab counts as the player's own and nothing is loaded.
    countryCode = code;
    received = true;
    // The list the song list shows: the catalogue on its tab, the online default list on the
    // online tab, nothing on the player's own.
    const int tab = SongListDialog::Instance ? SongListDialog::Instance->currentTab : SongListDialog::PlayerTab;
    if (tab == SongListDialog::CatalogueTab && BackendSongCatalogue::instance)
        BackendSongCatalogue::instance->Load();
    else if (tab == SongListDialog::OnlineTab && OnlineSongListManager::Instance)
        OnlineSongListManager::Instance->LoadDefaultList();
}
