// Feeds arbitrary bytes to the sound decoder, from memory through libsndfile's virtual I/O,
// under a short length limit. A sound that decodes must stay within the limit and hold whole
// frames; one that fails must keep nothing.
#include "engine/audio/audio_decoder.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

constexpr double kMaxSeconds = 2.0;

}  // namespace

// The system's sound libraries leave memory behind on some broken streams (libsndfile's Ogg
// Vorbis reader does for cut headers); none of that memory is ours, so their allocations are
// passed over by the leak checker. Our own code allocates nothing from inside them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libsndfile.so\nleak:libvorbis.so\nleak:libvorbisenc.so\nleak:libogg.so\nleak:libFLAC.so\n"
           "leak:libopus.so\nleak:libmpg123.so\nleak:libmp3lame.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::DecodedAudio out;
    std::string error;
    if (!engine::DecodeSoundMemory(std::span<const std::uint8_t>(data, size), kMaxSeconds, out, error)) {
        Check(!error.empty());
        Check(out.samples.empty() && out.samples.capacity() == 0);
        return 0;
    }
    Check(out.channels >= 1 && out.frequency >= 1);
    Check(out.samples.size() == std::size_t(out.frames) * std::size_t(out.channels));
    Check(double(out.frames) <= std::floor(kMaxSeconds * out.frequency));
    return 0;
}
