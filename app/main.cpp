// beatwheel: runs the main scene.
#include "app/options.h"
#include "app/scenes.h"
#include "engine/core/player_loop.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/random/random.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

void OnSignal(int) { engine::PlayerLoop::RequestQuit(); }

std::string DefaultDataDir() {
    if (const char* env = std::getenv("BEATWHEEL_DATA"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/beatwheel";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/beatwheel";
    return "beatwheel-data";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = ParseAppOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "beatwheel: %s\n%s", error.c_str(), AppUsage());
        return 2;
    }

    std::string dataDir = options->dataDir.empty() ? DefaultDataDir() : options->dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "beatwheel: cannot create the data folder %s: %s\n", dataDir.c_str(), ec.message().c_str());
        return 1;
    }
    if (!engine::Debug::SetLogFile(dataDir + "/player.log"))
        std::fprintf(stderr, "beatwheel: cannot open the log file in %s\n", dataDir.c_str());

    std::uint32_t seed = options->seed ? *options->seed
                                       : static_cast<std::uint32_t>(
                                             std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::InitState(seed);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    RegisterScenes();
    engine::Scenes::LoadLevelNow(kMainScene);

    // Without a display layer yet, both modes run the same loop.
    int frames = options->frames;
    if (options->headless && frames >= 0) {
        engine::FixedStepDriver(1.0f / 60.0f).Run(frames);
    } else {
        engine::WallClockDriver([] { return 60; }).Run(frames);
    }
    engine::PlayerLoop::Quit();
    engine::Debug::SetLogFile("");
    return 0;
}
