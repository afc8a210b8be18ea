#include "platform/ios/music_library.h"

namespace platform {

namespace {
std::string g_folder;
}  // namespace

std::string MusicLibrary::folder() { return g_folder; }
void MusicLibrary::set_folder(std::string path) { g_folder = std::move(path); }
void MusicLibrary::Reset() { g_folder.clear(); }

bool MusicLibrary::QueryItems(std::vector<LibraryItem>& items, std::string& error, LibraryScanStats* stats) {
    (void)error;
    (void)stats;
    items.clear();
    return true;
}

std::optional<LibraryItem> MusicLibrary::FindItem(const std::string&) { return std::nullopt; }
std::vector<std::uint8_t> MusicLibrary::ReadCover(const LibraryItem&) { return {}; }

std::string MusicLibrary::IdFromUrl(const std::string& url) {
    auto q = url.find('?');
    if (q == std::string::npos) return "";
    std::string query = url.substr(q + 1);
    auto first = query.find('=');
    if (first == std::string::npos) return "";
    auto second = query.find('=', first + 1);
    return query.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

std::string MusicLibrary::UrlForId(const std::string& persistentId) {
    return std::string(UrlScheme) + "?" + IdQueryKey + "=" + persistentId;
}

}  // namespace platform
