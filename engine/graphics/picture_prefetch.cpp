/*
 * Runs picture reads and decodes on worker threads and hands each result over once. Start puts one
 * future per file into a map guarded by a mutex, Take removes a file's future and waits on it, and
 * Clear empties the map and waits for what it held. The waiting is done outside the lock, so a
 * slow decode does not hold up callers asking for other files.
 */
#include "engine/graphics/picture_prefetch.h"

#include "engine/runtime/regular_file.h"

#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <span>

namespace engine::PicturePrefetch {

namespace {

struct Result {
    Outcome outcome = Outcome::NotPrefetched;
    DecodedImage picture;
    std::string error;
};

Result ReadAndDecode(const std::string& file) {
    Result r;
    std::string bytes;
    if (!ReadRegularFile(file, kMaxPictureFileBytes, bytes, r.error)) {
        r.outcome = Outcome::ReadFailed;
        return r;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    r.outcome = DecodeImage(std::span(data, bytes.size()), r.picture, r.error) ? Outcome::Decoded : Outcome::DecodeFailed;
    return r;
}

std::string Key(const std::string& file) { return std::filesystem::path(file).lexically_normal().string(); }

std::mutex g_mutex;
std::map<std::string, std::future<Result>> g_pending;

}  // namespace

void Start(const std::vector<std::string>& files) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const std::string& file : files) {
        const std::string key = Key(file);
        if (g_pending.count(key)) continue;
        g_pending.emplace(key, std::async(std::launch::async, ReadAndDecode, file));
    }
}

Outcome Take(const std::string& file, DecodedImage& picture, std::string& error) {
    std::future<Result> pending;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_pending.find(Key(file));
        if (it == g_pending.end()) return Outcome::NotPrefetched;
        // Taking the future out under the lock gives it one owner: a second Take of the file finds
        // no entry and returns NotPrefetched at once.
        pending = std::move(it->second);
        g_pending.erase(it);
    }
    Result r = pending.get();
    // `picture` keeps its old contents unless the decode succeeded.
    if (r.outcome == Outcome::Decoded) picture = std::move(r.picture);
    error = std::move(r.error);
    return r.outcome;
}

void Clear() {
    std::map<std::string, std::future<Result>> pending;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        pending.swap(g_pending);
    }
    for (auto& [file, result] : pending) result.wait();
}

}  // namespace engine::PicturePrefetch
