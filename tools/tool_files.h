// What the build's resource programs share: the rule for the plain names they turn into file
// names, and a write that never leaves a half-written file behind (a temporary file renamed
// over the old one).
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace tools {

// Lower-case letters, digits and '_', not empty: safe as a file name and as a sheet word.
inline bool PlainName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

inline bool WriteFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

}  // namespace tools
