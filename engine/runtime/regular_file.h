// Files of this machine that come from outside (a path on the command line, a file:// URL)
// read and written so that the path cannot stall or steer the game: only regular files count.
//
//     engine::RegularFileReader in;
//     if (!in.Open(path, error)) return fail(error);          // never blocks
//     std::string text;
//     if (!engine::ReadRegularFile(path, 64 << 20, text, error)) return fail(error);
//     if (!engine::ReplaceRegularFile("shot.png", bytes, error)) return fail(error);
//
// Rules:
//   - Opening for reading is non-blocking: a FIFO without a writer, a device, a socket or a
//     folder fails at once, before a byte is read, with an error naming what the path is.
//     A link is followed to what it names, which must be a regular file.
//   - A read has a byte limit; a file past it fails without the rest being read.
//   - ReplaceRegularFile writes through a new, exclusively created temporary file beside the
//     target and renames it over the target: a reader sees the old file or the new one, and
//     only the named path changes. The target must be missing or a regular file; a link, a
//     folder or a special file there is an error, and nothing is written.
//   - OpenRegularFileForWriting truncates an existing regular file or creates one; anything
//     else at the path fails at once and stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

namespace engine {

class RegularFileReader {
public:
    RegularFileReader() = default;
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    bool Open(const std::string& path, std::string& error);
    bool isOpen() const { return fd_ >= 0; }
    // For libraries that read a descriptor themselves; it stays ours.
    int descriptor() const { return fd_; }
    // The file's size when it was opened.
    std::int64_t size() const { return size_; }
    // Reads up to `count` bytes: the number read, 0 at the end, -1 (with `error`) on failure.
    std::int64_t Read(void* into, std::size_t count, std::string& error);
    void Close();

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
    std::string path_;
};

// Reads all of a regular file of at most `maxBytes` into `out`. `keepGoing`, when given, is
// asked before each block; false stops the read with an error. On failure `out` is empty.
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error,
                     const std::function<bool()>& keepGoing = {});

// Empty when `path` may be replaced (missing, or a regular file that is not a link); else what
// is there instead, as an error text naming the path.
std::string CheckReplaceable(const std::string& path);
bool ReplaceRegularFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);

// A stdio stream writing `path` from its start, or null (with `error`).
std::FILE* OpenRegularFileForWriting(const std::string& path, std::string& error);

}  // namespace engine
