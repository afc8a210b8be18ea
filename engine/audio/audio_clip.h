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

private:
    static std::shared_ptr<AudioClip> FromDecoded(std::string name, DecodedAudio&& decoded);

    int channels_ = 1;
    int frequency_ = 44100;
    std::int64_t frames_ = 0;
    std::vector<std::int16_t> pcm16_;
    std::vector<float> pcmFloat_;
};

}  // namespace engine
