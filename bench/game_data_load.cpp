// What the start-up load of the shipped data tables costs, and one weighted reward draw.
#include "engine/core/game_object.h"
#include "engine/prefs/player_prefs.h"
#include "engine/testing/world.h"
#include "foundation/game_data_tables.h"
#include "services/sdk_manager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The world member is constructed before the constructor body runs, so it already exists when the
// SdkManager object is created.
struct Scene {
    Scene() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bw-bench-XXXXXX").string();
        // mkdtemp fills in the six X's in place, so dir can only be copied from pattern
        // afterwards.
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        engine::PlayerPrefs::Open(dir + "/prefs.sqlite3");
        engine::GameObject::Create("Sdk")->AddComponent<SdkManager>();
    }
    ~Scene() {
        // The preferences file lies inside dir, so it is closed before the folder goes; world is
        // destroyed only after this body.
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    engine::testing::World world;
    std::string dir;
};

void BM_LoadShippedTables(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        auto tables = engine::GameObject::Create("GameData")->AddComponent<GameDataTables>();
        tables->Show();
        if (tables->get_State() != PresentationItem::StateDone) state.SkipWithError("the shipped tables did not load");
        // Creation and destruction are timed along with the load; destroying here keeps one
        // round's tables from piling up into the next.
        engine::Object::DestroyImmediate(tables->gameObject());
    }
}
BENCHMARK(BM_LoadShippedTables)->Unit(benchmark::kMillisecond);

void BM_PickOfferReward(benchmark::State& state) {
    Scene scene;
    auto tables = engine::GameObject::Create("GameData")->AddComponent<GameDataTables>();
    tables->Show();
    // The tables are loaded once before the loop, so only the draw is timed.
    for (auto _ : state) benchmark::DoNotOptimize(tables->PickReward(4, false));
}
BENCHMARK(BM_PickOfferReward);

}  // namespace

BENCHMARK_MAIN();
