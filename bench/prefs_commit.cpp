// What the preference store costs the frame: reads, sets, and the end-of-frame commit with
// a few or many changed values, on a database in the temporary folder. Beside the frames of
// sets, their anchor: raw SQLite doing the same upserts into a table of the same shape, in one
// WAL transaction with a prepared statement, in the same run.
#include "engine/core/frame_hooks.h"
#include "engine/prefs/player_prefs.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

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
BENCHMARK(BM_FrameWithSets)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The anchor: the same n upserts of ints by raw SQLite, as the store's table and pragmas have.
void BM_RawSqliteUpserts(benchmark::State& state) {
    ScratchStore store;  // for the folder; its store stays apart
    const std::string path = store.dir + "/raw.sqlite3";
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1,
                       SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    auto keys = Keys(500);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        sqlite3_bind_text(upsert, 1, keys[i].data(), int(keys[i].size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, 0);
        sqlite3_bind_int(upsert, 3, int(i));
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    keys = Keys(int(state.range(0)));
    int v = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto& k : keys) {
            sqlite3_bind_text(upsert, 1, k.data(), int(k.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, 0);
            sqlite3_bind_int(upsert, 3, ++v);
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawSqliteUpserts)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A frame without sets: the commit has nothing to do.
void BM_FrameWithoutSets(benchmark::State& state) {
    ScratchStore store;
    for (auto _ : state) engine::RunFrameHooks(engine::FramePhase::EndOfFrame);
}
BENCHMARK(BM_FrameWithoutSets);

}  // namespace

BENCHMARK_MAIN();
