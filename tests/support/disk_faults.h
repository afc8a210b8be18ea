// Folders that fail the way disks do: full, and read-only. For tests of what a store keeps.
//
//     bwtest::ScratchDir dir;
//     bwtest::SmallDisk disk(dir.path() / "disk");   // an empty folder that can fill up
//     ... write files ...
//     disk.Fill();                                    // writes now fail
//     disk.Free();                                    // and work again
//
//     bwtest::ReadOnlyFolder ro(folder);              // writes into the folder fail
//     ro.Undo();
//
// As root, the folder is a small tmpfs (or a read-only bind mount) in a mount namespace of
// this test thread's own, so nothing outside the test sees it and it goes with the process.
// Without the right to mount, a full disk is a file-size limit of zero (RLIMIT_FSIZE, SIGXFSZ
// ignored): every write to a file fails, much as on a full disk; a read-only folder is its
// permission bits. `how()` says which; `ok()` is false when neither works, and the
// test then skips saying why. BW_TEST_NO_MOUNTS=1 takes the fallbacks even as root.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace bwtest {

namespace detail {

// Gives this thread a mount namespace of its own, once; false when mounting is not allowed.
inline bool PrivateMounts() {
    static const bool ok = [] {
        const char* off = std::getenv("BW_TEST_NO_MOUNTS");
        if ((off && std::string(off) == "1") || geteuid() != 0) return false;
        if (unshare(CLONE_NEWNS) != 0) return false;
        return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return ok;
}

}  // namespace detail

class SmallDisk {
public:
    static constexpr std::size_t kSizeBytes = 4u << 20;

    explicit SmallDisk(const std::filesystem::path& dir) : dir_(dir) {
        std::filesystem::create_directories(dir_);
        if (detail::PrivateMounts()) {
            const std::string options = "size=" + std::to_string(kSizeBytes);
            mounted_ = mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) == 0;
        }
        how_ = mounted_ ? "a small tmpfs" : "a file-size limit";
    }
    ~SmallDisk() {
        Free();
        if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& how() const { return how_; }

    // From now on, writes that need more space fail.
    void Fill() {
        if (mounted_) {
            std::ofstream filler(dir_ / "filler", std::ios::binary);
            std::vector<char> block(64 * 1024, 'f');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            }
            filler.close();
            // The last partial block: byte by byte to the very end.
            std::ofstream rest(dir_ / "filler-rest", std::ios::binary);
            while (rest.put('f') && rest.flush()) {
            }
            return;
        }
        if (!limited_) {
            signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &saved_);
            rlimit low = saved_;
            low.rlim_cur = 0;
            limited_ = setrlimit(RLIMIT_FSIZE, &low) == 0;
        }
    }

    void Free() {
        if (mounted_) {
            std::error_code ec;
            std::filesystem::remove(dir_ / "filler", ec);
            std::filesystem::remove(dir_ / "filler-rest", ec);
        }
        if (limited_) {
            setrlimit(RLIMIT_FSIZE, &saved_);
            limited_ = false;
        }
    }

private:
    std::filesystem::path dir_;
    bool mounted_ = false;
    bool limited_ = false;
    rlimit saved_{};
    std::string how_;
};

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::filesystem::path& dir) : dir_(dir) {
        if (detail::PrivateMounts()) {
            bound_ = mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr) == 0;
            if (bound_ && mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
                umount2(dir_.c_str(), MNT_DETACH);
                bound_ = false;
            }
        }
        if (!bound_ && geteuid() != 0) {
            chmod(dir_.c_str(), 0555);
            chmodded_ = true;
        } else if (!bound_) {
            // Root ignores permission bits but not the immutable attribute, where the file
            // system has it.
            int fd = open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags |= FS_IMMUTABLE_FL;
                immutable_ = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
            }
            if (fd >= 0) close(fd);
        }
        // Whatever was done, it only counts when a file really cannot be made there.
        const std::filesystem::path probe = dir_ / ".probe";
        std::ofstream(probe) << "x";
        std::error_code ec;
        ok_ = !std::filesystem::exists(probe, ec);
        std::filesystem::remove(probe, ec);
        how_ = bound_       ? "a read-only bind mount"
               : chmodded_  ? "permission bits"
               : immutable_ ? "the immutable attribute"
                            : "nothing: root without mounts, on a file system without the immutable attribute";
    }
    ~ReadOnlyFolder() { Undo(); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool ok() const { return ok_; }
    const std::string& how() const { return how_; }

    void Undo() {
        if (bound_) umount2(dir_.c_str(), MNT_DETACH);
        if (chmodded_) chmod(dir_.c_str(), 0755);
        if (immutable_) {
            int fd = open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) close(fd);
        }
        bound_ = chmodded_ = immutable_ = false;
    }

private:
    std::filesystem::path dir_;
    bool bound_ = false;
    bool chmodded_ = false;
    bool immutable_ = false;
    bool ok_ = false;
    std::string how_;
};

}  // namespace bwtest
