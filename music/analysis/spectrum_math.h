// SpectrumMath: the spectrum of one analysis window and the small array functions of the
// band analysis and the beat tracker.
//
//     std::vector<float> samples(SpectrumMath::kWindowSize);   // read from the clip
//     std::vector<float> spectrum(SpectrumMath::kSpectrumSize);
//     std::vector<double> work(SpectrumMath::kWindowSize);
//     SpectrumMath::ComputeSpectrum(samples, spectrum, work);
//     float low = SpectrumMath::BandSum(spectrum, 0, 25);
//
// The spectrum of a 4096-sample window has 2047 magnitudes: index k holds |X(k + 1)| of the
// forward real transform with the analysis convention (a = 0, b = 1: every value / 64), so the
// constant and the half-rate terms are left out. Magnitudes are computed in single precision
// from the transform's doubles.
//
// The 4096-point transform runs through FFTW (one plan, made once with FFTW_ESTIMATE, so the
// same window always gives the same bits); other lengths through the FftCalculator that this
// class holds, which is also the reference the FFTW path is tested against. FFTW computes
// exp(-2 pi i jk / n) unscaled; the analysis convention is its conjugate over sqrt(n).
// Main thread only (the plan's buffers are shared).
#pragma once

#include "music/analysis/fft_calculator.h"

#include <span>
#include <vector>

class SpectrumMath {
public:
    static constexpr int kWindowSize = 4096;
    static constexpr int kSpectrumSize = (kWindowSize - 2) / 2;

    // The one transform of the analysis, a = 0 and b = 1.
    static FftCalculator& Calculator();

    // Copies every sample into work as a double (work must be at least as long as samples),
    // transforms work forward in place (packed, as FftCalculator::RealTransform), then fills
    // every magnitude from the transform's pairs 1, 2, ... (magnitudes must fit in work). The
    // 4096-sample window goes through the plan's own buffers instead, and work is not touched.
    static void ComputeSpectrum(std::span<const float> samples, std::span<float> magnitudes, std::span<double> work);
    static std::vector<float> GetSpectrum(std::span<const float> samples);
    // (length - 2) / 2 magnitudes of a packed transform.
    static std::vector<float> Magnitudes(std::span<const double> transformed);
    static std::vector<double> ToDoubles(std::span<const float> values);
    // The forward real transform in place: FFTW for the 4096-point window while the calculator
    // keeps the analysis convention, the calculator otherwise.
    static void RealTransform(std::span<double> data);

    // Sum of spectrum[start] .. spectrum[end - 1], in order, over the indexes inside the
    // spectrum; 0 when start >= end.
    static float BandSum(std::span<const float> spectrum, int start, int end);
    // BandSum of several bands at once: sums[b] for starts[b] .. ends[b], each band's bins added
    // in the same order as BandSum adds them.
    static void BandSums(std::span<const float> spectrum, std::span<const int> starts, std::span<const int> ends,
                         std::span<float> sums);
    // In place, in order: values[i] := (sum of values[k], k = i - w/2 .. i + w/2 - 1, with
    // 1 <= k < length) / w. Later sums see the values already smoothed; index 0 is never summed.
    static std::span<float> Smooth(std::span<float> values, int window);
    // length * factor values, the straight line between neighbours; the last `factor` stay 0.
    static std::vector<float> Upsample(std::span<const float> values, int factor);
    // The same into `out` (resized), without a new array.
    static void Upsample(std::span<const float> values, int factor, std::vector<float>& out);
};
