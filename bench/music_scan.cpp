// The music folder: scanning 1,000 tagged files with TagLib, the first time (every file read)
// and again (the index in the data folder answers for files that did not change).
#include "engine/core/application.h"
#include "platform/ios/music_library.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <taglib/flacfile.h>
#include <taglib/xiphcomment.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
// Must stay a multiple of 50 for full albums: i / 50 puts 50 songs in each, so 1000 files fill
// "Album 0" to "Album 19".
constexpr int kFiles = 1000;

// A folder of kFiles short tagged FLAC files in 20 album folders, made once per run.
const fs::path& Folder() {
    // The lambda runs on the first call only, and later calls return the same path. It also points
    // the library at the folder, so Folder() has to run before any QueryItems.
    static const fs::path root = [] {
        fs::path dir = fs::temp_directory_path() / ("bw-bench-music-" + std::to_string(getpid()));
        fs::create_directories(dir / "data");
        // 800 mono samples at 8000 Hz make a tenth of a second of sound.
        std::vector<short> silence(800);
        for (int i = 0; i < kFiles; ++i) {
            // For i = 123 this gives "Music/Album 2/Song 123.flac", tagged below with "Artist 12"
            // (123 % 37).
            fs::path file = dir / "Music" / ("Album " + std::to_string(i / 50)) / ("Song " + std::to_string(i) + ".flac");
            fs::create_directories(file.parent_path());
            SF_INFO info{};
            info.samplerate = 8000;
            info.channels = 1;
            info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
            SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
            sf_write_short(out, silence.data(), static_cast<sf_count_t>(silence.size()));
            // Closing finishes the FLAC file on disk, which TagLib then reopens by path to add the
            // tags.
            sf_close(out);
            TagLib::FLAC::File tagged(file.c_str());
            // Passing true creates the comment block if the file has none, so the pointer can be
            // used directly.
            tagged.xiphComment(true)->setTitle("Song " + std::to_string(i));
            tagged.xiphComment(true)->setArtist("Artist " + std::to_string(i % 37));
            tagged.xiphComment(true)->setAlbum("Album " + std::to_string(i / 50));
            tagged.save();
        }
        // "data" lies beside "Music", not inside it, which keeps the index out of the scanned
        // tree.
        engine::Application::set_persistentDataPath((dir / "data").string());
        platform::MusicLibrary::set_folder((dir / "Music").string());
        return dir;
    }();
    return root;
}

void Scan(benchmark::State& state, bool keepIndex) {
    const fs::path& root = Folder();
    std::vector<platform::LibraryItem> items;
    std::string error;
    // Runs before the timed loop, so even the first repeat pass finds an index.
    platform::MusicLibrary::QueryItems(items, error);  // the index in place
    platform::LibraryScanStats stats;
    for (auto _ : state) {
        // Each first-time pass deletes the index again, with the clock paused so that only the
        // scan is measured.
        if (!keepIndex) {
            state.PauseTiming();
            fs::remove(root / "data" / platform::MusicLibrary::IndexFileName);
            state.ResumeTiming();
        }
        platform::MusicLibrary::QueryItems(items, error, &stats);
        benchmark::DoNotOptimize(items.data());
    }
    // The counters show what stats holds after the last pass, not a sum over the iterations.
    state.counters["files"] = static_cast<double>(stats.filesSeen);
    state.counters["read"] = static_cast<double>(stats.filesRead);
}

void BM_ScanFirst(benchmark::State& state) { Scan(state, false); }
void BM_ScanRepeat(benchmark::State& state) { Scan(state, true); }

BENCHMARK(BM_ScanFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanRepeat)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::error_code ec;
    // With ec passed, a failed removal is not thrown, and the exit code stays 0.
    fs::remove_all(Folder(), ec);
    return 0;
}
