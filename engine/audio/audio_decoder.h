// Decodes a sound file or an in-memory sound (WAV, FLAC, Ogg Vorbis, MP3 and the other
// formats libsndfile reads) to interleaved 16-bit samples, reading in small blocks so that
// the peak memory stays close to the size of the result.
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

// Each returns false with a reason in `error` when the input is not a sound it can read.
bool DecodeSoundFile(const std::string& path, DecodedAudio& out, std::string& error);
bool DecodeSoundMemory(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);

// The conversion both ways between the stored 16-bit values and the floats callers see.
inline float SampleToFloat(std::int16_t v) { return static_cast<float>(v) * (1.0f / 32768.0f); }
std::int16_t FloatToSample(float v);

}  // namespace engine
