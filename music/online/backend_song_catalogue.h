// BackendSongCatalogue: the catalogue tab of the song list dialog, songs kept on the game's
// hosted backend (platform/kits/backend.h) for the player's store country.
//
//     BackendSongCatalogue::instance->Load();       // online: the country's catalogue
//     BackendSongCatalogue::instance->get_Songs();  // what the catalogue tab lists
//
// Load, online, shows the loading popup and finds the objects of ClassName whose TitleKey
// exists and whose CountryKey is the store country (GetCountryCodeBridge). When the store
// country has none, the same find runs once for DefaultCountry. Every object found becomes a
// record in the order the backend returns them: its artwork downloaded into a 128 x 128
// texture (the online lists' default artwork when it fails, logged with its address), an
// empty album and the catalogue's duration text; each record starts one category lookup that
// saves nothing. The loading popup hides once 4 records exist or the objects end. A find that
// fails hides the loading popup and leaves the list empty. Offline, Load shows the
// no-connection popup and nothing else. A new Load stops the one that runs, so the list never
// holds the records of two loads.
//
// Awake registers the device for remote notifications (alert, badge and sound).
#pragma once

#include "engine/script/mono_behaviour.h"
#include "music/song_record.h"

#include <memory>
#include <string>
#include <vector>

class BackendSongCatalogue : public engine::MonoBehaviour {
    BW_OBJECT(BackendSongCatalogue, engine::MonoBehaviour)
public:
    using SongList = std::vector<std::shared_ptr<SongRecord>>;

    // The backend's class and the keys of its objects' fields.
    static constexpr const char* ClassName = "CatalogueSong";
    static constexpr const char* TitleKey = "title";
    static constexpr const char* CountryKey = "country";
    static constexpr const char* ArtworkKey = "artwork";
    static constexpr const char* UrlKey = "url";
    static constexpr const char* ArtistKey = "artist";
    static constexpr const char* StoreItemKey = "itemId";
    static constexpr const char* StoreUrlKey = "storeUrl";
    // The country whose catalogue stands in for a country without one.
    static constexpr const char* DefaultCountry = "US";
    // Catalogue songs are previews of one length (ms).
    static constexpr const char* DurationText = "30000";
    static constexpr int ArtworkSide = 128;
    // Alert, badge and sound.
    static constexpr int NotificationTypes = 7;

    // The first instance to wake keeps it.
    static inline engine::Ref<BackendSongCatalogue> instance;

    BackendSongCatalogue() = default;
    // A copy starts with no list and no load of its own.
    BackendSongCatalogue(const BackendSongCatalogue& other) : MonoBehaviour(other) {}

    void Awake() override;

    const SongList& get_Songs() const { return songs_; }
    void Load();
    engine::Coroutine LoadRoutine();
    // Saves the backend's installation record in the background; nothing waits for it.
    static void SaveInstallation();

private:
    SongList songs_;
    engine::CoroutineHandle loadRoutine_;
};
