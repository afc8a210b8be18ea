// Decodes a sound file or an in-memory sound (WAV, FLAC, Ogg Vorbis, MP3 and the other
// formats libsndfile reads) to interleaved 16-bit samples.
//
// Bounded: a sound longer than `maxSeconds` fails, when its header says so before any sample
// memory is taken, else as soon as decoding passes the limit. The result's memory is taken
// once, for the length the header gives, and filled block by block, so the peak stays near
// the clip's own size (a sound of unknown length grows as it decodes). Not enough memory is
// an error like any other. A file path must name a regular file (opened without blocking).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct DecodedAudio {
    std::vector<std::int16_t> samples;  // interleaved, frames * channels values
    std::int64_t frames = 0;
    int channels = 0;
    int frequency = 0;
};

// Each returns false with a reason in `error` when the input is not a sound it can read or
// is past the limit; `out` holds nothing then.
bool DecodeSoundFile(const std::string& path, double maxSeconds, DecodedAudio& out, std::string& error);
bool DecodeSoundMemory(std::span<const std::uint8_t> bytes, double maxSeconds, DecodedAudio& out,
                       std::string& error);

// The conversion both ways between the stored 16-bit values and the floats callers see.
inline float SampleToFloat(std::int16_t v) { return static_cast<float>(v) * (1.0f / 32768.0f); }
std::int16_t FloatToSample(float v);

}  // namespace engine
