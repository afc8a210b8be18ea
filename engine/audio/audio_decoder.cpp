#include "engine/audio/audio_decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

constexpr int kBlockFrames = 4096;
// The first reservation trusts the header's frame count only up to this many values; a
// longer sound grows past it as it is read.
constexpr std::int64_t kMaxReserve = std::int64_t{1} << 26;

struct MemoryStream {
    std::span<const std::uint8_t> bytes;
    sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryStream*>(user)->bytes.size()); }

sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryStream*>(user);
    sf_count_t size = static_cast<sf_count_t>(m->bytes.size());
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : size;
    sf_count_t target = base + offset;
    if (target < 0 || target > size) return -1;
    m->pos = target;
    return m->pos;
}

sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryStream*>(user);
    sf_count_t size = static_cast<sf_count_t>(m->bytes.size());
    sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - m->pos));
    if (n > 0) std::memcpy(ptr, m->bytes.data() + m->pos, static_cast<std::size_t>(n));
    m->pos += n;
    return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryStream*>(user)->pos; }

bool ReadAll(SNDFILE* file, const SF_INFO& info, DecodedAudio& out, std::string& error) {
    if (info.channels < 1 || info.samplerate < 1) {
        error = "the sound has no channels or no sample rate";
        return false;
    }
    out = DecodedAudio{};
    out.channels = info.channels;
    out.frequency = info.samplerate;
    const int ch = info.channels;
    // Room for the frames the header announces and one block of reading beyond them.
    if (info.frames > 0 && info.frames != SF_COUNT_MAX)
        out.samples.reserve(static_cast<std::size_t>(std::min<std::int64_t>((info.frames + kBlockFrames) * ch, kMaxReserve)));

    // Sources of 16 bits or fewer read straight into the result, exactly; wider and
    // lossy ones go through floats, rounded and clipped to 16 bits.
    const int sub = info.format & SF_FORMAT_SUBMASK;
    const bool narrow = sub == SF_FORMAT_PCM_16 || sub == SF_FORMAT_PCM_S8 || sub == SF_FORMAT_PCM_U8;
    std::vector<float> block(narrow ? 0 : static_cast<std::size_t>(kBlockFrames) * static_cast<std::size_t>(ch));
    for (;;) {
        std::size_t old = out.samples.size();
        out.samples.resize(old + static_cast<std::size_t>(kBlockFrames) * static_cast<std::size_t>(ch));
        std::int16_t* dst = out.samples.data() + old;
        sf_count_t got = narrow ? sf_readf_short(file, dst, kBlockFrames) : sf_readf_float(file, block.data(), kBlockFrames);
        if (got < 0) got = 0;
        std::size_t values = static_cast<std::size_t>(got) * static_cast<std::size_t>(ch);
        if (!narrow)
            for (std::size_t i = 0; i < values; ++i) dst[i] = FloatToSample(block[i]);
        out.samples.resize(old + values);
        if (got == 0) break;
        if (out.samples.size() / static_cast<std::size_t>(ch) > static_cast<std::size_t>(INT_MAX)) {
            error = "the sound is too long";
            return false;
        }
    }
    if (sf_error(file) != SF_ERR_NO_ERROR) {
        error = sf_strerror(file);
        return false;
    }
    out.frames = static_cast<std::int64_t>(out.samples.size() / static_cast<std::size_t>(ch));
    if (out.samples.capacity() > out.samples.size() + out.samples.size() / 4) out.samples.shrink_to_fit();
    return true;
}

}  // namespace

std::int16_t FloatToSample(float v) {
    if (!(v == v)) return 0;  // NaN
    float scaled = v * 32768.0f;
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32768.0f) return -32768;
    return static_cast<std::int16_t>(std::lrintf(scaled));
}

bool DecodeSoundFile(const std::string& path, DecodedAudio& out, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = sf_strerror(nullptr);
        return false;
    }
    bool ok = ReadAll(file, info, out, error);
    sf_close(file);
    return ok;
}

bool DecodeSoundMemory(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    if (bytes.empty()) {
        error = "no data";
        return false;
    }
    MemoryStream stream{bytes, 0};
    SF_VIRTUAL_IO io{&MemLength, &MemSeek, &MemRead, &MemWrite, &MemTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &stream);
    if (!file) {
        error = sf_strerror(nullptr);
        return false;
    }
    bool ok = ReadAll(file, info, out, error);
    sf_close(file);
    return ok;
}

}  // namespace engine
