/*
 * Builds a band's frame records one spectrum at a time. Analyze stores the newest magnitude, then
 * runs the other steps (flux, threshold, onset, rank, valley line) on frames further back, each at
 * its own lag, because peaks, averages and valleys depend on following frames too. The steps share
 * the `frames` vector and read what others wrote there. Init must size it first, and frames should
 * arrive in order without gaps, since a call advances each step by one frame.
 */
#include "music/analysis/band_analysis.h"

#include "engine/log/log.h"
#include "engine/runtime/errors.h"
#include "music/analysis/spectrum_math.h"

#include <algorithm>
#include <cmath>

BandAnalysis::BandAnalysis(int startBin_, int endBin_, std::string name_)
    : startBin(startBin_), endBin(endBin_), name(std::move(name_)) {}

// Clears the records, so a band can be reused for another song. A negative count becomes 0. A bad
// bin range is logged, not thrown.
void BandAnalysis::Init(int frameCount_) {
    frameCount = std::max(frameCount_, 0);
    frames.assign(static_cast<std::size_t>(frameCount), AnalysisFrame{});
    constexpr int bins = SpectrumMath::kSpectrumSize;
    if (!(startBin >= 0 && startBin < bins && startBin <= endBin && endBin <= bins))
        engine::Debug::LogError(kRangeErrorStart + name + kRangeErrorEnd);
}

void BandAnalysis::Analyze(std::span<const float> spectrum, int n) {
    Analyze(SpectrumMath::BandSum(spectrum, startBin, endBin), n);
}

void BandAnalysis::Analyze(float magnitude, int n) {
    if (n < 0 || n >= frameCount || frames.size() != static_cast<std::size_t>(frameCount))
        throw engine::IndexOutOfRangeError("frame " + std::to_string(n) + " of a band of " +
                                           std::to_string(frameCount) + " frames");
    AnalysisFrame& newest = At(n);
    newest.magnitude = magnitude;
    newest.smoothedMagnitude = newest.magnitude;

    // Clamping makes the first calls work on frame 0 repeatedly until n passes the lag. There the
    // previous frame is frame 0 itself, so its flux is 0.
    const int j1 = std::max(n - kFluxLag, 0);
    At(j1).flux = At(j1).magnitude - At(std::max(j1 - 1, 0)).magnitude;

    const int j2 = std::max(n - kThresholdLag, 0);
    At(j2).threshold = Threshold(frames, j2, thresholdWindow, thresholdMultiplier);

    const int j3 = std::max(n - kOnsetLag, 0);
    const float flux = At(j3).flux;
    // An onset is a strict local peak of flux above the threshold: 3, 9, 5 with threshold 4 gives
    // 9, while an equal neighbour prevents it. At the first and last frame one neighbour is the
    // frame itself, so neither becomes an onset; RankOnsets relies on that for frame 0.
    if (flux > At(j3).threshold && flux > At(std::min(j3 + 1, frameCount - 1)).flux &&
        flux > At(std::max(j3 - 1, 0)).flux)
        At(j3).onset = flux;
    SmoothFrames(j3, kOnsetSmoothing);

    const int j4 = std::max(n - kRankLag, 0);
    RankOnsets(j4, kRankWindow);
    SmoothFrames(j4, kRankSmoothing);

    ValleyLine(std::max(n - kValleyLag, 0));
}

// Scales the average absolute flux around the frame, cut at the ends of the song. At index 0 with
// window 2 and fluxes 2, -4, 6, the sum 12 is divided by 2, and a multiplier of 1.5 gives 9.
float BandAnalysis::Threshold(std::span<const AnalysisFrame> frames, int index, int window, float multiplier) {
    const int count = static_cast<int>(frames.size());
    const int lo = std::max(0, index - window);
    const int hi = std::min(count - 1, index + window);
    float sum = 0.0f;
    for (int k = lo; k <= hi; ++k) sum += std::fabs(frames[static_cast<std::size_t>(k)].flux);
    // The divisor is one less than the number of frames summed.
    const float value = sum / static_cast<float>(hi - lo) * multiplier;
    if (value < kMinThreshold) return kMinThreshold;
    if (value > kMaxThreshold) return kMaxThreshold;
    return value;
}

// Sums from index - half up to, but not including, index + half, leaving out frame 0. The divisor
// stays the full window at the edges: window 10 at index 3 sums frames 1 to 7, so a constant 10
// gives 7.
void BandAnalysis::SmoothFrames(int index, int window) {
    const int half = window / 2;
    float sum = 0.0f;
    const int from = std::max(index - half, 1);
    const int to = std::min(index + half, frameCount);
    for (int k = from; k < to; ++k) sum += At(k).smoothedMagnitude;
    At(index).smoothedMagnitude = sum / static_cast<float>(window);
}

// Ranks an onset by how many rounds of removing stronger neighbours it needs to stand out. With 12
// before it and 8 after, an onset of 10 fails pass 0, excludes the 12, and if nothing else lies on
// the left gets one below the top rank in pass 1.
void BandAnalysis::RankOnsets(int index, int window) {
    const float onset = At(index).onset;
    if (onset == 0.0f) return;
    const int half = window / 2;
    std::vector<AnalysisFrame> excluded;
    auto isExcluded = [&](int i) { return std::find(excluded.begin(), excluded.end(), At(i)) != excluded.end(); };
    for (int pass = 0; pass < kRankPasses; ++pass) {
        // The nearest unexcluded onset before the frame (not its direct neighbour) and after it;
        // frame 0 stands for none.
        int left = 0;
        for (int i = std::max(index - half, 1); i <= index - 2 && i < frameCount; ++i)
            if (At(i).onset > 0.0f && !isExcluded(i)) left = i;
        int right = 0;
        for (int i = index + 1; i <= index + half - 1 && i < frameCount; ++i) {
            if (At(i).onset > 0.0f && !isExcluded(i)) {
                right = i;
                break;
            }
        }
        if (onset > At(left).onset && onset > At(right).onset) {
            At(index).onsetRank = kRankPasses - pass;
            return;
        }
        // An equal neighbour is neither beaten nor excluded, so it blocks the later passes too and
        // the rank stays 0.
        if (onset < At(left).onset) excluded.push_back(At(left));
        if (onset < At(right).onset) excluded.push_back(At(right));
        if (left == 0 && right == 0) At(index).onsetRank = kRankPasses;
    }
}

void BandAnalysis::ValleyLine(int t) {
    int first = 0, second = 0;
    for (int i = 0; i < kValleySearch; ++i) {
        const int c = t + i + 1;
        if (c + 1 >= frameCount) break;
        const AnalysisFrame& f = At(c);
        // A nonzero valley marks a frame that an earlier line already covers.
        if (f.valley == 0.0f && f.smoothedMagnitude < At(c + 1).smoothedMagnitude &&
            f.smoothedMagnitude < At(c - 1).smoothedMagnitude) {
            if (first == 0) {
                first = i + 1;
            } else {
                second = i + 1;
                break;
            }
        }
    }
    if (first == 0 || second == 0) return;
    const float from = At(t + first).smoothedMagnitude;
    const float slope = (At(t + second).smoothedMagnitude - from) / static_cast<float>(second - first);
    // The second minimum is left out so that it can start the next line: minima of 6 at t + 3 and
    // 10 at t + 7 add 6, 7, 8, 9 to frames t + 3 to t + 6.
    for (int k = 0; k < second - first; ++k) At(t + first + k).valley += from + slope * static_cast<float>(k);
}

void BandAnalysis::DrawDebugLines(int fromFrame, int bandIndex) const {
    const float rise = kDebugBandRise * static_cast<float>(bandIndex);
    const engine::Color flat = engine::Color::white();
    for (int i = std::max(fromFrame, 0); i < fromFrame + kDebugFrames && i + 1 < frameCount; ++i) {
        const AnalysisFrame& a = frames[static_cast<std::size_t>(i)];
        const AnalysisFrame& b = frames[static_cast<std::size_t>(i + 1)];
        const float x = static_cast<float>(i - fromFrame);
        auto line = [&](float from, float to, engine::Color color) {
            engine::Debug::DrawLine({x, from + rise, 0.0f}, {x + 1.0f, to + rise, 0.0f}, color);
        };
        line(a.magnitude, b.magnitude, flat);
        line(a.smoothedMagnitude, b.smoothedMagnitude, flat);
        line(a.valley, b.valley, engine::Color::yellow());
        line(a.flux, b.flux, engine::Color::blue());
        line(a.threshold, b.threshold, engine::Color::blue());
        // Onset height goes up from the band's base line and rank goes down, so an unranked onset
        // has a lower line of zero length.
        if (a.onset > 0.0f) {
            engine::Debug::DrawLine({x, rise, 0.0f}, {x, a.onset + rise, 0.0f}, engine::Color::green());
            engine::Debug::DrawLine({x, rise, 0.0f}, {x, rise - static_cast<float>(a.onsetRank), 0.0f},
                                    engine::Color::white());
        }
    }
}
