// The command line of beatwheel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool headless = false;
    int frames = -1;  // < 0: until quit
    std::string dataDir;  // empty: the default data folder
    std::optional<std::uint32_t> seed;
};

// Parses argv (without the program name). On a bad flag returns nothing and sets `error`.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error);
const char* AppUsage();
