#include "engine/runtime/regular_file.h"

#include "engine/runtime/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

// Blocks of a read, each asked to go on before it.
constexpr std::size_t kReadBlock = std::size_t(1) << 20;
constexpr std::size_t kGrownBlock = std::size_t(16) << 10;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string SystemError(const std::string& path, int code) { return Quoted(path) + ": " + std::strerror(code); }

// What a path that is not a regular file is, for the error.
std::string NotRegular(const std::string& path, mode_t mode) {
    const char* what = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISLNK(mode)  ? "a link"
                                        : "something else";
    return Quoted(path) + " is " + what + ", not a regular file";
}

int OpenNoInterrupt(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Opens without blocking and keeps the descriptor only for a regular file. The path is looked
// at before it is opened too, so that opening a device never happens.
int OpenRegular(const std::string& path, int flags, std::string& error, struct stat& st) {
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = NotRegular(path, st.st_mode);
        return -1;
    }
    int fd = OpenNoInterrupt(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        error = SystemError(path, errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        error = SystemError(path, errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = NotRegular(path, st.st_mode);
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

RegularFileReader::~RegularFileReader() { Close(); }

bool RegularFileReader::Open(const std::string& path, std::string& error) {
    Close();
    struct stat st {};
    fd_ = OpenRegular(path, O_RDONLY, error, st);
    if (fd_ < 0) return false;
    size_ = st.st_size;
    path_ = path;
    return true;
}

std::int64_t RegularFileReader::Read(void* into, std::size_t count, std::string& error) {
    if (fd_ < 0) {
        error = "the file is not open";
        return -1;
    }
    for (;;) {
        ssize_t n = ::read(fd_, into, count);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        error = SystemError(path_, errno);
        return -1;
    }
}

void RegularFileReader::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error,
                     const std::function<bool()>& keepGoing) {
    out.clear();
    RegularFileReader in;
    if (!in.Open(path, error)) return false;
    auto tooLarge = [&] {
        error = Quoted(path) + " is larger than the limit of " + std::to_string(maxBytes) + " bytes";
        out = std::string();
        return false;
    };
    if (std::uint64_t(in.size()) > maxBytes) return tooLarge();
    // Straight into `out` up to the size the file had when it was opened; past that (the
    // file grew, or says nothing of its size) through a small buffer, so that the end costs no
    // larger copy of what was read.
    const std::size_t expected = std::size_t(in.size());
    out.reserve(expected);
    char grown[kGrownBlock];
    for (;;) {
        if (keepGoing && !keepGoing()) {
            error = "reading " + Quoted(path) + " was stopped";
            out = std::string();
            return false;
        }
        const std::size_t at = out.size();
        std::int64_t n;
        if (at < expected) {
            const std::size_t want = std::min(expected - at, kReadBlock);
            out.resize(at + want);
            n = in.Read(out.data() + at, want, error);
            if (n >= 0) out.resize(at + std::size_t(n));
        } else {
            n = in.Read(grown, sizeof grown, error);
            if (n > 0 && out.size() + std::size_t(n) > maxBytes) return tooLarge();
            if (n > 0) out.append(grown, std::size_t(n));
        }
        if (n < 0) {
            out = std::string();
            return false;
        }
        if (n == 0) return true;
    }
}

std::string CheckReplaceable(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? std::string() : SystemError(path, errno);
    return S_ISREG(st.st_mode) ? std::string() : NotRegular(path, st.st_mode);
}

bool ReplaceRegularFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
    if (path.empty()) {
        error = "no file name";
        return false;
    }
    if (std::string problem = CheckReplaceable(path); !problem.empty()) {
        error = problem;
        return false;
    }
    // The write itself goes through a fresh, exclusively created temporary file renamed over
    // the name; a rename replaces a link itself, never what it points to, so even a link
    // planted after the check changes nothing outside the path.
    if (!ReplaceFile(path, bytes, error)) {
        error = "cannot write " + Quoted(path) + ": " + error;
        return false;
    }
    return true;
}

std::FILE* OpenRegularFileForWriting(const std::string& path, std::string& error) {
    struct stat st {};
    int fd = OpenRegular(path, O_WRONLY | O_CREAT, error, st);
    if (fd < 0) return nullptr;
    // Truncated only now that it is known to be a regular file; then ordinary blocking writes.
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        error = SystemError(path, errno);
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        error = SystemError(path, errno);
        ::close(fd);
    }
    return file;
}

}  // namespace engine
