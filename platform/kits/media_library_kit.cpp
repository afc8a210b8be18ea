/*
 * Copies music-library items to files and loads sound files as clips, reporting each outcome to
 * the caller later than the call. Export does its copying and its log record before it returns,
 * and only the event is put off to the next frame through KitLog. The event objects live in one
 * static shared by all callers, so a handler should be added before the answer is raised.
 * LoadAudioClip instead reports to the delegate passed with the call.
 */
#include "platform/kits/media_library_kit.h"

#include "engine/audio/audio_clip.h"
#include "engine/runtime/regular_file.h"
#include "platform/ios/music_library.h"
#include "platform/kits/kit_log.h"

#include <span>

namespace platform {
namespace {

struct Events {
    engine::Event<void(const std::string&)> exported;
    engine::Event<void(const std::string&)> failed;
};

// The function-local static is built on first use, so handlers may be added during static
// initialisation elsewhere.
Events& E() {
    static Events events;
    return events;
}

// Copies the item's file to the target; empty on success, else the reason.
std::string Copy(const std::string& assetUrl, const std::string& targetPath) {
    std::optional<LibraryItem> item = MusicLibrary::FindItem(MusicLibrary::IdFromUrl(assetUrl));
    if (!item) return "no item of the music library has the URL " + assetUrl;
    if (!item->exportable) return "the item " + item->path + " is not a sound the game can play";
    std::string bytes, error;
    // The whole file is held in memory between the read and the write, which is why MaxExportBytes
    // bounds it.
    if (!engine::ReadRegularFile(item->path, MediaLibraryKit::MaxExportBytes, bytes, error)) return error;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (!engine::ReplaceRegularFile(targetPath, std::span<const std::uint8_t>(data, bytes.size()), error)) return error;
    return {};
}

}  // namespace

void MediaLibraryKit::Export(const std::string& assetUrl, const std::string& targetPath) {
    // An empty string means success here, and it decides both the recorded result and the event
    // raised.
    const std::string why = Copy(assetUrl, targetPath);
    KitLog::Record({Kit, "export", {{"url", assetUrl}, {"target", targetPath}, {"result", why.empty() ? "exported" : why}}, {}});
    // The lambdas capture copies, since the caller's strings may be gone by the next frame.
    if (why.empty())
        KitLog::AnswerNextFrame([targetPath] { E().exported.Raise(targetPath); });
    else
        KitLog::AnswerNextFrame([why] { E().failed.Raise(why); });
}

engine::Event<void(const std::string&)>& MediaLibraryKit::FileExported() { return E().exported; }
engine::Event<void(const std::string&)>& MediaLibraryKit::ExportFailed() { return E().failed; }

// The path is taken by value because the coroutine outlives the call; a reference could dangle
// after the first suspension.
engine::Coroutine MediaLibraryKit::LoadAudioClip(std::string path, ClipLoaded onLoaded) {
    co_yield nullptr;
    std::string error;
    std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::LoadFromFile(path, &error);
    KitLog::Record({Kit, "load_clip", {{"path", path}, {"result", clip ? "loaded" : error}}, {}});
    // The delegate is optional: without one the load is still recorded and the clip is dropped.
    if (onLoaded) onLoaded(clip != nullptr, clip ? std::string() : error, clip);
}

}  // namespace platform
