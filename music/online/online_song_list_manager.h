// OnlineSongListManager: the online tab of the song list dialog - the store's default list
// (the chart of the player's store country) and the results of a text search - and the
// category lookups of the song-data service.
//
//     OnlineSongListManager::Instance->LoadDefaultList();   // online: the country's chart
//     OnlineSongListManager::Instance->Search("tide");      // "": back to the default list
//     OnlineSongListManager::Instance->get_ShownSongs();    // what the online tab lists
//     StartCoroutine(OnlineSongListManager::FetchCategories(batch, /*save=*/true));
//     StartCoroutine(OnlineSongListManager::FetchCategory(song, /*save=*/false));
//
// Lists. Both addresses start from the song-data base address (song_data_protocol.h gives
// the paths and the reply shapes) and carry the store country of GetCountryCodeBridge. A list
// is downloaded as JSON and walked one entry at a time: a search result whose playable flag is
// false, or a chart entry with fewer than two links, is passed over without a download; every
// other entry has its artwork downloaded into a 128 x 128 texture (the picture's own size once
// it loads; the default artwork when the download fails or brings no picture, logged with its
// address), becomes a SongRecord (album from the entry, the store duration text) appended in
// entry order, and starts one single category lookup that saves nothing. The loading popup
// hides once the list holds 4 records or the walk ends, whichever comes first; the dialog is
// refreshed as the list grows. A download that fails logs its error, hides the loading popup
// and shows failurePopup. A reply that is not the JSON expected, or an entry that lacks a
// member (read as empty), is logged with the list's address and the walk goes on.
//
// A new search stops the search that runs; a new default-list load stops the default list's
// routine and any search still walking (it clears both lists), so a list never holds the
// records of two answers.
//
// Categories. A lookup POSTs a UTF-8 body to lookupUrl() (the song-data base address and the
// category path) with Content-Type and Content-Length (the body's bytes). Titles and artists
// are JSON-escaped, so no title can split or shift a batch. A batch of 1 to 30 songs is
// answered by a JSON array of categories in the batch's order; each song takes its answer
// (the no-category answer becomes the placeholder) and, with save, its category file. A
// single lookup takes the text cut out of the reply; its no-category answer becomes the
// placeholder and is not saved. A failed request is logged and changes nothing; a reply with
// more answers than songs sets only the batch's songs.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "foundation/json_node.h"
#include "music/song_record.h"
#include "ui/popup_options.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
class WWW;
}  // namespace engine

class OnlineSongListManager : public engine::MonoBehaviour {
    BW_OBJECT(OnlineSongListManager, engine::MonoBehaviour)
public:
    using SongList = std::vector<std::shared_ptr<SongRecord>>;

    static constexpr std::size_t MaxBatch = 30;
    // The list is shown (the loading popup hidden) once it holds this many records.
    static constexpr std::size_t RecordsBeforeShowing = 4;
    static constexpr int DefaultArtworkSide = 128;
    // Store link tokens appended to store addresses.
    static constexpr const char* affiliateToken = "bw-affiliate";
    static constexpr const char* campaignToken = "bw-songs";
    // Labels the log lines of failed list and artwork downloads.
    static constexpr const char* DownloadErrorPrefix = "Online song list: download failed: ";

    // The scene's instance, published in Awake.
    static inline engine::Ref<OnlineSongListManager> Instance;

    // Shown for an entry whose artwork does not load; the catalogue uses it too. Set by the
    // scene.
    std::shared_ptr<engine::Texture2D> defaultArtwork;
    // The parsed reply of the last list download.
    JsonNodePtr listDocument;
    // The message shown when a list download fails; made in Start.
    std::shared_ptr<PopupOptions> failurePopup;
    // The artwork of the entry being built.
    std::shared_ptr<engine::Texture2D> artworkTexture;
    int searchArtworkSize = DefaultArtworkSide;
    int listArtworkSize = DefaultArtworkSide;

    OnlineSongListManager() = default;
    // A copy takes the scene's settings, not the lists.
    OnlineSongListManager(const OnlineSongListManager& other)
        : MonoBehaviour(other), defaultArtwork(other.defaultArtwork), searchArtworkSize(other.searchArtworkSize),
          listArtworkSize(other.listArtworkSize) {}

    void Awake() override;
    void Start() override;

    // The address of the category lookups.
    static std::string lookupUrl();

    const SongList& get_ShownSongs() const { return *shownSongs_; }
    const SongList& get_DefaultSongs() const { return defaultSongs_; }
    const SongList& get_SearchSongs() const { return searchSongs_; }

    // Offline: the no-connection popup. An empty term shows the default list again without a
    // download; any other term shows the loading popup and starts the search.
    void Search(const std::string& term);
    // Spaces become SongData::SearchSpaceLiteral, then the whole term is URL-escaped (UTF-8).
    static std::string EscapeSearchTerm(const std::string& term);
    // Online only: downloads and walks the default list of the store country.
    void LoadDefaultList();

    static std::string SearchUrl(const std::string& term);
    static std::string DefaultListUrl();

    engine::Coroutine SearchRoutine(std::string term);
    engine::Coroutine ParseSearchResults();
    engine::Coroutine LoadDefaultListRoutine();
    engine::Coroutine ParseDefaultList();

    static engine::Coroutine FetchCategory(std::shared_ptr<SongRecord> song, bool save);
    static engine::Coroutine FetchCategories(std::vector<std::shared_ptr<SongRecord>> batch, bool save);

    // The request bodies.
    static std::string SingleBody(const SongRecord& song);
    static std::string BatchBody(const std::vector<std::shared_ptr<SongRecord>>& batch);
    // The category of a single reply: from index 2 to one before the end marker; absent when
    // the reply holds no end marker or is too short for the cut.
    static std::optional<std::string> CutCategory(const std::string& reply);

    // Artwork downloads of the lists and the catalogue: the download of an entry's picture
    // address (null, logged, when the address is empty or malformed), then the texture it
    // makes: a side x side texture that takes the picture's size, or `fallback` when the
    // download failed or brought no picture (logged with the address).
    static std::shared_ptr<engine::WWW> StartArtworkDownload(const std::string& url);
    static std::shared_ptr<engine::Texture2D> ArtworkOf(const std::shared_ptr<engine::WWW>& download, int side,
                                                        const std::shared_ptr<engine::Texture2D>& fallback);

private:
    using Walk = engine::Coroutine (OnlineSongListManager::*)();
    // Downloads a list; on success parses it and starts its walk as `routine`.
    engine::Coroutine DownloadList(std::string url, Walk walk, engine::CoroutineHandle OnlineSongListManager::*routine);
    // A list download failed: logged, the loading popup hidden, the failure popup shown.
    void OnListFailed(const std::string& url, const std::string& error);
    // After each record of a walk: at RecordsBeforeShowing the list is shown.
    void OnRecordAdded(std::size_t count);
    void OnWalkEnded();

    SongList defaultSongs_;
    SongList searchSongs_;
    SongList* shownSongs_ = &defaultSongs_;
    // The running search (download, then walk) and default-list load.
    engine::CoroutineHandle searchRoutine_;
    engine::CoroutineHandle defaultRoutine_;
    // The addresses of the lists' last downloads, for the log lines of their walks.
    std::string searchUrl_;
    std::string defaultUrl_;
};
