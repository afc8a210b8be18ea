/*
 * Decodes a sound slice by slice into an audio clip and plays that clip through the engine. Each
 * MediaItem enters itself in a shared list when built, and one frame hook steps the listed items.
 * Open prepares a decoder or starts a download, Step carries the item on until it completes or
 * fails, and observers hear of changes by key. MediaPlayer owns one item and one playback, and
 * joins the two when play is called.
 */
#include "platform/ios/media_player.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_decoder.h"
#include "engine/audio/audio_playback.h"
#include "engine/audio/sound_stream.h"
#include "engine/core/frame_hooks.h"
#include "engine/runtime/text.h"
#include "engine/web/www.h"
#include "platform/ios/music_library.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace platform {
namespace {

std::vector<MediaItem*>& Items() {
    static std::vector<MediaItem*> items;
    return items;
}

std::optional<double>& Hold() {
    static std::optional<double> hold;
    return hold;
}

// The hook is added with the first item and stays for the run; once the items are gone it walks an
// empty list.
void HookOnce() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    engine::AddFrameHook(engine::FramePhase::BeforeUpdate, [] {
        // A step may notify observers that stop a player: walk a copy, skipping the gone.
        std::vector<MediaItem*> items = Items();
        for (MediaItem* item : items)
            if (std::find(Items().begin(), Items().end(), item) != Items().end()) item->Step();
    });
}

bool StartsWith(const std::string& text, const char* prefix) { return engine::StartsWith(text, prefix); }

}  // namespace

// The limit counts from the start of the item, not per frame. What is already loaded stays loaded.
void MediaItem::HoldLoadingAt(std::optional<double> seconds) { Hold() = seconds; }

// Open may succeed or fail right here, before an observer can be added, so a caller has to look at
// status() after building the item.
MediaItem::MediaItem(std::string url) : url_(std::move(url)) {
    HookOnce();
    Items().push_back(this);
    Open();
}

// The list holds raw pointers, so an item must leave it before its memory goes.
MediaItem::~MediaItem() { Items().erase(std::remove(Items().begin(), Items().end(), this), Items().end()); }

void MediaItem::Open() {
    std::string path;
    if (StartsWith(url_, MusicLibrary::UrlScheme)) {
        const std::string id = MusicLibrary::IdFromUrl(url_);
        auto item = MusicLibrary::FindItem(id);
        if (!item) return Fail("No item of the music library has the id " + (id.empty() ? "\"\"" : id));
        path = item->path;
    } else if (StartsWith(url_, "file://")) {
        path = engine::WWW::UnEscapeURL(url_.substr(7));
    } else if (StartsWith(url_, "http://") || StartsWith(url_, "https://")) {
        // The status stays Unknown until Step finds the download done.
        download_ = std::make_shared<engine::WWW>(url_);
        return;
    } else {
        return Fail("The address " + url_ + " is not one the player can open");
    }
    // Only a regular file: a pipe or a device there must not stall the game.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return Fail("The file " + path + " cannot be read: it is no regular file");
    stream_ = std::make_unique<engine::SoundStream>();
    std::string why;
    if (!stream_->OpenFile(path, why)) return Fail("The file " + path + " cannot be read: " + why);
    Opened();
}

// The text is taken by value, as callers build it from the stream or download released here. The
// status is set before Notify, so observers already see Failed.
void MediaItem::Fail(std::string text) {
    error_ = std::move(text);
    status_ = MediaStatus::Failed;
    stream_.reset();
    download_.reset();
    Notify(StatusKey);
}

std::vector<TimeRange> MediaItem::loadedTimeRanges() const {
    if (loaded_ <= 0.0) return {};
    return {TimeRange{0.0, loaded_}};
}

int MediaItem::AddObserver(const std::string& keyPath, Observer observer, bool initial) {
    const int id = nextObserver_++;
    observers_[id] = Registration{keyPath, std::move(observer)};
    if (initial) {
        // Calling a copy keeps the callable alive even if its registration is erased while it
        // runs.
        Observer call = observers_[id].observer;
        call(keyPath);
    }
    return id;
}

void MediaItem::RemoveObserver(int id) { observers_.erase(id); }

// Ids are gathered first and looked up again before each call: an observer removed during the
// round is not called, and one added during it waits for the next notification.
void MediaItem::Notify(const std::string& keyPath) {
    std::vector<int> ids;
    for (const auto& [id, r] : observers_)
        if (r.keyPath == keyPath) ids.push_back(id);
    for (int id : ids) {
        auto it = observers_.find(id);
        if (it == observers_.end()) continue;
        Observer call = it->second.observer;  // the observer may remove itself
        call(keyPath);
    }
}

// Sends no notification itself: Step does so after a download, while Open runs inside the
// constructor, where nobody can listen yet.
void MediaItem::Opened() {
    duration_ = stream_->duration();
    opened_ = true;
    status_ = MediaStatus::ReadyToPlay;
    // With its length known the item's clip exists at once and fills as it loads, so what is
    // loaded can play.
    if (stream_->frames() > 0)
        clip_ = engine::AudioClip::CreateFromSamples(
            url_, std::vector<std::int16_t>(static_cast<std::size_t>(stream_->frames()) * static_cast<std::size_t>(stream_->channels())),
            stream_->channels(), stream_->frequency());
}

void MediaItem::Step() {
    if (status_ == MediaStatus::Failed || complete_) return;
    if (download_) {
        if (!download_->isDone()) return;
        if (!download_->error().empty()) return Fail("The download of " + url_ + " failed: " + download_->error());
        stream_ = std::make_unique<engine::SoundStream>();
        std::string why;
        // The bytes are copied out before the download that holds them is released.
        std::vector<std::uint8_t> bytes = download_->bytes();
        download_.reset();
        if (!stream_->OpenMemory(std::move(bytes), why)) return Fail("The download of " + url_ + " is no sound: " + why);
        Opened();
        Notify(StatusKey);
    }
    if (!opened_) return;
    const double rate = stream_->frequency();
    double target = loaded_ + SecondsPerFrame;
    if (Hold()) target = std::min(target, *Hold());
    // The count is taken from the total, so rounding does not add up over the frames. At 44100 Hz
    // the first step reads 176400 frames and the second brings the total to 352800. With a hold at
    // 6 seconds the second reads 88200, and later ones return here without notifying.
    const auto frames = static_cast<std::int64_t>(target * rate) - loadedFrames_;
    if (frames <= 0) return;
    std::vector<std::int16_t> block;
    const std::int64_t got = stream_->Read(frames, block);
    if (got < 0) return Fail("The sound of " + url_ + " cannot be decoded: " + stream_->error());
    if (clip_) {
        std::vector<float> values(block.size());
        for (std::size_t i = 0; i < block.size(); ++i) values[i] = engine::SampleToFloat(block[i]);
        // The write offset is the count before this block, so loadedFrames_ may only grow
        // afterwards.
        clip_->SetData(values, static_cast<int>(loadedFrames_));
    } else {
        pcm_.insert(pcm_.end(), block.begin(), block.end());
    }
    loadedFrames_ += got;
    loaded_ = static_cast<double>(loadedFrames_) / rate;
    // Reaching the announced length ends the item now, without a further step that reads nothing.
    // frames() of 0 means the length is unknown, and only a short read ends such an item.
    const bool allAnnounced = stream_->frames() > 0 && loadedFrames_ >= stream_->frames();
    if (got < frames || allAnnounced) {
        // The end. An item of unknown length is as long as what it held; one whose file held
        // less than its header said keeps its length, the rest silent.
        complete_ = true;
        // An item of unknown length gets its clip here at last; until then play() does nothing.
        if (!clip_) {
            clip_ = engine::AudioClip::CreateFromSamples(url_, std::move(pcm_), stream_->channels(), stream_->frequency());
            duration_ = loaded_;
        }
        // The loaded range now ends exactly at the duration, also when the file held less than it
        // announced.
        loaded_ = duration_;
        pcm_ = {};
        stream_.reset();
    }
    if (duration_ > 0.0) loaded_ = std::min(loaded_, duration_);
    Notify(LoadedTimeRangesKey);
}

// ---- the player ------------------------------------------------------------------------------

MediaPlayer::MediaPlayer(const std::string& url)
    : item_(std::make_unique<MediaItem>(url)), playback_(std::make_unique<engine::AudioPlayback>()) {}

// Defined here because unique_ptr needs the whole type of AudioPlayback to delete it, and the
// header only declares it.
MediaPlayer::~MediaPlayer() = default;

void MediaPlayer::play() {
    if (!item_->clip()) return;
    // The clip is handed over only when it differs, so play() after pause() leaves the playback's
    // clip alone.
    if (playback_->clip() != item_->clip()) playback_->set_clip(item_->clip());
    if (!playback_->isPlaying()) playback_->Play();
}

void MediaPlayer::pause() { playback_->Pause(); }

float MediaPlayer::rate() const { return playback_->isPlaying() ? 1.0f : 0.0f; }

double MediaPlayer::currentTime() const { return playback_->clip() ? static_cast<double>(playback_->time()) : 0.0; }

}  // namespace platform
