/*
 * Finds resource files under a list of root folders and keeps a cache of loaded assets by type and
 * path. FindFile checks the path and then probes the roots, while the untyped Load tries the
 * registered loaders in turn. Cached and Remember are the two sides of the cache, which holds weak
 * references and so does not keep an asset alive. Roots, loaders and cache sit in one shared state
 * behind one mutex.
 */
#include "engine/resources/resources.h"

#include "engine/log/log.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

namespace engine {
namespace fs = std::filesystem;

namespace {

struct ResourceState {
    // Recursive because Remember calls UnloadUnusedAssets while already holding it.
    std::recursive_mutex mutex;
    std::vector<std::string> roots{BW_RESOURCES_DIR, BW_GENERATED_RESOURCES_DIR};
    std::map<std::pair<std::type_index, std::string>, std::weak_ptr<Asset>, std::less<>> cache;
    std::size_t pruneAt = 256;  // the cache drops its dead entries when it grows past this
    std::vector<Resources::Loader> loaders{
        [](std::string_view path) -> std::shared_ptr<Asset> { return Resources::Load<TextAsset>(path); }};
};

// Built on first use, so it also works when called from the initialisers of other static objects.
ResourceState& State() {
    static ResourceState state;
    return state;
}

std::string Printable(std::string_view text) {
    std::string out;
    // The cast keeps bytes from 0x80 up, such as UTF-8 text, from counting as negative and turning
    // into '?'.
    for (char c : text.substr(0, 200)) out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    return out;
}

}  // namespace

const std::vector<std::string>& Resources::roots() { return State().roots; }

void Resources::set_roots(std::vector<std::string> roots) {
    ResourceState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.roots = std::move(roots);
    // The same path may name another file under the new roots. Assets still held elsewhere live
    // on.
    s.cache.clear();
}

void Resources::ResetRoots() { set_roots({BW_RESOURCES_DIR, BW_GENERATED_RESOURCES_DIR}); }

// Accepts only relative paths with plain parts: "a/b" passes, while "/a", "a/", "a//b" and
// "a/../b" are refused. Dots inside a name, as in "a..b", are allowed.
bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            if (c == '\0' || c == '\\') return false;
        }
        start = end + 1;
    }
    return true;
}

std::optional<std::string> Resources::FindFile(std::string_view path,
                                               std::initializer_list<std::string_view> extensions) {
    return FindFile(path, std::span<const std::string_view>(extensions.begin(), extensions.size()));
}

std::optional<std::string> Resources::FindFile(std::string_view path, std::span<const std::string_view> extensions) {
    if (!IsSafePath(path)) {
        Debug::LogWarning("Resources: refused the resource path \"" + Printable(path) + "\"");
        return std::nullopt;
    }
    std::vector<std::string> roots;
    {
        ResourceState& s = State();
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        // Copied so that the disk is probed without holding the lock.
        roots = s.roots;
    }
    // Roots come before extensions: any match in the first root wins over a better-placed
    // extension in the second.
    for (const std::string& root : roots) {
        for (std::string_view ext : extensions) {
            std::string file = (fs::path(root) / path).string();
            // "txt" and ".txt" mean the same; an empty extension tries the path as it stands.
            if (!ext.empty() && ext.front() != '.') file.push_back('.');
            file.append(ext);
            std::error_code ec;
            if (fs::is_regular_file(file, ec)) return file;
        }
    }
    return std::nullopt;
}

std::shared_ptr<Asset> Resources::Load(std::string_view path) {
    std::vector<Loader> loaders;
    {
        ResourceState& s = State();
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        // Loaders run on a copy, outside the lock, so one may register another; the newcomer
        // counts from the next Load.
        loaders = s.loaders;
    }
    for (const Loader& loader : loaders) {
        if (auto asset = loader(path)) return asset;
    }
    return nullptr;
}

void Resources::RegisterLoader(Loader loader) {
    ResourceState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.loaders.push_back(std::move(loader));
}

void Resources::UnloadUnusedAssets() {
    ResourceState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    for (auto it = s.cache.begin(); it != s.cache.end();) {
        if (it->second.expired()) it = s.cache.erase(it);
        else ++it;
    }
}

std::shared_ptr<Asset> Resources::Cached(std::type_index type, std::string_view path) {
    ResourceState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    auto it = s.cache.find(std::make_pair(type, std::string(path)));
    if (it == s.cache.end()) return nullptr;
    // Null when the asset has since died, so callers see a dead entry just like a missing one.
    return it->second.lock();
}

void Resources::Remember(std::type_index type, std::string_view path, const std::shared_ptr<Asset>& asset) {
    ResourceState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.cache[std::make_pair(type, std::string(path))] = asset;
    if (s.cache.size() >= s.pruneAt) {
        UnloadUnusedAssets();
        // Doubling keeps sweeps rare: if 200 of 256 entries are alive, the next sweep waits for
        // 400; if 50 are, for 256.
        s.pruneAt = std::max<std::size_t>(256, s.cache.size() * 2);
    }
}

}  // namespace engine
