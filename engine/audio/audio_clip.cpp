/*
 * Builds, loads, reads and edits sound clips held in memory as interleaved samples. A clip keeps
 * 16-bit values when it was decoded or built from such samples, and floats when Create made it;
 * reads and writes pick the store by whether the 16-bit one is empty. OpenFile reads only the
 * header and leaves the clip Unloaded, until LoadAudioData decodes the file and settles the state
 * on Loaded or Failed. ReadFrames does the bounds work for GetData, and both it and SetData start
 * that decoding when it is still due.
 */
#include "engine/audio/audio_clip.h"

#include "engine/audio/audio_decoder.h"
#include "engine/audio/sound_stream.h"
#include "engine/log/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime/errors.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace engine {
namespace {

// Lets Resources::Load(path) find clips by path alone, after text assets.
const bool kRegistered = [] {
    Resources::RegisterLoader([](std::string_view path) -> std::shared_ptr<Asset> {
        return Resources::Load<AudioClip>(path);
    });
    return true;
}();

double g_maxDecodeSeconds = AudioClip::kDefaultMaxDecodeSeconds;

}  // namespace

double AudioClip::maxDecodeSeconds() { return g_maxDecodeSeconds; }
// A negative limit becomes 0, under which a sound of even one frame is refused. Clips already
// decoded are not affected, but an Unloaded one is held to the limit in force when it decodes.
void AudioClip::set_maxDecodeSeconds(double seconds) { g_maxDecodeSeconds = std::max(0.0, seconds); }

AudioClip::AudioClip(Passkey, std::string name, int channels, int frequency)
    : Asset(std::move(name)), channels_(channels), frequency_(frequency) {}

std::shared_ptr<AudioClip> AudioClip::LoadResource(std::string_view path) {
    (void)kRegistered;
    auto file = Resources::FindFile(path, std::span<const std::string_view>(kExtensions));
    if (!file) return nullptr;
    auto clip = LoadFromFile(*file);
    // LoadFromFile has named the clip after the file it was given; this names it after the
    // resource path instead, so "sounds/click" gives "click".
    if (clip) clip->set_name(std::filesystem::path(std::string(path)).filename().string());
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    if (lengthSamples < 0) throw ArgumentOutOfRangeError("AudioClip.Create: lengthSamples is negative");
    if (channels < 1) throw ArgumentOutOfRangeError("AudioClip.Create: channels must be at least 1");
    if (frequency < 1) throw ArgumentOutOfRangeError("AudioClip.Create: frequency must be at least 1");
    auto clip = std::make_shared<AudioClip>(Passkey{}, std::move(name), channels, frequency);
    clip->frames_ = lengthSamples;
    // Both factors are widened before multiplying: 1,500,000,000 frames of 2 channels overflow an
    // int but fit a 64-bit size.
    clip->pcmFloat_.assign(static_cast<std::size_t>(lengthSamples) * static_cast<std::size_t>(channels), 0.0f);
    return clip;
}

// Takes over the decoded samples without copying them. They must number frames * channels, because
// ReadFrames indexes by those counts and does not check the vector's size.
std::shared_ptr<AudioClip> AudioClip::FromDecoded(std::string name, DecodedAudio&& decoded) {
    auto clip = std::make_shared<AudioClip>(Passkey{}, std::move(name), decoded.channels, decoded.frequency);
    clip->frames_ = decoded.frames;
    clip->pcm16_ = std::move(decoded.samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromFile(const std::string& path, std::string* error) {
    DecodedAudio decoded;
    std::string why;
    if (!DecodeSoundFile(path, g_maxDecodeSeconds, decoded, why)) {
        Debug::LogError("AudioClip: cannot decode " + path + ": " + why);
        if (error) *error = why;
        return nullptr;
    }
    return FromDecoded(std::filesystem::path(path).stem().string(), std::move(decoded));
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(std::string name, std::span<const std::uint8_t> bytes,
                                                     std::string* error) {
    DecodedAudio decoded;
    std::string why;
    if (!DecodeSoundMemory(bytes, g_maxDecodeSeconds, decoded, why)) {
        Debug::LogError("AudioClip: cannot decode \"" + name + "\": " + why);
        if (error) *error = why;
        return nullptr;
    }
    return FromDecoded(std::move(name), std::move(decoded));
}

std::shared_ptr<AudioClip> AudioClip::OpenFile(const std::string& path, std::string* error) {
    SoundStream header;
    std::string why;
    if (!header.OpenFile(path, why) || header.frames() < 0 ||
        static_cast<double>(header.frames()) > g_maxDecodeSeconds * header.frequency()) {
        // An empty reason here means the header was read but its length was refused. At 44100 Hz
        // the default limit of 1200 seconds allows 52,920,000 frames.
        if (why.empty())
            why = header.frames() < 0 ? "the header gives no length" : "it is longer than the decode limit";
        Debug::LogError("AudioClip: cannot open " + path + ": " + why);
        if (error) *error = why;
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(Passkey{}, std::filesystem::path(path).stem().string(), header.channels(),
                                            header.frequency());
    clip->frames_ = header.frames();
    clip->deferredPath_ = path;
    // The field starts as Loaded, which would send reads to sample stores that are still empty.
    clip->loadState_ = AudioDataLoadState::Unloaded;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::CreateFromSamples(std::string name, std::vector<std::int16_t> samples,
                                                        int channels, int frequency) {
    DecodedAudio decoded;
    decoded.channels = std::max(channels, 1);
    decoded.frequency = std::max(frequency, 1);
    // The division rounds down and the resize drops an incomplete last frame: 7 values in 2
    // channels give 3 frames and keep 6 values.
    decoded.frames = static_cast<std::int64_t>(samples.size() / static_cast<std::size_t>(decoded.channels));
    samples.resize(static_cast<std::size_t>(decoded.frames) * static_cast<std::size_t>(decoded.channels));
    decoded.samples = std::move(samples);
    return FromDecoded(std::move(name), std::move(decoded));
}

bool AudioClip::LoadAudioData() const {
    // Failed is final: a file that does not decode is tried and logged once, not again at each
    // read.
    if (loadState_ != AudioDataLoadState::Unloaded) return loadState_ == AudioDataLoadState::Loaded;
    DecodedAudio decoded;
    std::string why;
    // The channel count must match the header's, since callers have already sized their buffers by
    // it.
    if (!DecodeSoundFile(deferredPath_, g_maxDecodeSeconds, decoded, why) || decoded.channels != channels_) {
        Debug::LogError("AudioClip: cannot decode " + deferredPath_ + ": " +
                        (why.empty() ? std::string("its channels changed") : why));
        loadState_ = AudioDataLoadState::Failed;
        return false;
    }
    // The header's length stays: what the file holds beyond it is cut, what it lacks is silence.
    decoded.samples.resize(static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_));
    pcm16_ = std::move(decoded.samples);
    loadState_ = AudioDataLoadState::Loaded;
    return true;
}

float AudioClip::length() const {
    // Divides as doubles because a float holds every whole number only up to 16,777,216, about 380
    // seconds of frames at 44100 Hz.
    return frequency_ > 0 ? static_cast<float>(static_cast<double>(frames_) / frequency_) : 0.0f;
}

// Splits the request into silence before the clip, frames inside it and silence after it, so `out`
// gets count * channels values. In a clip of 10 frames, frame -2 and count 5 give first 0, last 3
// and lead 2: two silent frames, then frames 0 to 2. From frame 8 the same count copies two frames
// and the final fill silences three.
void AudioClip::ReadFrames(std::int64_t frame, int count, float* out) const {
    if (count <= 0) return;
    if (loadState_ == AudioDataLoadState::Unloaded) LoadAudioData();
    const std::size_t ch = static_cast<std::size_t>(channels_);
    std::int64_t first = std::max<std::int64_t>(frame, 0);
    std::int64_t last = std::min<std::int64_t>(frame + count, frames_);
    // The cap matters when the request ends before the clip starts: frame -10 with count 5 would
    // otherwise silence 10 frames in a buffer of 5.
    std::size_t lead = static_cast<std::size_t>(std::min<std::int64_t>(first - frame, count));
    std::fill(out, out + lead * ch, 0.0f);
    std::size_t done = lead;
    if (last > first) {
        std::size_t n = static_cast<std::size_t>(last - first) * ch;
        std::size_t at = static_cast<std::size_t>(first) * ch;
        float* dst = out + lead * ch;
        // This must be tested before the stores: a Failed clip still has its announced length but
        // no samples in either of them.
        if (loadState_ == AudioDataLoadState::Failed) {
            std::fill(dst, dst + n, 0.0f);
        } else if (!pcm16_.empty()) {
            const std::int16_t* src = pcm16_.data() + at;
            for (std::size_t i = 0; i < n; ++i) dst[i] = SampleToFloat(src[i]);
        } else {
            std::copy(pcmFloat_.begin() + static_cast<std::ptrdiff_t>(at),
                      pcmFloat_.begin() + static_cast<std::ptrdiff_t>(at + n), dst);
        }
        done += static_cast<std::size_t>(last - first);
    }
    std::fill(out + done * ch, out + static_cast<std::size_t>(count) * ch, 0.0f);
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
    if (offsetSamples < 0) return false;
    const std::size_t ch = static_cast<std::size_t>(channels_);
    std::size_t whole = data.size() / ch;
    ReadFrames(offsetSamples, static_cast<int>(std::min<std::size_t>(whole, INT32_MAX)), data.data());
    // A trailing partial frame: the values it would hold, or zeros past the end.
    std::size_t rest = data.size() - whole * ch;
    if (rest > 0) {
        // ReadFrames writes whole frames only, so the partial one goes through a temporary. For 5
        // values of a stereo clip, two frames are read directly and the fifth value is the first
        // of frame three.
        std::vector<float> frame(ch);
        ReadFrames(static_cast<std::int64_t>(offsetSamples) + static_cast<std::int64_t>(whole), 1, frame.data());
        std::copy(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(rest), data.data() + whole * ch);
    }
    return true;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    if (offsetSamples < 0) return false;
    // Decoding comes first because a later decode would replace the samples and lose what was
    // written. A Failed clip has no store to write to.
    if (!LoadAudioData()) return false;
    const std::size_t ch = static_cast<std::size_t>(channels_);
    std::size_t at = static_cast<std::size_t>(offsetSamples) * ch;
    std::size_t total = static_cast<std::size_t>(frames_) * ch;
    // This also ends the call for a clip of zero frames, so below it an empty 16-bit store can
    // only mean a float clip.
    if (at >= total) return true;
    std::size_t n = std::min(data.size(), total - at);
    if (!pcm16_.empty()) {
        // Values are rounded and clipped to 16 bits, so 1.0 is stored as 32767 and reads back
        // slightly below 1.
        for (std::size_t i = 0; i < n; ++i) pcm16_[at + i] = FloatToSample(data[i]);
    } else {
        std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n), pcmFloat_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return true;
}

std::size_t AudioClip::memoryBytes() const {
    // Counts capacity rather than size, so reserved but unused room is included; an Unloaded clip
    // gives 0.
    return pcm16_.capacity() * sizeof(std::int16_t) + pcmFloat_.capacity() * sizeof(float);
}

}  // namespace engine
