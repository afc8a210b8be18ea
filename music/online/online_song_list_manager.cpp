#include "music/online/online_song_list_manager.h"

#include "engine/log/log.h"
#include "engine/runtime/text.h"
#include "engine/web/www.h"
#include "foundation/file_store.h"
#include "foundation/json_node.h"
#include "music/music_player.h"
#include "music/song_data_protocol.h"

#include <cstdio>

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

std::string SongText(const SongRecord& song) {
    return JsonText(song.get_Title()) + std::string(SongData::TitleArtistSeparator) + JsonText(song.get_Artist());
}

std::shared_ptr<engine::WWW> Post(const std::string& body) {
    engine::WWW::Headers headers{{"Content-Type", std::string(SongData::CategoryMediaType)},
                                 {"Content-Length", std::to_string(body.size())}};
    return std::make_shared<engine::WWW>(OnlineSongListManager::lookupUrl(), std::string_view(body), headers);
}

void Store(SongRecord& song, const std::string& category, bool save) {
    song.category = category;
    if (save && !FileStore::SaveObject(CategoryFileName(song), category))
        engine::Debug::LogWarning("The category of " + song.get_Title() + " could not be saved");
}

}  // namespace

void OnlineSongListManager::Awake() {
    defaultSongs_.clear();
    searchSongs_.clear();
    shownSongs_ = &defaultSongs_;
    Instance = this;
}

std::string OnlineSongListManager::lookupUrl() {
    return std::string(SongData::CategoryPrefix) + MusicPlayer::songDataBaseUrl + std::string(SongData::CategoryPath);
}

std::string OnlineSongListManager::SingleBody(const SongRecord& song) {
    return std::string(SongData::SingleBodyOpen) + SongText(song) + std::string(SongData::SingleBodyClose);
}

std::string OnlineSongListManager::BatchBody(const std::vector<std::shared_ptr<SongRecord>>& batch) {
    std::string body(SongData::BatchBodyOpen);
    for (const auto& song : batch)
        body += std::string(SongData::BatchItemOpen) + SongText(*song) + std::string(SongData::BatchItemClose);
    body.pop_back();
    return body + std::string(SongData::CategoryEndMarker);
}

std::optional<std::string> OnlineSongListManager::CutCategory(const std::string& reply) {
    const int end = engine::IndexOf(reply, SongData::CategoryEndMarker);
    const int offset = static_cast<int>(SongData::CategoryReplyOffset);
    if (end < offset + 1) return std::nullopt;
    return reply.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(end - offset - 1));
}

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
    if (*category == SongData::NoCategory)
        song->category = std::string(SongData::RecordPlaceholder);
    else
        Store(*song, *category, save);
}

engine::Coroutine OnlineSongListManager::FetchCategories(std::vector<std::shared_ptr<SongRecord>> batch, bool save) {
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
    for (int j = 0; j < answers->get_Count() && j < static_cast<int>(batch.size()); ++j) {
        std::string category = answers->get_ItemByIndex(j)->get_Value().value_or("");
        if (category == SongData::NoCategoryInBatch) category = std::string(SongData::RecordPlaceholder);
        Store(*batch[static_cast<std::size_t>(j)], category, save);
    }
}
