// What the preference store costs the frame: reads, sets, and the end-of-frame commit with
// a few or many changed values, on a database in the temporary folder.
#include "engine/core/frame_hooks.h"
#include "engine/prefs/player_prefs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::PlayerPrefs;

struct ScratchStore {
    ScratchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bw-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        PlayerPrefs::Open(dir + "/prefs.sqlite3");
        for (int i = 0; i < 500; ++i) PlayerPrefs::SetInt("key" + std::to_string(i), i);
        PlayerPrefs::Save();
    }
    ~ScratchStore() {
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

std::vector<std::string> Keys(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("key" + std::to_string(i));
    return keys;
}

void BM_GetInt(benchmark::State& state) {
    ScratchStore store;
    auto keys = Keys(500);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlayerPrefs::GetInt(keys[i]));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_GetInt);

// One frame: n sets, then the end-of-frame commit.
void BM_FrameWithSets(benchmark::State& state) {
    ScratchStore store;
    auto keys = Keys(int(state.range(0)));
    int v = 0;
    for (auto _ : state) {
        for (const auto& k : keys) PlayerPrefs::SetInt(k, ++v);
        engine::RunFrameHooks(engine::FramePhase::EndOfFrame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithSets)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// A frame without sets: the commit has nothing to do.
void BM_FrameWithoutSets(benchmark::State& state) {
    ScratchStore store;
    for (auto _ : state) engine::RunFrameHooks(engine::FramePhase::EndOfFrame);
}
BENCHMARK(BM_FrameWithoutSets);

}  // namespace

BENCHMARK_MAIN();
