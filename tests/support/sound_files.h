// Sound files written by tests with libsndfile, so that every sample value is known.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bwtest {

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Writes interleaved 16-bit samples; `format` is a libsndfile format such as
// SF_FORMAT_WAV | SF_FORMAT_PCM_16 or SF_FORMAT_FLAC | SF_FORMAT_PCM_16.
void WriteSound(const std::string& path, int format, int channels, int frequency,
                const std::vector<std::int16_t>& samples);
void WriteSoundFloat(const std::string& path, int format, int channels, int frequency,
                     const std::vector<float>& samples);
std::vector<std::uint8_t> ReadBytes(const std::string& path);
// Replaces the file with these bytes.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Deterministic 16-bit test signal: value i of the interleaved data.
std::int16_t TestSample(std::size_t i);
std::vector<std::int16_t> TestSamples(std::size_t count);

}  // namespace bwtest
