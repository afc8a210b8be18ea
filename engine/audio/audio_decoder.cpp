/*
 * Turns a sound file or a byte buffer into interleaved 16-bit samples through libsndfile. Each
 * entry point opens a sound handle, one over a file descriptor and the other over callbacks that
 * read a MemoryStream, passes it to ReadAll and then closes it. ReadAll turns memory exceptions
 * into error text and empties the result on failure, while ReadAllInto enforces the limit and
 * converts block by block. Whatever the handle reads from must outlive it.
 */
#include "engine/audio/audio_decoder.h"

#include "engine/runtime/regular_file.h"

#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

namespace engine {
namespace {

// Counted in frames, so the block buffer grows with the channels: 8192 values for stereo.
constexpr int kBlockFrames = 4096;
// Without a length in the header, the result starts this large (values) and grows.
constexpr std::size_t kUnknownLengthStart = std::size_t(1) << 20;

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
    // Seeking exactly to the end is allowed. A target outside the data leaves the position as it
    // was, which keeps it between 0 and the size.
    if (target < 0 || target > size) return -1;
    m->pos = target;
    return m->pos;
}

sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryStream*>(user);
    sf_count_t size = static_cast<sf_count_t>(m->bytes.size());
    // Near the end this gives a short count and at the end 0, which tells the library there is no
    // more data.
    sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - m->pos));
    if (n > 0) std::memcpy(ptr, m->bytes.data() + m->pos, static_cast<std::size_t>(n));
    m->pos += n;
    return n;
}

// The sound is opened for reading only; this fills the write slot of the callback table and
// accepts no bytes.
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryStream*>(user)->pos; }

// "20 minutes", "2.5 seconds".
std::string Duration(double seconds) {
    char text[48];
    if (seconds >= 60) std::snprintf(text, sizeof text, "%.4g minutes", seconds / 60.0);
    else std::snprintf(text, sizeof text, "%.4g seconds", seconds);
    return text;
}

bool ReadAllInto(SNDFILE* file, const SF_INFO& info, double maxSeconds, DecodedAudio& out, std::string& error) {
    if (info.channels < 1 || info.samplerate < 1) {
        error = "the sound has no channels or no sample rate";
        return false;
    }
    const std::size_t ch = static_cast<std::size_t>(info.channels);
    const double limitFrames = std::max(0.0, std::floor(maxSeconds * info.samplerate));
    // The limit is capped while still a double, so the cast cannot overflow and a frame count fits
    // an int. At 44100 Hz, 2.5 seconds allow 110250 frames.
    const std::int64_t maxFrames = static_cast<std::int64_t>(std::min(limitFrames, double(INT_MAX)));
    // A count of 0 or SF_COUNT_MAX is treated as no announced length; the check inside the loop
    // then enforces the limit alone.
    const bool known = info.frames > 0 && info.frames != SF_COUNT_MAX;
    if (known && info.frames > maxFrames) {
        error = "the sound says it is " + Duration(double(info.frames) / info.samplerate) +
                " long, past the limit of " + Duration(maxSeconds);
        return false;
    }
    out.channels = info.channels;
    out.frequency = info.samplerate;
    // The whole result at once when its length is known; only what the header announces.
    out.samples.reserve(known ? static_cast<std::size_t>(info.frames) * ch : kUnknownLengthStart);

    // Sources of 16 bits or fewer read exactly as 16-bit values; wider and lossy ones go
    // through floats, rounded and clipped to 16 bits. Either way a block at a time, copied
    // into the result.
    const int sub = info.format & SF_FORMAT_SUBMASK;
    const bool narrow = sub == SF_FORMAT_PCM_16 || sub == SF_FORMAT_PCM_S8 || sub == SF_FORMAT_PCM_U8;
    // One of the two buffers stays empty, as a sound is read through a single path.
    std::vector<std::int16_t> shorts(narrow ? kBlockFrames * ch : 0);
    std::vector<float> floats(narrow ? 0 : kBlockFrames * ch);
    for (;;) {
        sf_count_t got = narrow ? sf_readf_short(file, shorts.data(), kBlockFrames)
                                : sf_readf_float(file, floats.data(), kBlockFrames);
        if (got <= 0) break;
        const std::size_t values = static_cast<std::size_t>(got) * ch;
        // Checked before the block is added, so the result never grows past the limit, even when
        // the header announced less than the sound holds.
        if (static_cast<std::int64_t>((out.samples.size() + values) / ch) > maxFrames) {
            error = "the sound is longer than the limit of " + Duration(maxSeconds);
            return false;
        }
        if (narrow) {
            out.samples.insert(out.samples.end(), shorts.begin(), shorts.begin() + std::ptrdiff_t(values));
        } else {
            for (std::size_t i = 0; i < values; ++i) out.samples.push_back(FloatToSample(floats[i]));
        }
    }
    // The loop ends the same way on a read error as at the end of the sound; only the handle's
    // error state tells them apart.
    if (sf_error(file) != SF_ERR_NO_ERROR) {
        error = sf_strerror(file);
        return false;
    }
    out.frames = static_cast<std::int64_t>(out.samples.size() / ch);
    // Gives memory back only when over a quarter of the size is spare: 100,000 values in the
    // starting room of 1,048,576 are shrunk, while 1,000,000 are left, sparing a copy.
    if (out.samples.capacity() > out.samples.size() + out.samples.size() / 4) out.samples.shrink_to_fit();
    return true;
}

// Decodes into `out`, which holds nothing on failure; running out of memory is an error.
bool ReadAll(SNDFILE* file, const SF_INFO& info, double maxSeconds, DecodedAudio& out, std::string& error) {
    out = DecodedAudio{};
    bool ok = false;
    try {
        ok = ReadAllInto(file, info, maxSeconds, out, error);
    } catch (const std::bad_alloc&) {
        error = "not enough memory for the sound";
    } catch (const std::length_error&) {
        error = "not enough memory for the sound";
    }
    // Also releases the samples decoded before the failure.
    if (!ok) out = DecodedAudio{};
    return ok;
}

}  // namespace

std::int16_t FloatToSample(float v) {
    // NaN fails both range checks below and would reach lrintf, which has no meaningful integer
    // for it.
    if (!(v == v)) return 0;  // NaN
    float scaled = v * 32768.0f;
    // Full scale is 32768, one more than 16 bits can hold, so 1.0 becomes 32767 while -1.0 fits
    // exactly; 0.5 gives 16384.
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32768.0f) return -32768;
    return static_cast<std::int16_t>(std::lrintf(scaled));
}

bool DecodeSoundFile(const std::string& path, double maxSeconds, DecodedAudio& out, std::string& error) {
    RegularFileReader in;
    if (!in.Open(path, error)) return false;
    SF_INFO info{};
    // SF_FALSE keeps sf_close from closing the descriptor, which stays with the reader.
    SNDFILE* file = sf_open_fd(in.descriptor(), SFM_READ, &info, SF_FALSE);
    if (!file) {
        error = sf_strerror(nullptr);
        return false;
    }
    bool ok = ReadAll(file, info, maxSeconds, out, error);
    sf_close(file);
    return ok;
}

bool DecodeSoundMemory(std::span<const std::uint8_t> bytes, double maxSeconds, DecodedAudio& out,
                       std::string& error) {
    if (bytes.empty()) {
        error = "no data";
        return false;
    }
    MemoryStream stream{bytes, 0};
    SF_VIRTUAL_IO io{&MemLength, &MemSeek, &MemRead, &MemWrite, &MemTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &stream);
    if (!file) {
        // There is no handle to ask after a failed open; a null one makes the library describe
        // that last failure.
        error = sf_strerror(nullptr);
        return false;
    }
    bool ok = ReadAll(file, info, maxSeconds, out, error);
    sf_close(file);
    return ok;
}

}  // namespace engine
