// The media-library kit, as a local stand-in: it exports a song of the music folder
// (platform/ios/music_library.h) to a file of the game's own, and loads a local sound file as
// an audio clip.
//
//     MediaLibraryKit::FileExported().Add({this, &Player::OnExported});   // the target path
//     MediaLibraryKit::ExportFailed().Add({this, &Player::OnFailed});     // the reason
//     MediaLibraryKit::Export("music-library://item?id=42", folder + "export.audio");
//     StartCoroutine(MediaLibraryKit::LoadAudioClip(path, {this, &Player::OnClipLoaded}));
//
// Export copies the item's file byte for byte to the target path (through a fresh temporary
// file renamed over it, so a reader never sees half a song) and answers on the next frame:
// FileExported with the target path, or ExportFailed with the reason (no such item, an item
// the engine cannot decode, a source that is no regular file or is larger than
// MaxExportBytes, a target that cannot be written). The target's folder must exist.
//
// LoadAudioClip is a coroutine: a frame after it starts it decodes the file with the engine's
// decoder and reports once, (true, "", clip) or (false, the reason, null). Every call is
// recorded in media_library.jsonl (platform/kits/kit_log.h).
#pragma once

#include "engine/core/event.h"
#include "engine/script/coroutine.h"

#include <cstddef>
#include <memory>
#include <string>

namespace engine {
class AudioClip;
}

namespace platform {

class MediaLibraryKit {
public:
    static constexpr const char* Kit = "media_library";
    static constexpr std::size_t MaxExportBytes = std::size_t(512) << 20;

    using ClipLoaded = engine::Delegate<void(bool ok, const std::string& error, std::shared_ptr<engine::AudioClip> clip)>;

    static void Export(const std::string& assetUrl, const std::string& targetPath);
    static engine::Event<void(const std::string&)>& FileExported();
    static engine::Event<void(const std::string&)>& ExportFailed();

    static engine::Coroutine LoadAudioClip(std::string path, ClipLoaded onLoaded);
};

}  // namespace platform
