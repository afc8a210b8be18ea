/*
 * Playback calls go to the single StreamPlayer behind Native(), whose item observers decide when
 * sound starts. play() swaps in a new player and registers the observers; their notifications run
 * observe(), which starts playback or reports a failure and then detaches them. Two flags carry
 * the state between calls: announced tells a begun request from a waiting one, and
 * observersDetached tells whether a notification can still start it. Artwork and podcast queries
 * bypass the player and read the music library directly.
 */
#include "music/native/tb_audio_stream_player.h"

#include "engine/graphics/texture2d.h"
#include "engine/log/log.h"
#include "engine/runtime/base64.h"
#include "engine/script/native_message.h"
#include "platform/ios/media_player.h"
#include "platform/ios/music_library.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using platform::MediaItem;
using platform::MediaStatus;

// The one player and what the entry points keep between calls.
struct StreamPlayer {
    std::unique_ptr<platform::MediaPlayer> player;
    bool observersDetached = true;
    int loadObserver = 0;
    int statusObserver = 0;
    // The success message went for the current play request.
    bool announced = false;

    // Has to run before the player is reset or replaced, as play() and stop() do, because the ids
    // go back to the current item of the player that issued them. A repeated call returns at the
    // flag.
    void removeObserver() {
        if (observersDetached) return;
        if (player) {
            player->currentItem().RemoveObserver(loadObserver);
            player->currentItem().RemoveObserver(statusObserver);
        }
        observersDetached = true;
    }

    // The flag is cleared before registering, so the first notification, which arrives inside
    // the registration, can detach the observers for good.
    void addObserver() {
        if (!observersDetached || !player) return;
        observersDetached = false;
        MediaItem& item = player->currentItem();
        statusObserver = item.AddObserver(MediaItem::StatusKey, [this](const std::string& key) { observe(key); }, false);
        // This registration notifies at once, so an item that has already loaded or failed is
        // handled without waiting for a further change.
        loadObserver = item.AddObserver(MediaItem::LoadedTimeRangesKey, [this](const std::string& key) { observe(key); }, true);
    }

    void playLoaded() {
        player->play();
        if (announced) return;
        announced = true;
        BwSendNativeMessage(TBAudioStreamPlayer::ReceiverName, TBAudioStreamPlayer::SuccessMessage,
                            TBAudioStreamPlayer::SuccessText);
    }

    void observe(const std::string& keyPath) {
        if (!player) return;
        MediaItem& item = player->currentItem();
        if (keyPath == MediaItem::LoadedTimeRangesKey) {
            auto ranges = item.loadedTimeRanges();
            // The first range counts, by its length. With a total of 200 s, a first range of
            // 199.95 s starts playback and one of 199.8 s keeps waiting.
            const float loaded = static_cast<float>(ranges.empty() ? 0.0 : ranges.front().duration);
            const float total = static_cast<float>(totalTime());
            // An item whose length is not known yet (a download, a failed item) has not loaded.
            if (item.status() == MediaStatus::ReadyToPlay && total > 0.0f &&
                std::fabs(static_cast<double>(loaded) - static_cast<double>(total)) < TBAudioStreamPlayer::FullyLoadedTolerance) {
                playLoaded();
                removeObserver();
            }
        }
        // Runs for either key, so a failure that is already there when the observers are added is
        // caught by the load notification. Detaching afterwards keeps it to one message until
        // resume() registers again.
        if (player && item.status() == MediaStatus::Failed) {
            const std::string text = item.errorText().empty() ? TBAudioStreamPlayer::UnknownFailureText : item.errorText();
            engine::Debug::LogWarning("Something went wrong: " + text);
            BwSendNativeMessage(TBAudioStreamPlayer::ReceiverName, TBAudioStreamPlayer::FailureMessage, text.c_str());
            removeObserver();
        }
    }

    void play(const std::string& url) {
        removeObserver();
        player.reset();
        announced = false;
        player = std::make_unique<platform::MediaPlayer>(url);
        addObserver();
    }

    // Detaching is what holds a request that is still loading: otherwise the load notification
    // would start the paused player.
    void pause() {
        if (player) player->pause();
        removeObserver();
    }

    // A request that has begun plays on; one still loading waits for its item again.
    void resume() {
        if (player && announced) player->play();
        // For a begun, fully loaded item the immediate notification reaches playLoaded(), which
        // finds announced set and sends nothing, and the observers come off again.
        addObserver();
    }

    // Unlike pause(), this drops the player, so a later resume() has nothing to act on and both
    // times read 0.
    void stop() {
        if (player) player->pause();
        removeObserver();
        player.reset();
        announced = false;
    }

    double currentTime() const { return player ? player->currentTime() : 0.0; }
    double totalTime() const { return player ? player->currentItem().duration() : 0.0; }
    // A positive rate is not enough: a failed player counts as not playing whatever its rate.
    bool isPlaying() const { return player && player->rate() > 0.0f && player->status() != MediaStatus::Failed; }
};

// Built on first use and kept at one address, which the observer lambdas rely on since they
// capture this.
StreamPlayer& Native() {
    static StreamPlayer native;
    return native;
}

// Constructing a std::string from a null pointer is undefined, hence the test.
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

void SendArtwork(const std::string& url, const std::string& receiver) {
    auto item = platform::MusicLibrary::FindItem(platform::MusicLibrary::IdFromUrl(url));
    if (!item) return;
    std::vector<std::uint8_t> cover = platform::MusicLibrary::ReadCover(*item);
    if (cover.empty()) return;
    // The 2 x 2 size is a placeholder; the width and height sent below are read after the cover is
    // decoded.
    engine::Texture2D image(2, 2);
    if (!image.LoadImage(cover)) return;
    std::vector<std::uint8_t> jpeg = image.EncodeToJPG(TBAudioStreamPlayer::ArtworkJpegQuality);
    char size[64];
    std::snprintf(size, sizeof size, "%f %f", static_cast<double>(image.width()), static_cast<double>(image.height()));
    engine::Debug::Log(std::string("Artwork ") + size);
    // The limit applies to the JPEG before encoding. A picture of exactly 500000 bytes still goes
    // out, as 666668 Base64 characters.
    if (jpeg.empty() || jpeg.size() > static_cast<std::size_t>(TBAudioStreamPlayer::MaxArtworkBytes)) return;
    const std::string text = std::to_string(image.width()) + TBAudioStreamPlayer::ArtworkFieldSeparator +
                             std::to_string(image.height()) + TBAudioStreamPlayer::ArtworkFieldSeparator +
                             engine::Base64Encode(jpeg);
    BwSendNativeMessage(receiver.c_str(), TBAudioStreamPlayer::ArtworkMessage, text.c_str());
}

}  // namespace

extern "C" {
void _playAudio(const char* url) { Native().play(Text(url)); }
void _getAlbumArtByURL(const char* url, const char* gameObjectName) { SendArtwork(Text(url), Text(gameObjectName)); }
bool _getIsPodcast(const char* url) {
    auto item = platform::MusicLibrary::FindItem(platform::MusicLibrary::IdFromUrl(Text(url)));
    return item && item->podcast;
}
void _pauseCurrentAudio() { Native().pause(); }
void _resumeCurrentAudio() { Native().resume(); }
void _stopCurrentAudio() { Native().stop(); }
double _getCurrentTime() { return Native().currentTime(); }
double _getTotalTime() { return Native().totalTime(); }
bool _isPlaying() { return Native().isPlaying(); }
}

namespace TBAudioStreamPlayer {

bool IsPreparing() {
    const StreamPlayer& n = Native();
    return n.player && !n.announced && !n.observersDetached && n.player->status() != MediaStatus::Failed;
}

void ResetForTesting() {
    Native().stop();
    platform::MediaItem::HoldLoadingAt(std::nullopt);
}

}  // namespace TBAudioStreamPlayer
