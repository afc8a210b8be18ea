/*
 * Reads and replaces whole files through POSIX descriptors. A folder object owns one directory
 * descriptor, and later operations resolve a checked name relative to it, so they keep reaching
 * the same directory even if its path is renamed. Both read routes end in one shared routine that
 * inspects the opened descriptor, and both write routes end in one that fills a temporary file and
 * renames it. Failures come back as a status or false with a text, which is built from errno.
 */
#include "engine/runtime/files.h"

#include "engine/runtime/guid.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Longest part of the target's name kept in a temporary name: the rest of it (a dot, 16
// random hex digits and ".tmp") must still fit the usual 255-byte limit.
constexpr std::size_t kTempNameKeep = 200;
// Fresh names tried when one is already taken (by a file or a link someone planted).
constexpr int kTempAttempts = 16;

std::string LastError() { return std::strerror(errno); }

// A slash would let a name leave the folder, and an embedded zero byte would cut it short once
// passed as a C string, so the name checked would differ from the name opened.
bool ValidName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

void CloseQuietly(int fd) {
    if (fd >= 0) ::close(fd);
}

// Reads an opened descriptor whole, when it is a regular file no larger than the limit.
FileStatus ReadOpened(int fd, std::vector<std::uint8_t>& bytes, std::uint64_t maxSize, std::string& error) {
    // The checks use the open descriptor rather than the name, so they describe the very file that
    // is read below.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = LastError();
        return FileStatus::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
        return FileStatus::Failed;
    }
    // A file of exactly maxSize bytes passes. The check comes before the resize, so the limit also
    // bounds the allocation.
    if (static_cast<std::uint64_t>(st.st_size) > maxSize) {
        error = "file too large";
        return FileStatus::Failed;
    }
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // One read may return fewer bytes than asked, so the loop continues from done. If the size was
    // 10 but the file now ends after 6, the next read returns 0 and the buffer is trimmed to 6.
    // Bytes appended after the size was taken are not read.
    while (done < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = LastError();
            bytes.clear();
            return FileStatus::Failed;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return FileStatus::Ok;
}

// Continues after partial writes and retries interrupted ones. On false, errno still holds the
// reason, for the caller to turn into text.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    const std::uint8_t* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The longest result is 222 bytes: a dot, 200 of the name, a dot, 16 hex digits and 4 for the
// suffix.
std::string TempName(std::string_view name) {
    static const char* hex = "0123456789abcdef";
    const Guid random = Guid::NewGuid();
    std::string out = "." + std::string(name.substr(0, kTempNameKeep)) + ".";
    // Each byte gives two digits, high half first: 0xA3 becomes "a3".
    for (std::size_t i = 0; i < 8; ++i) {
        out += hex[random.bytes[i] >> 4];
        out += hex[random.bytes[i] & 0x0F];
    }
    return out + ".tmp";
}

bool ReplaceIn(int dir, std::string_view name, std::span<const std::uint8_t> bytes, std::string& error) {
    if (!ValidName(name)) {
        error = "not a file name: '" + std::string(name) + "'";
        return false;
    }
    std::string temp;
    int fd = -1;
    // Only a name collision is worth another try; other errors, such as a missing permission,
    // would repeat, so they end the loop with errno intact.
    for (int attempt = 0; attempt < kTempAttempts && fd < 0; ++attempt) {
        temp = TempName(name);
        fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = LastError();
        return false;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on incomplete content.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Taken before close, which may overwrite errno.
    if (!ok) error = LastError();
    // Close can report a late write error, which must stop the rename. An earlier error text is
    // kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = LastError();
    }
    const std::string target(name);
    // Both names are in the same directory, so the rename swaps the entry in one step: readers see
    // the old file or the new one.
    if (ok && ::renameat(dir, temp.c_str(), dir, target.c_str()) != 0) {
        ok = false;
        error = LastError();
    }
    if (!ok) {
        ::unlinkat(dir, temp.c_str(), 0);  // ours: it was created exclusively above
        return false;
    }
    ::fsync(dir);  // makes the rename itself durable; a failure here loses nothing
    return true;
}

}  // namespace

Folder::~Folder() { CloseQuietly(fd_); }

// The source gives up its descriptor, so only one destructor closes it.
Folder::Folder(Folder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        CloseQuietly(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

// Any folder held before is closed first, so after a failure this object is not open.
FileStatus Folder::Open(const std::string& path, bool create, std::string& error) {
    CloseQuietly(fd_);
    fd_ = -1;
    if (create) {
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        if (ec) {
            error = "could not make the folder " + path + ": " + ec.message();
            return FileStatus::Failed;
        }
    }
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        if (errno == ENOENT) return FileStatus::Missing;
        error = "could not open the folder " + path + ": " + LastError();
        return FileStatus::Failed;
    }
    return FileStatus::Ok;
}

// The parent must be a different object, because this one's descriptor is closed before the
// parent's is used.
FileStatus Folder::OpenChild(const Folder& parent, std::string_view name, bool create, std::string& error) {
    CloseQuietly(fd_);
    fd_ = -1;
    if (!parent.IsOpen() || !ValidName(name)) {
        error = "not a folder name: '" + std::string(name) + "'";
        return FileStatus::Failed;
    }
    const std::string child(name);
    // An existing entry is accepted here; the open below then decides whether it is really a
    // folder.
    if (create && ::mkdirat(parent.fd_, child.c_str(), 0755) != 0 && errno != EEXIST) {
        error = "could not make the folder " + child + ": " + LastError();
        return FileStatus::Failed;
    }
    fd_ = ::openat(parent.fd_, child.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
        if (errno == ENOENT) return FileStatus::Missing;
        // A link gives ELOOP, or ENOTDIR where the system checks the kind first.
        struct stat st {};
        if (::fstatat(parent.fd_, child.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            error = "the folder " + child + " is a link; refused";
        else
            error = "could not open the folder " + child + ": " + LastError();
        return FileStatus::Failed;
    }
    return FileStatus::Ok;
}

// With create set, the outer folder is made too. The child's descriptor stays usable after the
// local parent closes.
FileStatus Folder::OpenChild(const std::string& path, std::string_view name, bool create, std::string& error) {
    Folder parent;
    FileStatus status = parent.Open(path, create, error);
    return status == FileStatus::Ok ? OpenChild(parent, name, create, error) : status;
}

FileStatus Folder::Read(std::string_view name, std::vector<std::uint8_t>& bytes, std::uint64_t maxSize,
                        std::string& error) const {
    // Cleared first, so a missing or refused file never leaves the caller with old content.
    bytes.clear();
    if (!IsOpen() || !ValidName(name)) {
        error = "not a file name: '" + std::string(name) + "'";
        return FileStatus::Failed;
    }
    // Non-blocking, so that something other than a file (a pipe) cannot stall the game.
    int fd = ::openat(fd_, std::string(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return FileStatus::Missing;
        // With O_NOFOLLOW, opening a link fails with ELOOP.
        error = errno == ELOOP ? "is a link; refused" : LastError();
        return FileStatus::Failed;
    }
    FileStatus status = ReadOpened(fd, bytes, maxSize, error);
    ::close(fd);
    return status;
}

bool Folder::Replace(std::string_view name, std::span<const std::uint8_t> bytes, std::string& error) const {
    if (!IsOpen()) {
        error = "the folder is not open";
        return false;
    }
    return ReplaceIn(fd_, name, bytes, error);
}

// Looks at the entry itself without following links. The answer holds only for the moment of the
// call.
bool Folder::IsRegularFile(std::string_view name) const {
    struct stat st {};
    return IsOpen() && ValidName(name) &&
           ::fstatat(fd_, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

bool Folder::RemoveRegularFile(std::string_view name, std::string& error) const {
    if (!IsRegularFile(name)) {
        error = "not a regular file of the folder";
        return false;
    }
    // Should the name turn into a link meanwhile, unlinking removes the link, not its target.
    if (::unlinkat(fd_, std::string(name).c_str(), 0) != 0) {
        error = LastError();
        return false;
    }
    return true;
}

FileStatus ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::uint64_t maxSize,
                    std::string& error) {
    bytes.clear();
    // Without O_NOFOLLOW a link as the last component is followed, unlike in a folder's own read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return FileStatus::Missing;
        error = LastError();
        return FileStatus::Failed;
    }
    FileStatus status = ReadOpened(fd, bytes, maxSize, error);
    ::close(fd);
    return status;
}

// Missing parent folders are created. For "saves/a.bin" the folder is "saves" and the name
// "a.bin"; a bare "a.bin" has no parent part, so the working directory is used. A path ending in a
// slash has an empty file name, which is refused.
bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
    const std::filesystem::path target(path);
    const std::string name = target.filename().string();
    Folder folder;
    const std::string parent = target.has_parent_path() ? target.parent_path().string() : ".";
    return folder.Open(parent, true, error) == FileStatus::Ok && folder.Replace(name, bytes, error);
}

}  // namespace engine
