// The beat tracker of BeatAnalyzer. For each analysed frame it measures the period of the
// recent flux of the all-frequencies band by autocorrelation, counts candidate periods in a
// histogram so that the chosen period changes slowly, finds where in that period the flux is
// strongest, and advances a beat counter nudged towards that phase; each time the counter
// wraps, a beat is recorded with a tempo taken from a second histogram.
//
// Periods and lags are in quarter frames: the flux is interpolated to four values per frame.
#include "music/analysis/beat_analyzer.h"

#include "engine/runtime/errors.h"
#include "engine/runtime/rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kFluxValues = 130;     // flux read per step, from 5 frames before the tracked one
constexpr int kFluxLead = 5;
constexpr int kPlayLead = 10;        // the read stops this far past the song's end from the play position
constexpr int kFluxSmoothing = 4;    // window of the two smoothing passes
constexpr int kWindowFrames = 120;   // the frames the period is measured over
constexpr int kQuarters = 4;         // values per frame after upsampling; also the counter's step
constexpr int kLags = 240;
constexpr int kLastPeakLag = 237;
constexpr int kShortestDifference = 4;  // shorter lag differences are not periods
constexpr int kShortestPeriod = 45;     // differences are folded into 45 .. 90 quarter frames
constexpr int kLongestPeriod = 90;
constexpr int kPeriodCeiling = 301;  // at this count every period bin loses kPeriodDecay
constexpr int kPeriodDecay = 150;
constexpr int kPhaseOffsets = 100;
constexpr float kPhaseNudge = 2.0f;  // quarter frames the counter moves on a phase jump
constexpr int kRecentIntervals = 11;
constexpr int kHighestTempo = 199;
constexpr int kTempoCeiling = 21;  // at this count every tempo bin loses kTempoDecay
constexpr int kTempoDecay = 10;

// The first index of the largest count (0 while every count is 0).
template <class Histogram>
int FirstMaximum(const Histogram& counts) {
    int best = 0;
    for (int k = 0; k < static_cast<int>(counts.size()); ++k)
        if (counts[std::size_t(k)] > counts[std::size_t(best)]) best = k;
    return best;
}

template <class Histogram>
void Decay(Histogram& counts, int by) {
    for (int& c : counts) c = std::max(0, c - by);
}

// Counts the difference of each neighbouring pair of lags, folded into 45 .. 90.
template <class Histogram>
void CountPeriods(const std::vector<int>& lags, Histogram& counts) {
    for (std::size_t k = 1; k < lags.size(); ++k)
        if (const int period = BeatAnalyzer::FoldPeriod(lags[k] - lags[k - 1])) ++counts[std::size_t(period)];
}

// ---- Autocorrelation, many lags at a time ----
//
// Lane l of a vector accumulates lag first + l, one product per i in ascending order, exactly
// as the plain loop does; only the lanes run side by side, six vectors at once to keep the
// adds' latency hidden. Near the end, where the longer lags have no pair left, a lane adds a
// product whose bits are masked to +0: the sum starts at +0 and never becomes -0, so adding
// +0 leaves it as it was. Multiplies and adds are never fused in this file (the build says
// -ffp-contract=off), so every product is rounded before its add, as in the plain loop. The widest vectors the processor has are chosen at
// run time: 16 lanes, 8 lanes (AVX2) or the baseline's.

// The largest block: six vectors of 16 lanes.
constexpr int kMaxBlockLags = 96;

// W floats, and W lane masks, as one vector.
template <int W>
struct VectorOf;
template <>
struct VectorOf<4> {
    using Lanes = float __attribute__((vector_size(16)));
    using Mask = std::int32_t __attribute__((vector_size(16)));
};
template <>
struct VectorOf<8> {
    using Lanes = float __attribute__((vector_size(32)));
    using Mask = std::int32_t __attribute__((vector_size(32)));
};
template <>
struct VectorOf<16> {
    using Lanes = float __attribute__((vector_size(64)));
    using Mask = std::int32_t __attribute__((vector_size(64)));
};

// Lags first .. first + W * V - 1 of the n values at v (readable, as zeros, up to n + 96).
template <int W, int V>
__attribute__((always_inline)) inline void LagBlock(const float* v, int n, int first, float* out) {
    using Lanes = typename VectorOf<W>::Lanes;
    using LaneMask = typename VectorOf<W>::Mask;
    constexpr int width = W * V;
    Lanes acc[V] = {};
    // Every lane has a pair for i below `full`; lane j of the block has one for i < n - first - j.
    const int full = n - (first + width - 1);
    int i = 0;
    for (; i < full; ++i) {
        const float x = v[i];
        const float* p = v + i + first;
#pragma GCC unroll 8
        for (int g = 0; g < V; ++g) {
            Lanes b;
            __builtin_memcpy(&b, p + g * W, sizeof b);
            acc[g] += b * x;
        }
    }
    LaneMask lane;
    for (int l = 0; l < W; ++l) lane[l] = l;
    for (; i < n - first; ++i) {
        const float x = v[i];
        const float* p = v + i + first;
        const int pairs = n - first - i;  // lanes j < pairs of the block have one
#pragma GCC unroll 8
        for (int g = 0; g < V; ++g) {
            Lanes b;
            __builtin_memcpy(&b, p + g * W, sizeof b);
            const Lanes product = b * x;
            acc[g] += (Lanes)((LaneMask)product & (lane < pairs - g * W));
        }
    }
    for (int g = 0; g < V; ++g)
        for (int l = 0; l < W; ++l) out[g * W + l] = acc[g][l];
}

template <int W>
__attribute__((always_inline)) inline void AutocorrelationsBody(const float* v, int n, float* out, int lags) {
    int lag = 0;
    for (; lag + 6 * W <= lags && lag < n; lag += 6 * W) LagBlock<W, 6>(v, n, lag, out + lag);
    for (; lag + 3 * W <= lags && lag < n; lag += 3 * W) LagBlock<W, 3>(v, n, lag, out + lag);
    for (; lag + W <= lags && lag < n; lag += W) LagBlock<W, 1>(v, n, lag, out + lag);
    for (; lag < lags; ++lag) out[lag] = BeatAnalyzer::Autocorrelation(std::span<const float>(v, std::size_t(n)), lag);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx512f"))) void AutocorrelationsAvx512(const float* v, int n, float* out, int lags) {
    AutocorrelationsBody<16>(v, n, out, lags);
}
__attribute__((target("avx2"))) void AutocorrelationsAvx2(const float* v, int n, float* out, int lags) {
    AutocorrelationsBody<8>(v, n, out, lags);
}
#endif

void AutocorrelationsPortable(const float* v, int n, float* out, int lags) { AutocorrelationsBody<4>(v, n, out, lags); }

}  // namespace

int BeatAnalyzer::FoldPeriod(int difference) {
    if (difference < kShortestDifference) return 0;
    while (difference < kShortestPeriod) difference *= 2;
    while (difference > kLongestPeriod) difference /= 2;
    return difference;
}

float BeatAnalyzer::Autocorrelation(std::span<const float> values, int lag) {
    const int n = static_cast<int>(values.size());
    if (lag < 0 || n <= lag) return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < n - lag; ++i) sum += values[std::size_t(i)] * values[std::size_t(i + lag)];
    return sum;
}

void BeatAnalyzer::Autocorrelations(std::span<const float> values, std::span<float> out) {
    const int n = static_cast<int>(values.size());
    const int lags = static_cast<int>(out.size());
    // The blocks read up to a block's width past the end: a copy with zeros after it.
    thread_local std::vector<float> padded;
    padded.assign(values.begin(), values.end());
    padded.resize(values.size() + kMaxBlockLags, 0.0f);
#if defined(__x86_64__) || defined(__i386__)
    static const int width = __builtin_cpu_supports("avx512f") ? 16 : __builtin_cpu_supports("avx2") ? 8 : 4;
    if (width == 16) return AutocorrelationsAvx512(padded.data(), n, out.data(), lags);
    if (width == 8) return AutocorrelationsAvx2(padded.data(), n, out.data(), lags);
#endif
    AutocorrelationsPortable(padded.data(), n, out.data(), lags);
}

float BeatAnalyzer::StridedMean(std::span<const float> values, int offset, int step) {
    if (step < 1) throw engine::ArgumentError("the stride of a strided mean must be at least 1, not " + std::to_string(step));
    const int n = static_cast<int>(values.size());
    float sum = 0.0f;
    for (int i = 0; offset + i < n; i += step) sum += values[std::size_t(offset + i)];
    return sum / static_cast<float>((n - offset) / step);
}

void BeatAnalyzer::TrackBeats(int frame) {
    if (frame < 0 || !all_) return;
    const std::vector<AnalysisFrame>& allFrames = all_->get_Frames();
    flux_.assign(kFluxValues, 0.0f);
    for (int j = 0; j < kFluxValues; ++j) {
        // A test on the play position, not on the tracked frame.
        if (currentFrame_ + j - kPlayLead > totalFrames_ - 1) break;
        const int k = frame + j - kFluxLead;
        if (k >= static_cast<int>(allFrames.size())) break;
        if (k >= 0) flux_[std::size_t(j)] = allFrames[std::size_t(k)].flux;
    }
    SpectrumMath::Smooth(flux_, kFluxSmoothing);
    SpectrumMath::Smooth(flux_, kFluxSmoothing);
    window_.assign(flux_.begin() + kFluxLead, flux_.begin() + kFluxLead + kWindowFrames);
    SpectrumMath::Upsample(window_, kQuarters, upsampled_);
    correlation_.resize(kLags);
    Autocorrelations(upsampled_, correlation_);
    const std::vector<float>& r = correlation_;

    peakLags_.clear();
    for (int lag = 1; lag <= kLastPeakLag; ++lag)
        if (r[std::size_t(lag)] > r[std::size_t(lag + 1)] && r[std::size_t(lag)] > r[std::size_t(lag - 1)])
            peakLags_.push_back(lag);
    dominantPeakLags_.clear();
    for (std::size_t k = 1; k + 1 < peakLags_.size(); ++k) {
        const float here = r[std::size_t(peakLags_[k])];
        if (here > r[std::size_t(peakLags_[k - 1])] && here > r[std::size_t(peakLags_[k + 1])])
            dominantPeakLags_.push_back(peakLags_[k]);
    }
    for (int lag : dominantPeakLags_) peakLags_.erase(std::find(peakLags_.begin(), peakLags_.end(), lag));
    dominantPeakLags_.insert(dominantPeakLags_.begin(), 0);
    CountPeriods(dominantPeakLags_, periodHistogram_);
    CountPeriods(peakLags_, periodHistogram_);

    const int best = FirstMaximum(periodHistogram_);
    if (best == 0) return;
    if (periodHistogram_[std::size_t(best)] >= kPeriodCeiling) Decay(periodHistogram_, kPeriodDecay);

    means_.resize(kPhaseOffsets);
    for (int j = 0; j < kPhaseOffsets; ++j) means_[std::size_t(j)] = StridedMean(upsampled_, j, best);
    int peak = 0;
    for (int j = 1; j + 1 < kPhaseOffsets; ++j) {
        const float m = means_[std::size_t(j)];
        if (m > means_[std::size_t(peak)] && m > means_[std::size_t(j + 1)] && m > means_[std::size_t(j - 1)]) peak = j;
    }
    const int phase = peak % best;

    // The phase of a steady beat falls by 4 per step and jumps by more than half a period when
    // it wraps past the window's start; on such a jump the counter moves towards the nearer
    // end of its period.
    const float period = static_cast<float>(best);
    if (std::abs(lastPhase_ - phase) > best / 2 && beatCounter_ >= 0.0f && beatCounter_ <= period) {
        const float half = static_cast<float>(best / 2);
        if (beatCounter_ > half) beatCounter_ += std::min(kPhaseNudge, period - beatCounter_);
        if (beatCounter_ <= half) beatCounter_ -= std::min(kPhaseNudge, beatCounter_);
    }
    lastPhase_ = phase;
    beatCounter_ += static_cast<float>(kQuarters);
    if (beatCounter_ > period) {
        beatCounter_ -= period;
        EstimateBeat(frame, period * 0.25f);
    }
}

void BeatAnalyzer::EstimateBeat(int frame, float length) {
    // Only a frame after the last beat: a song analysed again from the start (Play while it
    // plays) tracks its frames a second time, and the list must stay ascending with one record
    // per beat.
    if (!beats_.empty() && frame <= beats_.back()) return;
    beats_.push_back(frame);
    const int count = static_cast<int>(beats_.size());
    const int start = std::max(1, count - kRecentIntervals);
    int sum = 0;
    for (int k = start; k < count; ++k) sum += beats_[std::size_t(k)] - beats_[std::size_t(k - 1)];
    const int intervals = count - start;
    const float frames = intervals != 0 ? static_cast<float>(sum) / static_cast<float>(intervals) : length;
    const float bpm = 60.0f / (frames * frameLength_);
    const float rounded = engine::RoundHalfEven(bpm);
    const int tempoBin = !(rounded > 0.0f) ? 0 : rounded > float(kHighestTempo) ? kHighestTempo : int(rounded);
    ++tempoHistogram_[std::size_t(tempoBin)];
    const int tempo = FirstMaximum(tempoHistogram_);
    if (tempoHistogram_[std::size_t(tempo)] >= kTempoCeiling) Decay(tempoHistogram_, kTempoDecay);
    beatTable_[frame] = Beat{length, static_cast<float>(tempo), frame};
}
