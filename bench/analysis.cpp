// Audio analysis: the whole-song analysis of a three-minute 44.1 kHz mono song with a kick at
// 120 bpm (NewSong to "OnReady", on one core), the same file through aubiotrack (a beat tracker
// of another design, run as a program as a timed reference only, when installed), the cache
// load of that song, and the two steps that make the analysis fast.
#include "engine/audio/audio_clip.h"
#include "engine/core/application.h"
#include "engine/testing/world.h"
#include "music/analysis/beat_analyzer.h"
#include "music/analysis/fft_calculator.h"
#include "music/analysis/spectrum_math.h"
#include "tests/support/click_track.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// Times the whole-song beat analysis, its cache load and its two inner kernels, each kernel next
// to a plainer reference. The test song is written once by SongFile and decoded once by SongClip,
// and function statics share both between the benchmarks. An analysis run builds one object
// holding BeatAnalyzer and ReadyFlag, calls NewSong, then steps the world until the ready message
// sets the flag. The number of steps serves as a reported counter and, for the cache load, as the
// test that no stepping was needed.
extern char** environ;

namespace {

constexpr float kSongSeconds = 180.0f;
constexpr float kSongBpm = 120.0f;

// The song's WAV file, written once per run into a scratch folder.
const std::string& SongFile() {
    // The static's initialiser runs on the first call only, so later callers get the path without
    // writing the song again. The process id in the folder name keeps runs going on at the same
    // time apart.
    static const std::string path = [] {
        auto dir = std::filesystem::temp_directory_path() / ("bw-bench-analysis-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::string file = (dir / "kick120.wav").string();
        const std::vector<float> samples = bwtest::ClickTrack{kSongBpm, kSongSeconds}.Samples();
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
        if (!f) std::abort();
        sf_write_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(f);
        std::atexit([] { std::filesystem::remove_all(std::filesystem::path(SongFile()).parent_path()); });
        return file;
    }();
    return path;
}

const std::shared_ptr<engine::AudioClip>& SongClip() {
    static const std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::LoadFromFile(SongFile());
    return clip;
}

class ReadyFlag : public engine::MonoBehaviour {
    BW_OBJECT(ReadyFlag, engine::MonoBehaviour)
public:
    static void Methods(engine::MethodTable<ReadyFlag>& t) { t.Add(BeatAnalyzer::kReadyMessage, &ReadyFlag::OnReady); }
    void OnReady() { ready = true; }
    bool ready = false;
};

// NewSong to "OnReady" in whole-song mode; returns the engine frames it took.
int AnalyseWholeSong(engine::testing::World& world, bool cache) {
    auto go = engine::GameObject::Create<BeatAnalyzer, ReadyFlag>("Analysis");
    auto analyzer = go->GetComponent<BeatAnalyzer>();
    auto flag = go->GetComponent<ReadyFlag>();
    analyzer->analyzeWholeSong = true;
    analyzer->cacheEnabled = cache;
    analyzer->NewSong(SongClip());
    int frames = 0;
    while (!flag->ready && frames < 100000) {
        world.Step();
        ++frames;
    }
    engine::Object::DestroyImmediate(go);
    return frames;
}

void BM_WholeSongAnalysis(benchmark::State& state) {
    // Writes and decodes the song before the loop, so neither is part of the first iteration's
    // time.
    SongClip();
    int frames = 0;
    for (auto _ : state) {
        engine::testing::World world;
        // With the cache off, every iteration does the full analysis instead of loading the result
        // of the one before.
        frames = AnalyseWholeSong(world, false);
    }
    state.counters["engine_frames"] = frames;
}
BENCHMARK(BM_WholeSongAnalysis)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Aubiotrack(benchmark::State& state) {
    const char* program = "/usr/bin/aubiotrack";
    if (access(program, X_OK) != 0) {
        state.SkipWithError("aubiotrack is not installed (Debian aubio-tools)");
        return;
    }
    const std::string file = SongFile();
    for (auto _ : state) {
        // The child's output and error streams go to /dev/null, which keeps its printed beats out
        // of the benchmark's table.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>(program), const_cast<char*>("-i"), const_cast<char*>(file.c_str()), nullptr};
        pid_t pid = 0;
        // posix_spawn returns the error number itself, not -1 with errno, so any nonzero result is
        // a failure.
        if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("aubiotrack could not be started");
            break;
        }
        int status = 0;
        // Waiting inside the loop makes the measured time cover the child's whole run, from start
        // to exit.
        waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
        // The exit status has a meaning only after a normal exit, so WIFEXITED is tested first; a
        // child ended by a signal also counts as failed.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("aubiotrack failed");
            break;
        }
    }
}
// Wall time is needed here because the work happens in another process, whose CPU time is not
// counted as this thread's.
BENCHMARK(BM_Aubiotrack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CacheLoad(benchmark::State& state) {
    const auto data = std::filesystem::path(SongFile()).parent_path() / "data";
    engine::Application::set_logToFile(false);
    engine::Application::set_persistentDataPath(data.string());
    {
        // This scope ends the warm-up world before the timed loop builds its own.
        engine::testing::World world;
        AnalyseWholeSong(world, true);  // writes the cache file
    }
    for (auto _ : state) {
        engine::testing::World world;
        // A cached song is ready within NewSong, at 0 frames; any other count means the analysis
        // was stepped.
        if (AnalyseWholeSong(world, true) != 0) state.SkipWithError("the cache was not used");
    }
    engine::Application::ResetForTesting();
}
BENCHMARK(BM_CacheLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// One analysis window's spectrum: FFTW's plan against the transform of our own.
void BM_WindowSpectrum(benchmark::State& state) {
    // The fixed seed gives both variants, and every run, the same samples.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> samples(SpectrumMath::kWindowSize), spectrum(SpectrumMath::kSpectrumSize);
    for (float& s : samples) s = value(random);
    std::vector<double> work(SpectrumMath::kWindowSize);
    FftCalculator reference;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            SpectrumMath::ComputeSpectrum(samples, spectrum, work);
        } else {
            // The reference is handed only the work buffer, so the samples are copied in again on
            // each pass; that copy is part of its time.
            std::copy(samples.begin(), samples.end(), work.begin());
            reference.RealTransform(work, true);
        }
        benchmark::DoNotOptimize(work.data());
    }
    state.SetLabel(state.range(0) == 0 ? "fftw" : "reference");
}
BENCHMARK(BM_WindowSpectrum)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The tracker's 240 lags over 480 values: many at a time against one at a time.
void BM_Autocorrelations(benchmark::State& state) {
    std::mt19937 random(2);
    std::uniform_real_distribution<float> value(0.0f, 10.0f);
    std::vector<float> u(480), r(240);
    for (float& v : u) v = value(random);
    for (auto _ : state) {
        if (state.range(0) == 0) {
            BeatAnalyzer::Autocorrelations(u, r);
        } else {
            // One call per lag, 0 to 239, fills the same 240 results that the other branch gets
            // from a single call.
            for (int lag = 0; lag < 240; ++lag) r[std::size_t(lag)] = BeatAnalyzer::Autocorrelation(u, lag);
        }
        benchmark::DoNotOptimize(r.data());
    }
    state.SetLabel(state.range(0) == 0 ? "many lags at a time" : "plain loop");
}
BENCHMARK(BM_Autocorrelations)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
