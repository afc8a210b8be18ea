/*
 * Gives tests scratch folders, raw file access and sound files with predictable contents.
 * TestSamples builds a repeatable signal, and the WriteSound functions store such interleaved data
 * through libsndfile, throwing when a file cannot be opened or is written short. ReadBytes and
 * WriteBytes bypass libsndfile and report no errors.
 */
#include "support/sound_files.h"

#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace bwtest {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at once, and the counter separates folders
    // within one process.
    path_ = std::filesystem::temp_directory_path() /
            ("bw_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // A process id can be reused, so leftovers from an earlier run are cleared first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void WriteSound(const std::string& path, int format, int channels, int frequency,
                const std::vector<std::int16_t>& samples) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = frequency;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    // A frame is one sample per channel: 6 samples in stereo make 3 frames, and a seventh would be
    // dropped. channels must not be 0.
    sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
    sf_count_t wrote = sf_writef_short(f, samples.data(), frames);
    // Closed before the check so that the handle is released even when the throw follows.
    sf_close(f);
    if (wrote != frames) throw std::runtime_error("short write to " + path);
}

void WriteSoundFloat(const std::string& path, int format, int channels, int frequency,
                     const std::vector<float>& samples) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = frequency;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
    // By default libsndfile takes floats from -1.0 to 1.0 as full scale when the format stores
    // integers.
    sf_count_t wrote = sf_writef_float(f, samples.data(), frames);
    sf_close(f);
    if (wrote != frames) throw std::runtime_error("short write to " + path);
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    // A file that cannot be opened gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::int16_t TestSample(std::size_t i) {
    // Covers both extremes, zero, and values of every size in between.
    static const std::int16_t fixed[] = {0, 1, -1, 32767, -32768, 12345, -12345, 256};
    if (i < std::size(fixed)) return fixed[i];
    // For i = 8, 8 * 7919 + 13 = 63365, and less 32768 that is 30597. The remainder keeps the
    // result within 16 bits.
    return static_cast<std::int16_t>(static_cast<std::int32_t>((i * 7919u + 13u) % 65536u) - 32768);
}

std::vector<std::int16_t> TestSamples(std::size_t count) {
    std::vector<std::int16_t> v(count);
    for (std::size_t i = 0; i < count; ++i) v[i] = TestSample(i);
    return v;
}

}  // namespace bwtest
