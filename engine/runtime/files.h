// Whole files written and read safely: a folder opened once by descriptor, and every file in it
// reached by name from there.
//
//     engine::Folder store;
//     std::string error;
//     if (store.OpenChild(dataFolder, "store", /*create=*/true, error) != engine::FileStatus::Ok) LogError(error);
//     store.Replace("song.bin", bytes, error);             // all or nothing
//     std::vector<std::uint8_t> back;
//     if (store.Read("song.bin", back, kMaxSize, error) == engine::FileStatus::Ok) Use(back);
//
// Contract:
// - Names are one path component (no '/', not "." or ".."); anything else is refused.
// - Nothing in an opened folder is reached through a link: Read and Remove refuse a name that
//   is a link, OpenChild refuses a child folder that is one, and Replace swaps the name's own
//   entry (a link there is replaced, its target never written).
// - Replace writes a fresh temporary file in the same folder (a unique name, created
//   exclusively, so a file or link planted at any name is never opened), flushes it to the
//   disk and renames it over the name. On failure the old file is untouched and the temporary
//   file is gone.
// - Read takes regular files only, never blocks on a pipe or device, and refuses files larger
//   than the limit given. A file that shrinks while being read gives what was read.
// - ReadFile and ReplaceFile do the same for a whole path, following links in it as the
//   operating system does: for paths a caller chose, not for folders the game owns.
// - Errors are texts for the log; nothing here throws or logs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How reaching a file or folder went: Missing is only ever "no such name".
enum class FileStatus { Ok, Missing, Failed };

class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The folder at `path` (links in the path followed), made with its parents when `create`.
    // Missing only when it does not exist and `create` is false.
    FileStatus Open(const std::string& path, bool create, std::string& error);
    // The folder `name` inside `parent`, made when `create`; refused (Failed) when it is a
    // link or anything but a folder.
    FileStatus OpenChild(const Folder& parent, std::string_view name, bool create, std::string& error);
    // Opens `path` and then its child `name`: a folder inside another that must stay inside it.
    FileStatus OpenChild(const std::string& path, std::string_view name, bool create, std::string& error);
    bool IsOpen() const { return fd_ >= 0; }

    FileStatus Read(std::string_view name, std::vector<std::uint8_t>& bytes, std::uint64_t maxSize,
                    std::string& error) const;
    bool Replace(std::string_view name, std::span<const std::uint8_t> bytes, std::string& error) const;
    // True when `name` is a regular file of this folder (a link to one is not).
    bool IsRegularFile(std::string_view name) const;
    // Removes `name` when it is a regular file of this folder; false for anything else.
    bool RemoveRegularFile(std::string_view name, std::string& error) const;

private:
    int fd_ = -1;
};

FileStatus ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::uint64_t maxSize,
                    std::string& error);
bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace engine
