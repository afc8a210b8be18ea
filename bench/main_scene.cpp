// The game's main scene as a player meets it, each figure beside its anchor in the same run:
//
// - MainSceneFrame: one frame (update and draw, 640 x 1136) of the main scene as the app builds
//   it, for a returning player on the main screen with a built-in song playing and a tap on the
//   stage four times a second; anchor WorldFrame, the renderer benchmark's world scene (the
//   same scene code) drawn at the same size with the same threads. Target: within 2x.
// - StartUp: a fresh process (this program started again, as the app is) from its start to
//   the first drawn frame of the main scene, for a first run (a fresh data folder) and for a
//   returning player; anchor StartUp/empty, the same steps for a scene of one camera. Target:
//   within 3x.
// - PeakMemory: a fresh process running ten seconds of a returning player's main screen as the
//   app does, the playing built-in song's samples decoded; its peak resident size. Target:
//   under 200 MB.
//
// StartUp also counts, per run, the main thread's processor time to the first drawn frame and
// the process's first touches of memory pages.
//
// After the runs the program prints each figure as a multiple of its anchor (of the medians
// when run with repetitions), with its target.
#include "app/scenes.h"
#include "app/shipped_pictures.h"
#include "bench/world_scene.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/player_loop.h"
#include "engine/core/scene.h"
#include "engine/graphics/picture_prefetch.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/app_display.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/camera.h"
#include "engine/testing/world.h"
#include "foundation/game_config.h"
#include "gameplay/game_flow.h"
#include "gameplay/item_wheel.h"
#include "music/music_player.h"
#include "music/native/tb_audio_stream_player.h"
#include "music/tb_audio_stream_player_bridge.h"
#include "platform/ios/memory.h"
#include "platform/ios/music_library.h"
#include "services/native/app_controller.h"
#include "services/native/tb_app_controller.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kEmptyScene = "BenchEmpty";
constexpr const char* kStartUpChild = "--start-up-child";
constexpr const char* kPrepareChild = "--prepare-returning";
constexpr const char* kMemoryChild = "--memory-child";
// Taps on the stage, one every this many frames (four a second at 60 frames a second).
constexpr int kTapEveryFrames = 15;
constexpr int kMemoryRunFrames = 600;

// A folder under the system's temporary folder, removed with its contents at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "bw-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// What a returning player's data folder says: the tutorial is done and the music is on.
void MarkReturningPlayer() {
    GameConfig::set_TutorialActive(false);
    GameConfig::set_MusicOn(1);
}

// Runs a program and waits for it: its exit status, its standard output in `out`.
int RunProgram(const std::vector<std::string>& args, std::string* out = nullptr) {
    int pipeFds[2] = {-1, -1};
    if (out && pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (out) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (out) {
        close(pipeFds[1]);
        char buffer[256];
        ssize_t n;
        while (spawned == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0) out->append(buffer, std::size_t(n));
        close(pipeFds[0]);
    }
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string SelfPath() { return fs::read_symlink("/proc/self/exe").string(); }

// --- one frame ---------------------------------------------------------------------------

// The main scene in the engine's test world, as the app builds it, for a returning player:
// the start sequence is over, the wheel takes taps and the first built-in song plays.
class MainSceneSession {
public:
    MainSceneSession() {
        engine::Application::set_logToFile(false);
        engine::Application::set_persistentDataPath((folder_.path() / "data").string());
        engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
        engine::PlayerPrefs::Open((folder_.path() / "prefs.sqlite3").string());
        platform::MusicLibrary::set_folder((folder_.path() / "no-music").string());
        engine::Screen::SetResolution(bench::kWidth, bench::kHeight);
        engine::AudioMixer::Open(engine::AudioOutputMode::Null);
        GameFlow::set_IsGameStarted(false);
        RegisterScenes();
        MarkReturningPlayer();
        GameFlow::set_SceneLoaded(true);
        world_.LoadScene(kMainScene);
        world_.RunFor(ItemWheel::StartFreezeSeconds + ItemWheel::DragUnlockSeconds + 1.0f);
    }
    ~MainSceneSession() {
        GameFlow::set_IsGameStarted(false);
        GameFlow::set_SceneLoaded(false);
        engine::PlayerPrefs::Close();
        engine::AudioMixer::Close();
        // What outlives a scene in the process, so that the next session starts as the first.
        MusicPlayer::ResetEventsForTesting();
        MusicPlayer::instance = nullptr;
        PersistentSingleton<TBAudioStreamPlayerBridge>::ResetForTesting();
        PersistentSingleton<TBAppController>::ResetForTesting();
        TBAudioStreamPlayer::ResetForTesting();
        platform::MusicLibrary::Reset();
        engine::Application::ResetForTesting();
    }
    MainSceneSession(const MainSceneSession&) = delete;
    MainSceneSession& operator=(const MainSceneSession&) = delete;

    bool started() const { return GameFlow::get_IsGameStarted(); }
    bool songPlaying() const { return MusicPlayer::instance && MusicPlayer::instance->IsPlaying(); }

    // One frame; every kTapEveryFrames-th frame a touch goes down low on the stage, and up on
    // the next frame.
    void Step() {
        const engine::Vector2 at{320.0f, 400.0f};
        if (frame_ % kTapEveryFrames == 0) engine::InputFeed::TouchDown(0, at);
        if (frame_ % kTapEveryFrames == 1) engine::InputFeed::TouchUp(0, at);
        ++frame_;
        world_.Step();
    }

private:
    ScratchFolder folder_;
    engine::testing::World world_;
    int frame_ = 0;
};

void BM_MainSceneFrame(benchmark::State& state) {
    MainSceneSession session;
    if (!session.started()) {
        state.SkipWithError("the main scene did not reach the main screen");
        return;
    }
    engine::render::SceneRenderer renderer(int(state.range(0)));  // threads (0: the machine's, up to 8)
    engine::render::FrameBuffer frame;
    for (int i = 0; i < 2 * kTapEveryFrames; ++i) {  // glyphs into the atlas, pools filled
        session.Step();
        renderer.Render(frame);
    }
    for (auto _ : state) {
        session.Step();
        renderer.Render(frame);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
    state.counters["song_playing"] = session.songPlaying() ? 1 : 0;
    state.counters["graphics"] = double(renderer.lastStats().graphics);
    state.counters["pixels_per_frame"] = double(renderer.lastStats().pixels);
}
BENCHMARK(BM_MainSceneFrame)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor: the renderer benchmark's world frame.
void BM_WorldFrame(benchmark::State& state) {
    engine::testing::World world;
    bench::BuildWorldScene();
    engine::render::SceneRenderer renderer(int(state.range(0)));
    engine::render::FrameBuffer frame;
    renderer.Render(frame);
    for (auto _ : state) {
        renderer.Render(frame);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
}
BENCHMARK(BM_WorldFrame)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- start-up ----------------------------------------------------------------------------

// The app as app/main.cpp starts it (without the command line), headless at 640 x 1136 with
// the null sound output, in this process.
class App {
public:
    // The set-up steps, then frames until `scene` has drawn once (the app starts at the loader
    // scene, which hands over to the main scene). False when it never does.
    bool Start(const std::string& scene, const std::string& dataDir) {
        engine::Application::set_persistentDataPath(dataDir);
        engine::Application::set_isPlaying(true);
        platform::MusicLibrary::set_folder((fs::path(dataDir) / "no-music").string());
        RegisterScenes();
        engine::Scenes::Register(kEmptyScene, [] { engine::GameObject::Create<engine::Camera>("Camera"); });
        engine::render::DisplayOptions options;
        options.headless = true;
        options.fixedStep = true;
        std::string error;
        if (!display_.Open(options, error)) return false;
        if (scene == kMainScene) engine::PicturePrefetch::Start(ShippedPictureFiles());
        engine::AudioMixer::Open(engine::AudioOutputMode::Null);
        TBAppController_didFinishLaunching();
        platform::MemoryPressure::Start(&TBAppController_applicationDidReceiveMemoryWarning);
        engine::Scenes::LoadLevelNow(scene == kMainScene ? std::string(kLoaderScene) : scene);
        // A level load happens at the start of a frame, so the frame that brings the scene
        // in draws it.
        constexpr int kMaxFrames = 600;
        int frames = 0;
        do {
            if (Run(1) != 1) return false;
        } while (engine::Scenes::loadedLevelName() != scene && ++frames < kMaxFrames);
        return engine::Scenes::loadedLevelName() == scene;
    }
    int Run(int frames) { return display_.Run(frames); }
    void Stop() {
        platform::MemoryPressure::Stop();
        engine::PlayerLoop::Quit();
        display_.Close();
        engine::AudioMixer::Close();
    }

private:
    engine::render::AppDisplay display_;
};

double MonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double MainThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Prints the monotonic clock's time at the first drawn frame of `scene` (the parent took it
// before starting this process), then the main thread's processor time to that point and the
// process's first touches of memory pages (minor faults, every thread's).
int StartUpChild(const std::string& scene, const std::string& dataDir) {
    App app;
    if (!app.Start(scene, dataDir)) return 1;
    const double now = MonotonicSeconds();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.9f %.9f %ld\n", now, MainThreadCpuSeconds(), usage.ru_minflt);
    std::fflush(stdout);
    std::_Exit(0);  // what the exit would tear down is not start-up
}

// A returning player's main screen for ten seconds with the playing song's samples decoded
// (the sound device's first read decodes them; the null output keeps time without reading);
// prints the process's peak resident bytes.
int MemoryChild(const std::string& dataDir) {
    App app;
    if (!app.Start(kMainScene, dataDir)) return 1;
    app.Run(kMemoryRunFrames / 2);
    if (!MusicPlayer::instance || !MusicPlayer::instance->IsPlaying()) return 1;
    const auto& clip = MusicPlayer::instance->GetComponent<engine::AudioSource>()->clip();
    if (!clip || !clip->LoadAudioData()) return 1;
    app.Run(kMemoryRunFrames / 2);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.0f\n", double(usage.ru_maxrss) * 1024.0);  // ru_maxrss is in KiB
    std::fflush(stdout);
    std::_Exit(0);
}

// Arg 0: the empty scene (the anchor); 1: the main scene, first run; 2: the main scene, a
// returning player.
void BM_StartUp(benchmark::State& state) {
    const int which = int(state.range(0));
    ScratchFolder folder;
    const std::string dataDir = (folder.path() / "data").string();
    const std::string self = SelfPath();
    if (which == 2 && RunProgram({self, kPrepareChild, dataDir}) != 0) {
        state.SkipWithError("could not prepare the returning player's data folder");
        return;
    }
    const std::string scene = which == 0 ? kEmptyScene : kMainScene;
    double mainCpu = 0, faults = 0;
    for (auto _ : state) {
        if (which == 1) {
            state.PauseTiming();
            std::error_code ec;
            fs::remove_all(dataDir, ec);
            state.ResumeTiming();
        }
        std::string out;
        const double start = MonotonicSeconds();
        if (RunProgram({self, kStartUpChild, scene, dataDir}, &out) != 0) {
            state.SkipWithError("the start-up run failed");
            return;
        }
        char* rest = nullptr;
        state.SetIterationTime(std::strtod(out.c_str(), &rest) - start);
        mainCpu += std::strtod(rest, &rest);
        faults += std::strtod(rest, nullptr);
    }
    const double runs = double(state.iterations());
    state.counters["main_thread_cpu_ms"] = runs > 0 ? 1e3 * mainCpu / runs : 0;
    state.counters["page_faults"] = runs > 0 ? faults / runs : 0;
}
BENCHMARK(BM_StartUp)->ArgName("scene")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// --- peak memory -------------------------------------------------------------------------

void BM_PeakMemory(benchmark::State& state) {
    ScratchFolder folder;
    const std::string dataDir = (folder.path() / "data").string();
    const std::string self = SelfPath();
    if (RunProgram({self, kPrepareChild, dataDir}) != 0) {
        state.SkipWithError("could not prepare the returning player's data folder");
        return;
    }
    double peakBytes = 0;
    for (auto _ : state) {
        std::string out;
        if (RunProgram({self, kMemoryChild, dataDir}, &out) != 0) {
            state.SkipWithError("the run did not reach a decoded, playing song");
            return;
        }
        peakBytes = std::max(peakBytes, std::strtod(out.c_str(), nullptr));
    }
    state.counters["peak_MB"] = peakBytes / 1e6;
    state.counters["target_MB"] = 200;
}
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// --- the figures against their anchors ----------------------------------------------------

// The console's report, and then each figure as a multiple of its anchor.
class AnchoredReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = run.run_name.str();
            if (median) medians_[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration) last_[name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nAgainst the anchors%s:\n", medians_.empty() ? "" : " (medians)");
        Ratio("main scene frame, one thread", "BM_MainSceneFrame/threads:1", "BM_WorldFrame/threads:1", 2.0);
        Ratio("main scene frame, the machine's threads", "BM_MainSceneFrame/threads:0", "BM_WorldFrame/threads:0", 2.0);
        Ratio("start-up, first run", "BM_StartUp/scene:1", "BM_StartUp/scene:0", 3.0);
        Ratio("start-up, returning player", "BM_StartUp/scene:2", "BM_StartUp/scene:0", 3.0);
    }

private:
    double Time(const std::string& name) const {
        const auto& times = medians_.empty() ? last_ : medians_;
        for (const auto& [key, value] : times)
            if (key.rfind(name, 0) == 0) return value;
        return 0;
    }
    void Ratio(const char* what, const std::string& figure, const std::string& anchor, double target) const {
        const double f = Time(figure), a = Time(anchor);
        if (f <= 0 || a <= 0) return;
        std::printf("  %-42s %6.2fx its anchor (target %.0fx): %s\n", what, f / a, target,
                    f / a <= target ? "met" : "MISSED");
    }

    std::map<std::string, double> medians_;
    std::map<std::string, double> last_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == kStartUpChild) return StartUpChild(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == kMemoryChild) return MemoryChild(argv[2]);
    if (argc == 3 && std::string(argv[1]) == kPrepareChild) {
        fs::create_directories(argv[2]);
        if (!engine::PlayerPrefs::Open((fs::path(argv[2]) / "prefs.sqlite3").string())) return 1;
        MarkReturningPlayer();
        engine::PlayerPrefs::Close();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    AnchoredReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
