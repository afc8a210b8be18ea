// beatwheel: runs the main scene.
#include "app/options.h"
#include "app/scenes.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/application.h"
#include "engine/core/player_loop.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/random/random.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void OnSignal(int) { engine::PlayerLoop::RequestQuit(); }

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = ParseAppOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "beatwheel: %s\n%s", error.c_str(), AppUsage());
        return 2;
    }

    // The data folder (and the log file in it): --data, else the platform default.
    if (!options->dataDir.empty()) engine::Application::set_persistentDataPath(options->dataDir);
    const std::string& dataDir = engine::Application::persistentDataPath();
    if (dataDir.empty()) {
        std::fprintf(stderr, "beatwheel: no usable data folder\n");
        return 1;
    }
    engine::Application::set_isPlaying(true);
    if (options->headless) engine::Application::set_urlOpenerEnabled(false);

    std::uint32_t seed = options->seed ? *options->seed
                                       : static_cast<std::uint32_t>(
                                             std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::InitState(seed);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // Headless runs keep exact audio time without a device; a windowed run plays through the
    // sound device when there is one (and falls back to the null output, logged, when not).
    engine::AudioMixer::Open(options->headless ? engine::AudioOutputMode::Null : engine::AudioOutputMode::Device);

    RegisterScenes();
    engine::Scenes::LoadLevelNow(kMainScene);

    // Until a display layer lands both modes run the same loop: headless with a frame count
    // steps by a fixed 1/60 s, otherwise frames follow the wall clock.
    int frames = options->frames;
    if (options->headless && frames >= 0) {
        engine::FixedStepDriver(1.0f / 60.0f).Run(frames);
    } else {
        engine::WallClockDriver([] { return engine::Application::targetFrameRate(); }).Run(frames);
    }
    engine::PlayerLoop::Quit();
    engine::AudioMixer::Close();
    engine::Application::set_isPlaying(false);
    return 0;
}
