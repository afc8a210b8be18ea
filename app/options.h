// The command line of beatwheel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct AppOptions {
    bool headless = false;
    int frames = -1;  // < 0: until quit
    std::string dataDir;  // empty: the default data folder
    std::optional<std::uint32_t> seed;
    std::string screenshotFile;  // a PNG of the last frame, written at the end of the run
    int width = 640;             // the screen size
    int height = 1136;
    std::string recordFile;  // the window's input, written as the session goes
    std::string replayFile;  // recorded input, played back headless
    // --setting NAME=VALUE, in order: each overrides that line of the stand-ins' settings file.
    std::vector<std::pair<std::string, std::string>> settings;
    std::string scene;       // the scene to open; empty: the main scene
    std::string musicDir;     // the music folder; empty: $XDG_MUSIC_DIR, else ~/Music
    std::string songDataUrl;  // the song-data service; empty: the local default
};

// Parses argv (without the program name). On a bad flag returns nothing and sets `error`.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error);
const char* AppUsage();
