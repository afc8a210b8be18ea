#include "services/native/get_country_code_bridge.h"

#include "foundation/game_config.h"
#include "music/online/backend_song_catalogue.h"
#include "music/online/online_song_list_manager.h"
#include "screens/song_list_dialog.h"
#include "services/native/get_country_code.h"

void GetCountryCodeBridge::RequestStoreCountry() {
    if (GameConfig::get_IsOnline()) _requestStoreCountry();
}

void GetCountryCodeBridge::CountryCodeReceived(const std::string& code) { Store(code); }

void GetCountryCodeBridge::GetDeivceLocale(const std::string& code) { Store(code); }

void GetCountryCodeBridge::Store(const std::string& code) {
    countryCode = code;
    received = true;
    // The lists of the new country: the catalogue when the song list shows it, else the
    // online default list.
    if (SongListDialog::Instance && SongListDialog::Instance->currentTab == SongListDialog::CatalogueTab &&
        BackendSongCatalogue::instance)
        BackendSongCatalogue::instance->Load();
    else if (OnlineSongListManager::Instance)
        OnlineSongListManager::Instance->LoadDefaultList();
}
