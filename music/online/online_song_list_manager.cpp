/*
 * Builds the default and search song lists from JSON replies and looks up song categories. Each
 * list load runs in two stages: DownloadList() fetches and parses the reply into listDocument,
 * then a walk (ParseSearchResults() or ParseDefaultList()) turns its entries into records, one
 * artwork download at a time. shownSongs_ points at the list on display, and the walks switch it.
 * Each new record starts a FetchCategory() that runs beside the walk and fills in the category
 * later. Artwork and category failures leave the record in the list.
 */
#include "music/online/online_song_list_manager.h"

#include "engine/graphics/texture2d.h"
#include "engine/log/log.h"
#include "engine/runtime/text.h"
#include "engine/web/www.h"
#include "foundation/file_store.h"
#include "foundation/game_config.h"
#include "foundation/json_node.h"
#include "foundation/localization_keys.h"
#include "music/music_player.h"
#include "music/song_data_protocol.h"
#include "screens/song_list_dialog.h"
#include "services/native/get_country_code_bridge.h"
#include "ui/popup_manager.h"

#include <cstdio>
#include <exception>
#include <initializer_list>

namespace {

// JSON string escaping, control characters included.
std::string JsonText(std::string_view text) {
    std::string escaped = JsonNode::Escape(text);
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        if (static_cast<unsigned char>(c) < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

// Title and artist are escaped separately and the separator goes in as it is, so the result can be
// placed straight inside a JSON string.
std::string SongText(const SongRecord& song) {
    return JsonText(song.get_Title()) + std::string(SongData::TitleArtistSeparator) + JsonText(song.get_Artist());
}

std::shared_ptr<engine::WWW> Post(const std::string& body) {
    // Content-Length counts bytes, not characters; size() gives that for UTF-8 text.
    engine::WWW::Headers headers{{"Content-Type", std::string(SongData::CategoryMediaType)},
                                 {"Content-Length", std::to_string(body.size())}};
    return std::make_shared<engine::WWW>(OnlineSongListManager::lookupUrl(), std::string_view(body), headers);
}

// The record gets its category before the file is written, so a failed save costs the stored copy
// but not the value in memory.
void Store(SongRecord& song, const std::string& category, bool save) {
    song.category = category;
    if (save && !FileStore::SaveObject(CategoryFileName(song), category))
        engine::Debug::LogWarning("The category of " + song.get_Title() + " could not be saved");
}

void RefreshDialog() {
    if (SongListDialog::Instance) SongListDialog::Instance->RefreshList();
}

void ShowLoading() {
    if (PopupManager::instance) PopupManager::instance->ShowLoadingPopup(false, {}, true);
}

void HideLoading() {
    if (PopupManager::instance) PopupManager::instance->HideLoadingPopup(true);
}

std::string StoreCountry() { return GetCountryCodeBridge::get_Instance()->countryCode; }

// One step of a path into a reply: a member name or an element index.
struct Step {
    // The constructors are implicit so that a path can mix names and numbers in one brace list. An
    // empty key marks an index step, so a member with an empty name cannot be addressed.
    Step(std::string_view k) : key(k) {}
    Step(const char* k) : key(k) {}
    Step(int i) : index(i) {}
    // A view, not a copy: the text behind it has to outlive the path.
    std::string_view key;
    int index = 0;
};

// Reads the members of one list entry by path, noting every path that leads nowhere; a
// missing text reads as empty, as the game's JSON model reads it.
class EntryReader {
public:
    explicit EntryReader(JsonNodePtr entry) : entry_(std::move(entry)) {}

    // The node at the path, or null (noted) when a step finds nothing.
    JsonNodePtr Node(std::initializer_list<Step> path) {
        JsonNodePtr node = entry_;
        for (const Step& step : path) {
            // Tested before each step, so a lookup is not made on a node that was not found; the
            // result of the last step is tested after the loop.
            if (Missing(node)) break;
            node = step.key.empty() ? node->get_ItemByIndex(step.index) : node->get_ItemByKey(step.key);
        }
        if (!Missing(node)) return node;
        // The whole path is noted, not just the step that failed.
        Note(path);
        return nullptr;
    }
    std::string Text(std::initializer_list<Step> path) {
        JsonNodePtr node = Node(path);
        if (node.IsNull()) return {};
        // A list or object where text is expected is noted like a missing member.
        if (node->kind() != JsonNode::Kind::Value) {
            Note(path);
            return {};
        }
        return node->get_Value().value_or("");
    }
    bool Bool(std::initializer_list<Step> path) {
        // A missing flag reads as false, and its path is noted.
        JsonNodePtr node = Node(path);
        return !node.IsNull() && node->get_AsBool();
    }
    // Logs the paths that led nowhere, once for the entry.
    void LogMissing(const std::string& url, int index) const {
        if (missing_.empty()) return;
        engine::Debug::LogWarning("Online song list " + url + ": entry " + std::to_string(index) + " lacks " +
                                  missing_ + "; read as empty");
    }

private:
    static bool Missing(const JsonNodePtr& node) { return node.IsNull() || node->kind() == JsonNode::Kind::Pending; }
    // Joins the steps with slashes and the paths with commas: steps a, 1, b are noted as a/1/b.
    void Note(std::initializer_list<Step> path) {
        std::string text;
        for (const Step& step : path)
            text += (text.empty() ? "" : "/") + (step.key.empty() ? std::to_string(step.index) : std::string(step.key));
        missing_ += (missing_.empty() ? "" : ", ") + text;
    }

    JsonNodePtr entry_;
    std::string missing_;
};

// The list of entries at the path of a reply; null (logged with the address) when the reply
// holds no list there.
JsonNodePtr EntriesOf(const JsonNodePtr& document, std::initializer_list<Step> path, const std::string& url) {
    // The notes of this temporary reader are dropped on purpose of the warning below, which names
    // the path and the address itself.
    JsonNodePtr node = document.IsNull() ? nullptr : EntryReader(document).Node(path);
    if (!node.IsNull() && node->kind() == JsonNode::Kind::Array) return node;
    std::string where;
    for (const Step& step : path) where += (where.empty() ? "" : "/") + std::string(step.key);
    engine::Debug::LogWarning("Online song list " + url + ": the reply holds no " + where + " list; the list is empty");
    return nullptr;
}

}  // namespace

void OnlineSongListManager::Awake() {
    defaultSongs_.clear();
    searchSongs_.clear();
    // Points at a member list rather than copying it, so records added during a walk show at the
    // next refresh.
    shownSongs_ = &defaultSongs_;
    Instance = this;
}

void OnlineSongListManager::Start() {
    // Until this has run, OnListFailed() has no popup to show and just logs the failure.
    failurePopup = std::make_shared<PopupOptions>();
    if (PopupManager::instance) failurePopup->prefab = PopupManager::instance->GetPopupPrefab(0);
    failurePopup->titleKey = L10nKeys::OnlineListFailedTitle;
    failurePopup->message = L10nKeys::OnlineListFailedMessage;
}

// ---- lists ------------------------------------------------------------------------------------

std::string OnlineSongListManager::EscapeSearchTerm(const std::string& term) {
    // Spaces are swapped before escaping, so the text that replaces them goes through EscapeURL as
    // well.
    std::string spaced;
    for (char c : term) {
        if (c == ' ')
            spaced += SongData::SearchSpaceLiteral;
        else
            spaced += c;
    }
    return engine::WWW::EscapeURL(spaced);
}

std::string OnlineSongListManager::SearchUrl(const std::string& term) {
    // The country is read for each address, so a changed store country takes effect with the next
    // search.
    return MusicPlayer::songDataBaseUrl + std::string(SongData::StoreSearchPath) + EscapeSearchTerm(term) +
           std::string(SongData::StoreCountryParameter) + engine::WWW::EscapeURL(StoreCountry()) +
           std::string(SongData::StoreListSuffix);
}

std::string OnlineSongListManager::DefaultListUrl() {
    return MusicPlayer::songDataBaseUrl + std::string(SongData::StoreChartPath) +
           engine::WWW::EscapeURL(StoreCountry()) + std::string(SongData::StoreListSuffix);
}

void OnlineSongListManager::Search(const std::string& term) {
    if (!GameConfig::get_IsOnline()) {
        HideLoading();
        if (PopupManager::instance) PopupManager::instance->ShowNoConnectionPopup();
        return;
    }
    if (term.empty()) {
        // An empty term goes back to the default list already in memory, without a download.
        shownSongs_ = &defaultSongs_;
        RefreshDialog();
        return;
    }
    ShowLoading();
    StopCoroutine(searchRoutine_);
    searchRoutine_ = StartCoroutine(SearchRoutine(term));
}

void OnlineSongListManager::LoadDefaultList() {
    // Offline, this load gives up without a popup, unlike Search().
    if (!GameConfig::get_IsOnline()) return;
    StopCoroutine(defaultRoutine_);
    defaultRoutine_ = StartCoroutine(LoadDefaultListRoutine());
}

// Not a coroutine itself, since it has no co_yield or co_return: the address is set as soon as it
// is called, and the caller starts the coroutine that DownloadList() returns. The walk takes no
// arguments and picks the address up from searchUrl_ for its log lines.
engine::Coroutine OnlineSongListManager::SearchRoutine(std::string term) {
    searchUrl_ = SearchUrl(term);
    return DownloadList(searchUrl_, &OnlineSongListManager::ParseSearchResults, &OnlineSongListManager::searchRoutine_);
}

engine::Coroutine OnlineSongListManager::LoadDefaultListRoutine() {
    defaultUrl_ = DefaultListUrl();
    return DownloadList(defaultUrl_, &OnlineSongListManager::ParseDefaultList, &OnlineSongListManager::defaultRoutine_);
}

engine::Coroutine OnlineSongListManager::DownloadList(std::string url, Walk walk,
                                                      engine::CoroutineHandle OnlineSongListManager::*routine) {
    // The address is a by-value parameter, so the coroutine holds its own copy for the error
    // report after the wait.
    auto download = std::make_shared<engine::WWW>(url);
    co_yield download;
    if (!download->error().empty()) {
        // The lists are emptied by the walk, not here, so a failed download leaves the previous
        // songs on display.
        OnListFailed(url, download->error());
        co_return;
    }
    listDocument = JsonNode::Parse(download->text());
    // The walk takes the routine's place, so that the next load of the same list stops it.
    this->*routine = StartCoroutine((this->*walk)());
}

engine::Coroutine OnlineSongListManager::ParseSearchResults() {
    // Emptied, selected and redrawn before the first wait, so old results do not stay visible
    // while artwork loads.
    searchSongs_.clear();
    shownSongs_ = &searchSongs_;
    RefreshDialog();
    const std::string url = searchUrl_;
    // Taken before the first co_yield. From here on the walk uses results and no longer reads
    // listDocument, which a download of the other list may replace.
    const JsonNodePtr results = EntriesOf(listDocument, {SongData::ResultsKey}, url);
    const int count = results.IsNull() ? 0 : results->get_Count();
    for (int index = 0; index < count; ++index) {
        EntryReader read(results->get_ItemByIndex(index));
        // An entry without the playable flag is skipped just like one where it is false. The index
        // in the log is the position in the reply, so skipped entries still count.
        if (!read.Bool({SongData::PlayableKey})) {
            read.LogMissing(url, index);
            continue;
        }
        auto download = StartArtworkDownload(read.Text({SongData::ArtworkKey}));
        // One artwork at a time: this keeps the records in reply order. Without a download there
        // is nothing to wait for, and ArtworkOf() returns the default.
        if (download) co_yield download;
        artworkTexture = ArtworkOf(download, searchArtworkSize, defaultArtwork);
        // Read one by one, so that the log names what is missing in the record's order.
        std::string preview = read.Text({SongData::PreviewKey});
        std::string title = read.Text({SongData::TitleKey});
        std::string artist = read.Text({SongData::ArtistKey});
        std::string album = read.Text({SongData::AlbumKey});
        std::string itemId = read.Text({SongData::ItemIdKey});
        std::string storeUrl = read.Text({SongData::StoreUrlKey});
        auto song = std::make_shared<SongRecord>(std::move(preview), title, artist, album,
                                                 std::string(SongData::StoreDurationText), std::move(itemId),
                                                 artworkTexture, std::move(storeUrl));
        read.LogMissing(url, index);
        searchSongs_.push_back(song);
        // Started without waiting, so a slow category server does not hold up the list. The lookup
        // shares ownership of the record, which stays valid even if the list is cleared meanwhile.
        StartCoroutine(FetchCategory(song, false));
        OnRecordAdded(searchSongs_.size());
    }
    OnWalkEnded();
    co_yield nullptr;
}

engine::Coroutine OnlineSongListManager::ParseDefaultList() {
    // Both lists are cleared: a search still walking would fill the cleared one again.
    StopCoroutine(searchRoutine_);
    defaultSongs_.clear();
    searchSongs_.clear();
    // A default list that arrives while search results are shown takes their place on screen.
    shownSongs_ = &defaultSongs_;
    RefreshDialog();
    const std::string url = defaultUrl_;
    const JsonNodePtr entries = EntriesOf(listDocument, {SongData::ChartKey, SongData::EntriesKey}, url);
    const int count = entries.IsNull() ? 0 : entries->get_Count();
    for (int index = 0; index < count; ++index) {
        EntryReader read(entries->get_ItemByIndex(index));
        // The second link is the preview: an entry without one is not a song.
        const JsonNodePtr links = read.Node({SongData::LinksKey});
        // Two links are the minimum, because the preview is read at index 1 below.
        if (links.IsNull() || links->get_Count() <= 1) {
            read.LogMissing(url, index);
            continue;
        }
        const JsonNodePtr images = read.Node({SongData::ImagesKey});
        // The last image is used: of three, the one at index 2. Without an image list the path
        // below finds nothing, and the empty address leads to the default artwork.
        const int last = images.IsNull() ? 0 : images->get_Count() - 1;
        auto download = StartArtworkDownload(read.Text({SongData::ImagesKey, last, SongData::LabelKey}));
        if (download) co_yield download;
        artworkTexture = ArtworkOf(download, listArtworkSize, defaultArtwork);
        std::string preview = read.Text({SongData::LinksKey, 1, SongData::AttributesKey, SongData::AddressKey});
        std::string title = read.Text({SongData::TitleKey, SongData::LabelKey});
        std::string artist = read.Text({SongData::ArtistKey, SongData::LabelKey});
        std::string album = read.Text({SongData::AlbumKey, SongData::LabelKey});
        // The id node serves twice: one of its attributes is the store item's id, and its label is
        // the store address.
        std::string itemId = read.Text({SongData::IdKey, SongData::AttributesKey, SongData::ChartItemIdKey});
        std::string storeUrl = read.Text({SongData::IdKey, SongData::LabelKey});
        auto song = std::make_shared<SongRecord>(std::move(preview), title, artist, album,
                                                 std::string(SongData::StoreDurationText), std::move(itemId),
                                                 artworkTexture, std::move(storeUrl));
        read.LogMissing(url, index);
        defaultSongs_.push_back(song);
        StartCoroutine(FetchCategory(song, false));
        OnRecordAdded(defaultSongs_.size());
    }
    OnWalkEnded();
    co_yield nullptr;
}

// Spares the dialog a redraw for the first few records. With a threshold of 4, the fourth record
// closes the loading popup, and later ones redraw the list as it grows.
void OnlineSongListManager::OnRecordAdded(std::size_t count) {
    if (count < RecordsBeforeShowing) return;
    HideLoading();
    RefreshDialog();
}

// Covers lists too short to reach the threshold, empty ones included; without it their loading
// popup would stay open.
void OnlineSongListManager::OnWalkEnded() {
    HideLoading();
    RefreshDialog();
}

void OnlineSongListManager::OnListFailed(const std::string& url, const std::string& error) {
    engine::Debug::Log(std::string(DownloadErrorPrefix) + error + " (" + url + ")");
    HideLoading();
    if (PopupManager::instance && failurePopup) PopupManager::instance->ShowPopup(failurePopup);
}

// Returns null for an empty address or when creating the request throws, after logging the reason,
// so one bad address does not end the walk. Callers test for null before waiting and hand the
// result to ArtworkOf() either way.
std::shared_ptr<engine::WWW> OnlineSongListManager::StartArtworkDownload(const std::string& url) {
    if (url.empty()) {
        engine::Debug::Log(std::string(DownloadErrorPrefix) + "an entry names no artwork; the default artwork stands in");
        return nullptr;
    }
    try {
        return std::make_shared<engine::WWW>(url);
    } catch (const std::exception& e) {
        engine::Debug::Log(std::string(DownloadErrorPrefix) + e.what() + " (" + url + ")");
        return nullptr;
    }
}

std::shared_ptr<engine::Texture2D> OnlineSongListManager::ArtworkOf(const std::shared_ptr<engine::WWW>& download,
                                                                    int side,
                                                                    const std::shared_ptr<engine::Texture2D>& fallback) {
    // No log here, since StartArtworkDownload() has already given the reason.
    if (!download) return fallback;
    if (!download->error().empty()) {
        engine::Debug::Log(std::string(DownloadErrorPrefix) + download->error() + " (" + download->url() + ")");
        return fallback;
    }
    // The engine's download format: RGBA, no mip-maps. The picture brings its own size.
    auto texture = std::make_shared<engine::Texture2D>(side, side, engine::TextureFormat::RGBA32, false);
    // Data that arrives but cannot be read as a picture also ends in the fallback. Records using
    // it share one texture, so changing it would show on all of them.
    return download->LoadImageIntoTexture(*texture) ? texture : fallback;
}

std::string OnlineSongListManager::lookupUrl() {
    return std::string(SongData::CategoryPrefix) + MusicPlayer::songDataBaseUrl + std::string(SongData::CategoryPath);
}

std::string OnlineSongListManager::SingleBody(const SongRecord& song) {
    // SongText() has already escaped both names, so the pieces are joined without further
    // treatment.
    return std::string(SongData::SingleBodyOpen) + SongText(song) + std::string(SongData::SingleBodyClose);
}

// Needs at least one song, which FetchCategories() makes sure of: the trimming below expects to
// find an item's closing text at the end.
std::string OnlineSongListManager::BatchBody(const std::vector<std::shared_ptr<SongRecord>>& batch) {
    std::string body(SongData::BatchBodyOpen);
    for (const auto& song : batch)
        body += std::string(SongData::BatchItemOpen) + SongText(*song) + std::string(SongData::BatchItemClose);
    // Drops the final character that the last item left before the end marker follows.
    body.pop_back();
    return body + std::string(SongData::CategoryEndMarker);
}

// Cuts the category out by position instead of parsing the reply: it begins at a fixed offset and
// stops one character before the end marker. With an offset of 2 and the marker at 8, substr(2, 5)
// takes characters 2 to 6 and leaves out character 7.
std::optional<std::string> OnlineSongListManager::CutCategory(const std::string& reply) {
    const int end = engine::IndexOf(reply, SongData::CategoryEndMarker);
    const int offset = static_cast<int>(SongData::CategoryReplyOffset);
    // Catches a marker that is missing (a negative index) or comes too early, and keeps the length
    // below from going negative. A marker at offset + 1 passes and gives an empty category.
    if (end < offset + 1) return std::nullopt;
    return reply.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(end - offset - 1));
}

// Takes the record by shared pointer value, which keeps it alive across the wait. A failed request
// or malformed reply leaves its category as it was.
engine::Coroutine OnlineSongListManager::FetchCategory(std::shared_ptr<SongRecord> song, bool save) {
    auto request = Post(SingleBody(*song));
    co_yield request;
    if (!request->error().empty()) {
        engine::Debug::Log(std::string(SongData::CategoryErrorPrefix) + request->error());
        co_return;
    }
    std::optional<std::string> category = CutCategory(request->text());
    if (!category) {
        engine::Debug::LogWarning("The category reply for " + song->get_Title() + " is malformed");
        co_return;
    }
    // The placeholder is set on the record directly and not through Store(), so it is not written
    // to a file even when save is set.
    if (*category == SongData::NoCategory)
        song->category = std::string(SongData::RecordPlaceholder);
    else
        Store(*song, *category, save);
}

engine::Coroutine OnlineSongListManager::FetchCategories(std::vector<std::shared_ptr<SongRecord>> batch, bool save) {
    // Batches that are empty or above MaxBatch end here without a request, so a caller with more
    // songs has to split them.
    if (batch.empty() || batch.size() > MaxBatch) co_return;
    auto request = Post(BatchBody(batch));
    co_yield request;
    if (!request->error().empty()) {
        engine::Debug::Log(std::string(SongData::CategoryErrorPrefix) + request->error());
        co_return;
    }
    JsonNodePtr answers = JsonNode::Parse(request->text());
    if (answers.IsNull()) {
        engine::Debug::LogWarning("The category reply for a batch of " + std::to_string(batch.size()) + " is no list");
        co_return;
    }
    // Answers belong to songs by position alone. If five songs get three answers, the last two
    // keep their category; surplus answers are ignored.
    for (int j = 0; j < answers->get_Count() && j < static_cast<int>(batch.size()); ++j) {
        std::string category = answers->get_ItemByIndex(j)->get_Value().value_or("");
        // Unlike in FetchCategory(), the placeholder goes through Store() here and is saved when
        // save is set.
        if (category == SongData::NoCategoryInBatch) category = std::string(SongData::RecordPlaceholder);
        Store(*batch[static_cast<std::size_t>(j)], category, save);
    }
}
