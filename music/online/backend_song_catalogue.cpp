/*
 * Fills one list of song records from the hosted backend and keeps the song dialog in step with
 * it. Load() checks the connection and starts LoadRoutine(), which finds the objects and turns
 * them into records one after another, waiting for each artwork before going on. Artwork and
 * category work is done by static functions of OnlineSongListManager. Load() opens the loading
 * popup, and LoadRoutine() closes it on each of its exits.
 */
#include "music/online/backend_song_catalogue.h"

#include "engine/graphics/texture2d.h"
#include "engine/log/log.h"
#include "engine/web/www.h"
#include "foundation/game_config.h"
#include "music/online/online_song_list_manager.h"
#include "platform/ios/remote_notifications.h"
#include "platform/kits/backend.h"
#include "screens/song_list_dialog.h"
#include "services/native/get_country_code_bridge.h"
#include "ui/popup_manager.h"

namespace {

void RefreshDialog() {
    if (SongListDialog::Instance) SongListDialog::Instance->RefreshList();
}

void HideLoading() {
    if (PopupManager::instance) PopupManager::instance->HideLoadingPopup(true);
}

}  // namespace

void BackendSongCatalogue::Awake() {
    songs_.clear();
    if (!instance) instance = this;
    platform::RemoteNotifications::RegisterForRemoteNotificationTypes(NotificationTypes);
}

void BackendSongCatalogue::Load() {
    if (!GameConfig::get_IsOnline()) {
        if (PopupManager::instance) PopupManager::instance->ShowNoConnectionPopup();
        return;
    }
    if (PopupManager::instance) PopupManager::instance->ShowLoadingPopup(false, {}, true);
    // A stopped routine no longer reaches its own HideLoading(), so closing the popup falls to the
    // routine started next.
    StopCoroutine(loadRoutine_);
    loadRoutine_ = StartCoroutine(LoadRoutine());
}

engine::Coroutine BackendSongCatalogue::LoadRoutine() {
    // Emptied and redrawn before the find, so the early exits below need no refresh.
    songs_.clear();
    RefreshDialog();
    std::string country = GetCountryCodeBridge::get_Instance()->countryCode;
    std::vector<platform::BackendObject> objects;
    for (;;) {
        auto task = platform::BackendQuery(ClassName).WhereExists(TitleKey).WhereEqualTo(CountryKey, country).FindAsync();
        while (!task->IsCompleted()) co_yield nullptr;
        if (task->IsFaulted()) {
            engine::Debug::Log("Song catalogue: the find failed: " + task->Error());
            HideLoading();
            co_return;
        }
        objects = task->Result();
        if (!objects.empty()) break;
        // A country without a catalogue shows the default country's, once.
        if (country == DefaultCountry) {
            HideLoading();
            co_return;
        }
        // For a store country "DE" without objects, the second pass asks for "US"; if that is
        // empty too, the test above ends the routine instead of looping.
        country = DefaultCountry;
    }

    // Stays null when no list manager exists, and a record whose artwork fails then carries no
    // texture.
    const auto fallback = OnlineSongListManager::Instance ? OnlineSongListManager::Instance->defaultArtwork : nullptr;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const platform::BackendObject& object = objects[i];
        std::string missing;
        // Reads one field and collects the absent keys in missing, which starts empty for each
        // object, so one warning can name them together.
        auto field = [&](const char* key) {
            std::optional<std::string> value = object.Get(key);
            if (!value) missing += (missing.empty() ? "" : ", ") + std::string(key);
            return value.value_or("");
        };
        auto download = OnlineSongListManager::StartArtworkDownload(field(ArtworkKey));
        if (download) co_yield download;
        auto artwork = OnlineSongListManager::ArtworkOf(download, ArtworkSide, fallback);
        // Read into locals because C++ leaves the evaluation order of call arguments open; this
        // way the warning lists keys in reading order.
        std::string preview = field(UrlKey);
        std::string title = field(TitleKey);
        std::string artist = field(ArtistKey);
        std::string itemId = field(StoreItemKey);
        std::string storeUrl = field(StoreUrlKey);
        auto song = std::make_shared<SongRecord>(std::move(preview), title, artist, "", DurationText, std::move(itemId),
                                                 artwork, std::move(storeUrl));
        if (!missing.empty())
            engine::Debug::LogWarning("Song catalogue: object " + std::to_string(i) + " of " + country + " lacks " +
                                      missing + "; read as empty");
        songs_.push_back(song);
        // Not waited for: the category arrives later, in the record that the lookup shares with
        // the list.
        StartCoroutine(OnlineSongListManager::FetchCategory(song, false));
        // With the threshold at 4, the fourth record and each later one redraw the dialog; shorter
        // lists rely on the refresh after the loop.
        if (songs_.size() >= OnlineSongListManager::RecordsBeforeShowing) {
            RefreshDialog();
            HideLoading();
        }
    }
    RefreshDialog();
    HideLoading();
}

void BackendSongCatalogue::SaveInstallation() { platform::Backend::SaveInstallation(); }
