// beatwheel: runs the game from its loader scene.
#include "app/options.h"
#include "app/scenes.h"
#include "app/shipped_pictures.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/application.h"
#include "engine/core/player_loop.h"
#include "engine/core/scene.h"
#include "engine/graphics/picture_prefetch.h"
#include "engine/log/log.h"
#include "engine/render/app_display.h"
#include "engine/random/random.h"
#include "platform/kits/stand_in_settings.h"
#include "engine/runtime/regular_file.h"
#include "music/music_player.h"
#include "platform/ios/memory.h"
#include "platform/ios/music_library.h"
#include "services/native/app_controller.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void OnSignal(int) { engine::PlayerLoop::RequestQuit(); }

}  // namespace

int main(int argc, char** argv) {
    // First of all, so that a stop asked at any point ends the run through the loop.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = ParseAppOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "beatwheel: %s\n%s", error.c_str(), AppUsage());
        return 2;
    }

    // The data folder (and the log file in it): --data, else the platform default. A folder
    // that cannot be made or written stops the run before anything is written.
    if (!options->dataDir.empty()) engine::Application::set_persistentDataPath(options->dataDir);
    if (std::string problem = engine::Application::dataFolderProblem(); !problem.empty()) {
        std::fprintf(stderr, "beatwheel: %s\n", problem.c_str());
        return 1;
    }
    // A screenshot path that can never be written is refused now, not after the run.
    if (!options->screenshotFile.empty()) {
        if (std::string problem = engine::CheckReplaceable(options->screenshotFile); !problem.empty()) {
            std::fprintf(stderr, "beatwheel: cannot write the screenshot: %s\n", problem.c_str());
            return 1;
        }
    }
    for (const auto& [name, value] : options->settings) platform::StandInSettings::Set(name, value);
    engine::Application::set_isPlaying(true);
    if (!options->musicDir.empty()) platform::MusicLibrary::set_folder(options->musicDir);
    if (!options->songDataUrl.empty()) MusicPlayer::songDataBaseUrl = options->songDataUrl;
    if (options->headless) engine::Application::set_urlOpenerEnabled(false);

    std::uint32_t seed = options->seed ? *options->seed
                                       : static_cast<std::uint32_t>(
                                             std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::InitState(seed);

    RegisterScenes();
    const std::string scene = options->scene.empty() ? std::string(kLoaderScene) : options->scene;
    if (!engine::Scenes::Has(scene)) {
        std::fprintf(stderr, "beatwheel: there is no scene '%s'\n%s", scene.c_str(), AppUsage());
        return 2;
    }

    // The display first, so the scene is built for the screen size it will be drawn at.
    engine::render::DisplayOptions display;
    display.headless = options->headless || !options->replayFile.empty();
    // A headless run of a set number of frames steps by exactly 1/60 s as fast as it can; an
    // open-ended one follows the wall clock like a window does.
    display.fixedStep = display.headless && (options->frames >= 0 || !options->screenshotFile.empty());
    display.width = options->width;
    display.height = options->height;
    display.recordFile = options->recordFile;
    display.replayFile = options->replayFile;
    engine::render::AppDisplay screen;
    if (!screen.Open(display, error)) {
        std::fprintf(stderr, "beatwheel: %s\n", error.c_str());
        return 1;
    }
    // The main scene's atlases and covers decode on worker threads from here on (not before:
    // a run refused above reads none of them).
    if (scene == kLoaderScene) engine::PicturePrefetch::Start(ShippedPictureFiles());

    // Headless runs keep exact audio time without a device; a windowed run plays through the
    // sound device when there is one (and falls back to the null output, logged, when not).
    engine::AudioMixer::Open(display.headless ? engine::AudioOutputMode::Null : engine::AudioOutputMode::Device);

    // The application controller's launch work, then the platform's memory warnings.
    TBAppController_didFinishLaunching();
    platform::MemoryPressure::Start(&TBAppController_applicationDidReceiveMemoryWarning);

    engine::Scenes::LoadLevelNow(scene);

    int frames = options->frames;
    if (frames < 0 && display.headless && !options->screenshotFile.empty() && options->replayFile.empty())
        frames = 60;
    screen.Run(frames);

    int status = 0;
    if (!options->screenshotFile.empty() && !screen.SaveScreenshot(options->screenshotFile, error)) {
        std::fprintf(stderr, "beatwheel: %s\n", error.c_str());
        status = 1;
    }
    platform::MemoryPressure::Stop();
    engine::PlayerLoop::Quit();
    screen.Close();
    engine::AudioMixer::Close();
    engine::Application::set_isPlaying(false);
    return status;
}
