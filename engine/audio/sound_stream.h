// SoundStream: a sound file or an in-memory sound read a block at a time as 16-bit samples,
// for callers that decode a little per frame (a stream that loads while the game runs) or
// want only the header (a clip whose samples wait for its first play).
//
//     engine::SoundStream s;
//     if (!s.OpenFile(path, error)) ...;
//     s.frames(); s.channels(); s.frequency();     // from the header
//     std::vector<std::int16_t> pcm;
//     while (s.Read(44100, pcm) > 0) {}             // appends; 0 at the end, -1 on an error
//
// Sources of 16 bits or fewer are read exactly; wider and lossy ones are rounded and clipped
// to 16 bits. Reading past the header's frame count is allowed (the header may be short).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class SoundStream {
public:
    SoundStream();
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    bool OpenFile(const std::string& path, std::string& error);
    // The stream keeps its own copy of the bytes.
    bool OpenMemory(std::vector<std::uint8_t> bytes, std::string& error);
    void Close();
    bool isOpen() const;

    // Frames the header announces (-1 when it does not say).
    std::int64_t frames() const { return frames_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Seconds the header announces (0 when unknown).
    double duration() const;

    // Appends up to maxFrames frames to `out` (interleaved); returns the frames read, 0 at the
    // end, -1 on a decoding error (error() says which).
    std::int64_t Read(std::int64_t maxFrames, std::vector<std::int16_t>& out);
    const std::string& error() const { return error_; }

private:
    struct Impl;
    bool Opened(std::string& error);

    std::unique_ptr<Impl> impl_;
    std::int64_t frames_ = -1;
    int channels_ = 0;
    int frequency_ = 0;
    std::string error_;
};

}  // namespace engine
