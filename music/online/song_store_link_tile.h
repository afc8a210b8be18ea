// SongStoreLinkTile: a row of the song list dialog's online and catalogue tabs. It shows one
// record of the online lists' shown list (useOnlineList) or of the backend catalogue: title,
// artist, duration, artwork, category and, in the default list, the song's position. A tap
// opens the song in the song information dialog; the store button opens its store page.
//
//     tile->useOnlineList = true;      // set per row prefab
//     tile->SetIndex(2);               // the default list's third song: top badge "3"
//     tile->OpenStorePage();           // the in-game store page, or the web page
//
// Texts: a title longer than TitleLimit shows its first TitleLimit characters and Ellipsis;
// the artist is cut the same way at LongArtistLimit when the full title is shorter than
// ShortTitleLength, at ShortArtistLimit otherwise. Characters are counted in UTF-16 units, as
// the limits were set, and a character is never split. The artwork is shown only when the
// record has one (else the image keeps what it had). Position badges only for the default
// list's own list: the top badge for its first TopPositions songs, the other badge after,
// numbered from 1; the category badge for a category that is set and not the placeholder.
//
// The store page: the system version's leading digits (SystemInfo's text without
// SystemNamePrefix; "10.3" is 10). From StoreSheetMajorVersion on, the music pauses and the
// store-page bridge opens the item with both store tokens (the bridge resumes the music when
// the page closes or fails); below it, the record's store address with the two tokens opens
// as a web page. A version without digits opens nothing: the error is logged and the music
// plays on. A row bound to an index outside its list shows nothing new (logged).
#pragma once

#include "engine/core/game_object.h"
#include "music/song_record.h"
#include "ui/recycling_list_item.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Image;
class Text;
}  // namespace engine

class SongStoreLinkTile : public RecyclingListItem {
    BW_OBJECT(SongStoreLinkTile, RecyclingListItem)
public:
    using SongList = std::vector<std::shared_ptr<SongRecord>>;

    static constexpr int TitleLimit = 50;
    static constexpr int ShortTitleLength = 26;
    static constexpr int LongArtistLimit = 45;
    static constexpr int ShortArtistLimit = 18;
    static constexpr const char* Ellipsis = "...";
    static constexpr int TopPositions = 3;
    static constexpr int StoreSheetMajorVersion = 8;
    // The system's name in front of its version in SystemInfo's text.
    static constexpr const char* SystemNamePrefix = "Linux ";
    // Join the store address and the two tokens of a web link.
    static constexpr const char* AffiliateParameter = "?affiliate=";
    static constexpr const char* CampaignParameter = "&campaign=";

    static void Methods(engine::MethodTable<SongStoreLinkTile>& t) {
        t.Add("OnClick", &SongStoreLinkTile::OnClick);
        t.Add("OpenStorePage", &SongStoreLinkTile::OpenStorePage);
    }

    // Set by the row's prefab.
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> artistText;
    engine::Ref<engine::Text> durationText;
    engine::Ref<engine::Image> artworkImage;
    engine::Ref<engine::GameObject> categoryBadge;
    engine::Ref<engine::Text> categoryText;
    engine::Ref<engine::GameObject> topPositionBadge;
    engine::Ref<engine::Text> topPositionText;
    engine::Ref<engine::GameObject> positionBadge;
    engine::Ref<engine::Text> positionText;
    bool useOnlineList = true;
    // The list the row reads, taken again on every SetIndex; null while its owner is missing.
    const SongList* sourceSongs = nullptr;
    int index = -1;

    SongStoreLinkTile() = default;
    SongStoreLinkTile(const SongStoreLinkTile& other);

    void Awake() override;
    void SetIndex(int index) override;
    // The row's button: the song information dialog for the record.
    void OnClick();
    // The store button.
    void OpenStorePage();
    // The store page of a record as above; `caller` names the logged error's source.
    static void OpenStorePageOf(const SongRecord& song, std::string_view caller);

    static std::string CutTitle(const std::string& title);
    static std::string CutArtist(const std::string& artist, const std::string& title);
    // The leading digits of the version in a system text; absent when it starts with none.
    static std::optional<int> MajorSystemVersion(const std::string& systemText);

private:
    const SongList* SourceList() const;
    std::shared_ptr<SongRecord> Song() const;
};
