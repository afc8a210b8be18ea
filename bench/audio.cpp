// Audio: decoding a three-minute stereo song (time and peak memory, which should stay near the
// clip's own size), refusing a file whose header claims an hour, and mixing sources.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_playback.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Heap use of everything allocated through operator new (the clip's samples included).
// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Measures song decoding, the refusal of a false header and mixing, with heap use counted by
// replacing the global operator new and delete. Each allocation adds its block's usable size to
// g_current and raises g_peak if needed, and each release takes the same size off. A benchmark
// notes g_current as its base, sets g_peak to it, loads a clip and reports the peak less the base.
// Blocks a C library takes straight from malloc are not in these figures.
std::atomic<std::size_t> g_current{0};
std::atomic<std::size_t> g_peak{0};

void Track(void* p) {
    if (!p) return;
    // The atomic += yields the new total, this block included, so concurrent allocations each
    // compare their own total with the peak.
    std::size_t now = g_current += malloc_usable_size(p);
    std::size_t peak = g_peak.load();
    // A failed exchange reloads peak, and the loop ends once another thread has stored a higher
    // value. With now 500 and peak 300, if another thread stores 600 first, the exchange fails,
    // peak becomes 600 and nothing is written.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}
}  // namespace

void* operator new(std::size_t n) {
    // malloc(0) may return null, which would look like exhaustion, while operator new must return
    // a real pointer; hence at least one byte.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    Track(p);
    return p;
}
void operator delete(void* p) noexcept {
    // The size can be read only while the block is still allocated, so it is taken off before the
    // free.
    if (p) g_current -= malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 180;

// A three-minute stereo song-like signal: two detuned tones and a little noise.
std::string MakeSong(const char* name, int format) {
    static std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                       ("bw_bench_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / name).string();
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count; the file is then reused.
    if (std::filesystem::exists(path)) return path;
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = kRate;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) std::abort();
    std::vector<short> block(4096 * 2);
    unsigned noise = 1;
    const long long total = static_cast<long long>(kRate) * kSeconds;
    for (long long start = 0; start < total; start += 4096) {
        // The last block is shorter: 44100 * 180 = 7938000 frames make 1937 full blocks and one of
        // 4048.
        int n4096 = static_cast<int>(std::min<long long>(4096, total - start));
        for (int i = 0; i < n4096; ++i) {
            double t = static_cast<double>(start + i) / kRate;
            noise = noise * 1103515245u + 12345u;
            // Fifteen bits of the generator become a value from -0.5 to just under 0.5. Scaled by
            // 800 it adds at most 400 to the tone's 9000, well inside a short's range.
            double n = ((noise >> 16) & 0x7FFF) / 32768.0 - 0.5;
            block[2 * static_cast<std::size_t>(i)] = static_cast<short>(9000 * std::sin(2 * M_PI * 220 * t) + 800 * n);
            block[2 * static_cast<std::size_t>(i) + 1] = static_cast<short>(9000 * std::sin(2 * M_PI * 221.5 * t) + 800 * n);
        }
        sf_writef_short(f, block.data(), n4096);
    }
    sf_close(f);
    return path;
}

void Decode(benchmark::State& state, const char* name, int format) {
    std::string path = MakeSong(name, format);
    std::size_t peakAbove = 0, clipBytes = 0;
    for (auto _ : state) {
        std::size_t base = g_current.load();
        // Restarting the peak from the current level leaves out whatever was already allocated,
        // such as the path string.
        g_peak = base;
        auto clip = engine::AudioClip::LoadFromFile(path);
        // samples() is compared with the frames of one channel, 7938000, not with the 15876000
        // values of both. SkipWithError does not leave the loop body, so clip is tested again
        // below.
        if (!clip || clip->samples() != kRate * kSeconds) state.SkipWithError("decode failed");
        peakAbove = g_peak.load() - base;
        clipBytes = clip ? clip->memoryBytes() : 0;
        benchmark::DoNotOptimize(clip);
    }
    state.counters["clip_MB"] = static_cast<double>(clipBytes) / (1024.0 * 1024.0);
    state.counters["peak_heap_MB"] = static_cast<double>(peakAbove) / (1024.0 * 1024.0);
    // The rate is song seconds times iterations over the time taken: a decode of 180 seconds that
    // takes half a second shows 360.
    state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Decode3MinStereoWav(benchmark::State& state) { Decode(state, "song.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16); }
void BM_Decode3MinStereoFlac(benchmark::State& state) { Decode(state, "song.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16); }
BENCHMARK(BM_Decode3MinStereoWav)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode3MinStereoFlac)->Unit(benchmark::kMillisecond);

// A FLAC stream header claiming an hour of eight channels at 48 kHz and holding no audio: it
// must fail on its header, with the heap barely touched (the claim is 2.6 GB of samples).
void BM_RefuseAClaimedHourOfEightChannels(benchmark::State& state) {
    std::vector<std::uint8_t> flac = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34, 0x10, 0, 0x10, 0, 0, 0, 0, 0, 0, 0};
    // The channel count and the sample width are stored less one, so 7 stands for eight channels
    // and 15 for 16 bits. The low 36 bits hold the frame total, 172800000.
    const std::uint64_t packed = std::uint64_t(48000) << 44 | std::uint64_t(7) << 41 | std::uint64_t(15) << 36 |
                                 std::uint64_t(3600) * 48000;
    // FLAC stores its numbers with the high byte first, so the shift runs from 56 down to 0.
    for (int shift = 56; shift >= 0; shift -= 8) flac.push_back(static_cast<std::uint8_t>(packed >> shift));
    // These bytes fill the block to its declared length of 34: ten are in the list above, eight
    // come from packed, sixteen here.
    flac.resize(flac.size() + 16, 0);
    std::size_t peakAbove = 0;
    for (auto _ : state) {
        std::size_t base = g_current.load();
        g_peak = base;
        std::string error;
        auto clip = engine::AudioClip::LoadFromMemory("claims", flac, &error);
        if (clip) state.SkipWithError("an hour was decoded");
        peakAbove = g_peak.load() - base;
    }
    state.counters["peak_heap_KB"] = static_cast<double>(peakAbove) / 1024.0;
}
BENCHMARK(BM_RefuseAClaimedHourOfEightChannels)->Iterations(20)->Unit(benchmark::kMicrosecond);

// One second of output (48 kHz) from N sources playing 44.1 kHz stereo clips, resampled.
void BM_MixOneSecond(benchmark::State& state) {
    engine::AudioMixer::Open(engine::AudioOutputMode::Null, 48000);
    auto clip = engine::AudioClip::Create("tone", kRate * 10, 2, kRate);
    std::vector<float> data(static_cast<std::size_t>(kRate) * 20);
    // At an amplitude of 0.1, even eight sources in step add up to 0.8, below full scale.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(std::sin(static_cast<double>(i) * 0.01) * 0.1);
    clip->SetData(data, 0);
    std::vector<std::unique_ptr<engine::AudioPlayback>> sources;
    for (int i = 0; i < state.range(0); ++i) {
        sources.push_back(std::make_unique<engine::AudioPlayback>());
        sources.back()->set_clip(clip);
        // The clip lasts ten seconds and each iteration renders one, so without looping the
        // sources would run out after about ten iterations.
        sources.back()->set_loop(true);
        sources.back()->Play();
    }
    std::vector<float> out(48000 * 2);
    for (auto _ : state) {
        engine::AudioMixer::Render(out.data(), 48000);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MixOneSecond)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
