// A fresh folder under the system's temporary folder, removed with everything in it at the end
// of the scope.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace bwtest {

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bw-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A whole file as text ("" when it cannot be read).
inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Paths that are no regular file, with the words an error uses for each: a FIFO without a
// writer and a folder, made in `dir`, and /dev/zero. Reading any of them naively blocks,
// never ends or fails late.
struct SpecialPath {
    std::string path;
    const char* is;
};

inline std::vector<SpecialPath> MakeSpecialPaths(const ScratchDir& dir) {
    if (::mkfifo((dir / "fifo").c_str(), 0600) != 0) std::abort();
    std::filesystem::create_directory(dir / "folder");
    return {{dir / "fifo", "a FIFO"}, {"/dev/zero", "a character device"}, {dir / "folder", "a folder"}};
}

}  // namespace bwtest
