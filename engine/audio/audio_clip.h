// A piece of sound: decoded from a file or a download, or made from samples in code. Clips
// are assets (Resources::Load<AudioClip>("sounds/click") finds resources/sounds/click.wav,
// .ogg, .flac, .mp3 or .aiff), held by std::shared_ptr, not scene objects.
// Decoded sounds are kept as 16-bit samples (a three-minute stereo song takes about 32 MB,
// not the 64 MB of floats); clips made by Create keep floats, so what SetData writes
// GetData reads back exactly.
#pragma once

#include "engine/resources/asset.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct DecodedAudio;

// Where a clip's samples are: Loaded for every clip but one opened with OpenFile, which stays
// Unloaded until its first use and then is Loaded or, when the file no longer decodes, Failed
// (it then plays silence for its announced length).
enum class AudioDataLoadState { Unloaded, Loaded, Failed };

class AudioClip : public Asset {
    struct Passkey {};

public:
    // An all-zero clip of `lengthSamples` frames; fill it with SetData.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);
    // Decodes a sound file (WAV, FLAC, Ogg Vorbis, MP3). On failure: null, the reason logged
    // and, when `error` is given, stored there. The clip is named after the file. A sound
    // longer than maxDecodeSeconds() fails (before its samples take memory when its header
    // tells its length); so does a path that is not a regular file, and running out of memory.
    static std::shared_ptr<AudioClip> LoadFromFile(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<AudioClip> LoadFromMemory(std::string name, std::span<const std::uint8_t> bytes,
                                                     std::string* error = nullptr);
    // A clip of a sound file whose samples are decoded on first use (playing, GetData or
    // LoadAudioData); its length, channels and frequency come from the file's header at once.
    // Null, with the reason, when the header does not read.
    static std::shared_ptr<AudioClip> OpenFile(const std::string& path, std::string* error = nullptr);
    // A clip over 16-bit interleaved samples decoded elsewhere.
    static std::shared_ptr<AudioClip> CreateFromSamples(std::string name, std::vector<std::int16_t> samples,
                                                        int channels, int frequency);

    // The clip at a resource path (without extension); null when there is none, and null
    // with the reason logged when the file is not a sound.
    static std::shared_ptr<AudioClip> LoadResource(std::string_view path);
    static constexpr std::array<std::string_view, 6> kExtensions = {".wav", ".ogg", ".flac", ".mp3", ".aiff", ".aif"};

    // The longest sound that decodes, a setting: 20 minutes unless set.
    static constexpr double kDefaultMaxDecodeSeconds = 20 * 60;
    static double maxDecodeSeconds();
    static void set_maxDecodeSeconds(double seconds);

    AudioClip(Passkey, std::string name, int channels, int frequency);
    // Length in sample frames (samples per channel).
    int samples() const { return static_cast<int>(frames_); }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Length in seconds.
    float length() const;

    // Fills `data` with interleaved samples starting at frame `offsetSamples`; frames
    // outside the clip read as zeros. Returns false (data untouched) on a negative offset.
    bool GetData(std::span<float> data, int offsetSamples) const;
    // Writes interleaved samples from frame `offsetSamples`; values past the end are dropped.
    bool SetData(std::span<const float> data, int offsetSamples);

    // The same read as GetData for a whole number of frames, as the mixer uses it.
    void ReadFrames(std::int64_t frame, int count, float* out) const;
    // Bytes held by the sample data.
    std::size_t memoryBytes() const;

    AudioDataLoadState loadState() const { return loadState_; }
    // Decodes the samples of a clip opened with OpenFile now; true when they are loaded.
    bool LoadAudioData() const;

private:
    static std::shared_ptr<AudioClip> FromDecoded(std::string name, DecodedAudio&& decoded);

    int channels_ = 1;
    int frequency_ = 44100;
    std::int64_t frames_ = 0;
    // Filled on first use for a clip opened with OpenFile.
    mutable std::vector<std::int16_t> pcm16_;
    std::vector<float> pcmFloat_;
    mutable AudioDataLoadState loadState_ = AudioDataLoadState::Loaded;
    std::string deferredPath_;
};

}  // namespace engine
