// BandAnalysis: one frequency band of the audio analysis, with one AnalysisFrame per frame of
// the song. Every newly analysed frame n goes through Analyze, which fills in different fields
// of different, older frames, each at a fixed lag so that it reads only complete inputs:
//
//     magnitude, smoothedMagnitude   at n        flux        at n - 10
//     threshold                      at n - 20   onset       at n - 30 (then smoothing, window 10)
//     onsetRank                      at n - 100 (then smoothing, window 6)
//     valley                         at n - 250
//
//     auto band = std::make_shared<BandAnalysis>(0, 25, "Low");
//     band->Init(totalFrames);
//     for (int n = 1; n < totalFrames; ++n) band->Analyze(spectrumOfFrame(n), n);
//     float onset = band->get_Frames()[k].onset;
//
// Contract:
// - Every index is clamped at 0 from below, so the first frames repeat the work on frame 0;
//   Analyze needs 0 <= n < frameCount (else IndexOutOfRangeError) and stays inside the array.
// - A bin range outside the 2047-value spectrum is logged by Init with the band's name and
//   kept: its sums take only the bins inside the spectrum.
// - An onset is a strict local maximum of the flux above the threshold; the last frame never
//   is one (it is compared with itself).
#pragma once

#include "music/analysis/analysis_frame.h"

#include <span>
#include <string>
#include <vector>

class BandAnalysis {
public:
    static constexpr float kThresholdMultiplier = 1.9f;
    static constexpr int kThresholdWindow = 13;
    // The threshold's clamp.
    static constexpr float kMinThreshold = 4.0f;
    static constexpr float kMaxThreshold = 20.0f;
    // Lags behind the newest frame, and the windows of the steps at those lags.
    static constexpr int kFluxLag = 10;
    static constexpr int kThresholdLag = 20;
    static constexpr int kOnsetLag = 30;
    static constexpr int kRankLag = 100;
    static constexpr int kValleyLag = 250;
    static constexpr int kOnsetSmoothing = 10;
    static constexpr int kRankWindow = 50;
    static constexpr int kRankSmoothing = 6;
    static constexpr int kValleySearch = 149;
    static constexpr int kRankPasses = 5;
    // The frames one DrawDebugLines call covers, and the rise per band index.
    static constexpr int kDebugFrames = 299;
    static constexpr float kDebugBandRise = 100.0f;
    // The texts around the band's name in the bin-range error.
    static constexpr const char* kRangeErrorStart = "Analysis band '";
    static constexpr const char* kRangeErrorEnd = "' has bins outside the spectrum";

    BandAnalysis(int startBin, int endBin, std::string name);

    // A fresh array of frameCount zeroed frames; logs (and keeps) an invalid bin range.
    void Init(int frameCount);
    void Analyze(std::span<const float> spectrum, int n);
    // The same with the band's magnitude of frame n already summed (SpectrumMath::BandSums).
    void Analyze(float magnitude, int n);
    static float Threshold(std::span<const AnalysisFrame> frames, int index, int window, float multiplier);
    void SmoothFrames(int index, int window);
    void RankOnsets(int index, int window);
    // The valley step of Analyze on its own: joins the two nearest unclaimed minima of the
    // smoothed magnitude after frame t with a straight line.
    void ValleyLine(int t);
    // Lines of the 299 frames from fromFrame on, raised by 100 per band index.
    void DrawDebugLines(int fromFrame, int bandIndex) const;

    std::vector<AnalysisFrame>& get_Frames() { return frames; }
    const std::vector<AnalysisFrame>& get_Frames() const { return frames; }
    int get_StartBin() const { return startBin; }
    int get_EndBin() const { return endBin; }
    int get_FrameCount() const { return frameCount; }
    const std::string& get_Name() const { return name; }

    float thresholdMultiplier = kThresholdMultiplier;
    int thresholdWindow = kThresholdWindow;
    std::vector<AnalysisFrame> frames;
    int startBin = 0;
    int endBin = 0;
    int frameCount = 0;
    std::string name;

private:
    AnalysisFrame& At(int index) { return frames[static_cast<std::size_t>(index)]; }
};
