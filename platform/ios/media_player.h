// The phone's media player, on the desktop: one item per URL, loaded a few seconds of audio per
// frame while the game runs, observed by key ("loadedTimeRanges", "status"), and played
// through the engine's mixer once its owner says play.
//
//     platform::MediaPlayer player("music-library://item?id=123");
//     int id = player.currentItem().AddObserver("loadedTimeRanges", [&](const std::string& key) {
//         ... player.currentItem().loadedTimeRanges() ...
//     }, /*initial=*/true);
//     player.play();   // plays what is loaded; callers wait for the whole item
//
// URLs: a music-folder item by its id (platform/ios/music_library.h), file://PATH, or
// http(s):// through the engine's web requests. The item fails (status Failed, with a text)
// for an unknown id, a file that cannot be read or decoded, and an HTTP error. A library or
// file item knows its duration at once, from the file's header; a web item once downloaded.
//
// Notifications run on the main thread: "status" when the status changes, "loadedTimeRanges"
// when more is loaded; an observer added with `initial` is called once inside AddObserver.
// Observers may add and remove observers while notified.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioPlayback;
class SoundStream;
class WWW;
}  // namespace engine

namespace platform {

enum class MediaStatus { Unknown = 0, ReadyToPlay = 1, Failed = 2 };

struct TimeRange {
    double start = 0.0;
    double duration = 0.0;
};

class MediaItem {
public:
    static constexpr const char* LoadedTimeRangesKey = "loadedTimeRanges";
    static constexpr const char* StatusKey = "status";
    // Audio decoded per frame, in seconds of the item.
    static constexpr double SecondsPerFrame = 4.0;

    explicit MediaItem(std::string url);
    ~MediaItem();
    MediaItem(const MediaItem&) = delete;
    MediaItem& operator=(const MediaItem&) = delete;

    const std::string& url() const { return url_; }
    MediaStatus status() const { return status_; }
    // Why the item failed ("" otherwise).
    const std::string& errorText() const { return error_; }
    // One range from 0 once anything is loaded; none before.
    std::vector<TimeRange> loadedTimeRanges() const;
    // Seconds; 0 while unknown.
    double duration() const { return duration_; }
    bool fullyLoaded() const { return complete_; }

    using Observer = std::function<void(const std::string& keyPath)>;
    int AddObserver(const std::string& keyPath, Observer observer, bool initial);
    void RemoveObserver(int id);
    int observerCount() const { return static_cast<int>(observers_.size()); }

    // The item's sound: filling as it loads when its length is known, else once loaded.
    const std::shared_ptr<engine::AudioClip>& clip() const { return clip_; }

    // One frame's loading (the player loop calls it for every item).
    void Step();

    // Tests: loading stops at this many seconds of every item until cleared.
    static void HoldLoadingAt(std::optional<double> seconds);

private:
    void Fail(std::string text);
    void Notify(const std::string& keyPath);
    void Open();
    void Opened();

    std::string url_;
    MediaStatus status_ = MediaStatus::Unknown;
    std::string error_;
    double duration_ = 0.0;
    double loaded_ = 0.0;
    std::int64_t loadedFrames_ = 0;
    bool complete_ = false;
    bool opened_ = false;
    std::shared_ptr<engine::WWW> download_;
    std::unique_ptr<engine::SoundStream> stream_;
    std::vector<std::int16_t> pcm_;
    std::shared_ptr<engine::AudioClip> clip_;
    struct Registration {
        std::string keyPath;
        Observer observer;
    };
    std::map<int, Registration> observers_;
    int nextObserver_ = 1;
};

class MediaPlayer {
public:
    explicit MediaPlayer(const std::string& url);
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    MediaItem& currentItem() { return *item_; }
    const MediaItem& currentItem() const { return *item_; }
    // Plays what is loaded, from where it stands; nothing while nothing is loaded.
    void play();
    void pause();
    // 1 while playing, 0 otherwise.
    float rate() const;
    MediaStatus status() const { return item_->status(); }
    // Seconds into the item.
    double currentTime() const;

private:
    std::unique_ptr<MediaItem> item_;
    std::unique_ptr<engine::AudioPlayback> playback_;
};

}  // namespace platform
