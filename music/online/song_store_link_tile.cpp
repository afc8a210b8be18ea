/*
 * Binds a row of a recycled list to one song record and opens that song's dialog or store page.
 * SetIndex picks the source list, stores the index and refills the widgets; the tap and store
 * handlers later work from that stored pair. The row keeps a pointer to a list owned by a manager
 * or catalogue, not a copy, so the record is looked up again with a bounds check at each use.
 */
#include "music/online/song_store_link_tile.h"

#include "engine/core/application.h"
#include "engine/log/log.h"
#include "engine/runtime/number_text.h"
#include "engine/runtime/text.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "music/music_player.h"
#include "music/online/backend_song_catalogue.h"
#include "music/online/online_song_list_manager.h"
#include "music/song_data_protocol.h"
#include "screens/song_list_dialog.h"
#include "services/native/sk_store_product_view_controller_bridge.h"

namespace {

// The limit covers the kept text only, not the ellipsis: with limit 50, a 50-unit text stays
// whole, while a plain 51-unit one becomes 50 units plus three dots.
std::string Cut(const std::string& text, int limit) {
    if (engine::Utf16Length(text) <= limit) return text;
    return engine::Utf16Truncate(text, limit) + SongStoreLinkTile::Ellipsis;
}

// A widget the prefab leaves unset is skipped, here and in SetText.
void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (label) label->set_text(std::move(text));
}

}  // namespace

// The list pointer and index are left out, so a copy starts unbound at index -1 and has no song
// until SetIndex runs.
SongStoreLinkTile::SongStoreLinkTile(const SongStoreLinkTile& other)
    : RecyclingListItem(other), titleText(other.titleText), artistText(other.artistText),
      durationText(other.durationText), artworkImage(other.artworkImage), categoryBadge(other.categoryBadge),
      categoryText(other.categoryText), topPositionBadge(other.topPositionBadge), topPositionText(other.topPositionText),
      positionBadge(other.positionBadge), positionText(other.positionText), useOnlineList(other.useOnlineList) {}

// The online branch yields the address of whichever list is shown at the moment, default or
// search, so the result goes stale when the manager switches lists.
const SongStoreLinkTile::SongList* SongStoreLinkTile::SourceList() const {
    if (useOnlineList) return OnlineSongListManager::Instance ? &OnlineSongListManager::Instance->get_ShownSongs() : nullptr;
    return BackendSongCatalogue::instance ? &BackendSongCatalogue::instance->get_Songs() : nullptr;
}

// The returned shared pointer keeps the record alive for the caller even if the list is cleared
// meanwhile.
std::shared_ptr<SongRecord> SongStoreLinkTile::Song() const {
    if (!sourceSongs || index < 0 || index >= static_cast<int>(sourceSongs->size())) return nullptr;
    return (*sourceSongs)[static_cast<std::size_t>(index)];
}

void SongStoreLinkTile::Awake() { sourceSongs = SourceList(); }

std::string SongStoreLinkTile::CutTitle(const std::string& title) { return Cut(title, TitleLimit); }

// The uncut title decides the room: a 25-unit title leaves the artist 45 units, a 26-unit title
// only 18.
std::string SongStoreLinkTile::CutArtist(const std::string& artist, const std::string& title) {
    return Cut(artist, engine::Utf16Length(title) < ShortTitleLength ? LongArtistLimit : ShortArtistLimit);
}

void SongStoreLinkTile::SetIndex(int newIndex) {
    sourceSongs = SourceList();
    index = newIndex;
    const std::shared_ptr<SongRecord> song = Song();
    // The new index is already stored, so a failed bind leaves the old texts visible but
    // OpenStorePage cannot open the previous song.
    if (!song) {
        engine::Debug::LogWarning("Store link row: no song " + std::to_string(newIndex) + " in its list");
        return;
    }
    SetText(titleText, CutTitle(song->get_Title()));
    SetText(artistText, CutArtist(song->get_Artist(), song->get_Title()));
    SetText(durationText, song->GetDurationText());
    if (song->get_Artwork() && artworkImage) artworkImage->set_sprite(song->get_Artwork());

    // Compares addresses, not contents, so search results and catalogue rows get no position even
    // if they hold the same songs.
    const bool defaultList =
        OnlineSongListManager::Instance && sourceSongs == &OnlineSongListManager::Instance->get_DefaultSongs();
    const bool top = defaultList && index < TopPositions;
    Show(topPositionBadge, top);
    Show(positionBadge, defaultList && !top);
    // Index 3 is the first past the top three and shows "4" on the ordinary badge.
    if (defaultList) SetText(top ? topPositionText : positionText, std::to_string(index + 1));

    // The category is read only during binding, so one that arrives later appears at the next
    // SetIndex.
    const bool categorised = !song->category.empty() && song->category != SongData::RecordPlaceholder;
    Show(categoryBadge, categorised);
    if (categorised) SetText(categoryText, song->category);
}

void SongStoreLinkTile::OnClick() {
    if (SongListDialog::Instance) SongListDialog::Instance->ChooseSong(index);
}

// Text before the digits other than the prefix gives no result, as does a number too large for 32
// bits.
std::optional<int> SongStoreLinkTile::MajorSystemVersion(const std::string& systemText) {
    const std::string version = engine::Replace(systemText, SystemNamePrefix, "");
    std::size_t digits = 0;
    while (digits < version.size() && version[digits] >= '0' && version[digits] <= '9') ++digits;
    std::int32_t major = 0;
    if (digits == 0 || !engine::TryParseInt32(std::string_view(version).substr(0, digits), major)) return std::nullopt;
    return major;
}

void SongStoreLinkTile::OpenStorePage() {
    const std::shared_ptr<SongRecord> song = Song();
    if (!song) {
        engine::Debug::LogWarning("Store link row: no song " + std::to_string(index) + " to open");
        return;
    }
    OpenStorePageOf(*song, "Store link row");
}

void SongStoreLinkTile::OpenStorePageOf(const SongRecord& song, std::string_view caller) {
    const std::string& system = engine::SystemInfo::operatingSystem();
    const std::optional<int> major = MajorSystemVersion(system);
    if (!major) {
        engine::Debug::LogError(std::string(caller) + ": the system text \"" + system +
                                "\" holds no version number; no store page opens");
        return;
    }
    if (*major >= StoreSheetMajorVersion) {
        if (MusicPlayer::instance) MusicPlayer::instance->Pause();
        SKStoreProductViewControllerBridge::get_Instance()->_openStoreProductPage(
            song.get_StoreItemId(), OnlineSongListManager::affiliateToken, OnlineSongListManager::campaignToken, "");
        return;
    }
    // The first parameter brings its own "?", so the store address must not already have a query.
    engine::Application::OpenURL(song.get_StoreUrl().value_or("") + AffiliateParameter +
                                 OnlineSongListManager::affiliateToken + CampaignParameter +
                                 OnlineSongListManager::campaignToken);
}
