#include "music/analysis/spectrum_math.h"

#include "engine/runtime/errors.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <string>

// The conversions and magnitudes of the window, in the widest vectors the processor has.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define BW_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define BW_WIDE_VECTORS
#endif

namespace {

// The 4096-point real transform of the analysis, its buffers aligned as FFTW wants them.
struct WindowPlan {
    double* in = nullptr;
    fftw_complex* out = nullptr;
    fftw_plan plan = nullptr;

    // In place: the transform overwrites the samples, so one buffer of n + 2 doubles stays in
    // the cache.
    WindowPlan() {
        out = fftw_alloc_complex(SpectrumMath::kWindowSize / 2 + 1);
        in = reinterpret_cast<double*>(out);
        plan = fftw_plan_dft_r2c_1d(SpectrumMath::kWindowSize, in, out, FFTW_ESTIMATE);
    }
    ~WindowPlan() {
        fftw_destroy_plan(plan);
        fftw_free(out);
    }
    WindowPlan(const WindowPlan&) = delete;
    WindowPlan& operator=(const WindowPlan&) = delete;
};

WindowPlan& Plan() {
    static WindowPlan plan;
    return plan;
}

constexpr double kWindowScale = 1.0 / 64.0;  // 1 / sqrt(4096), the a = 0 scale

// |X| in single precision, each part converted before squaring.
float Magnitude(double re, double im) {
    const float r = static_cast<float>(re);
    const float i = static_cast<float>(im);
    return std::sqrt(r * r + i * i);
}

// The forward transform of the 4096-point window through the plan: `samples` into the plan's
// input, then either the packed transform into `packed` or the magnitudes of its pairs 1, 2, ...
// into `magnitudes`, straight from the plan's output.
BW_WIDE_VECTORS void FftwWindowTransform(std::span<const float> samples, std::span<const double> values, double* packed,
                         std::span<float> magnitudes) {
    constexpr int n = SpectrumMath::kWindowSize;
    constexpr int half = n / 2;
    WindowPlan& p = Plan();
    if (!samples.empty()) {
        for (int j = 0; j < n; ++j) p.in[j] = samples[std::size_t(j)];
    } else {
        for (int j = 0; j < n; ++j) p.in[j] = values[std::size_t(j)];
    }
    fftw_execute(p.plan);
    if (packed) {
        packed[0] = p.out[0][0] * kWindowScale;
        packed[1] = p.out[half][0] * kWindowScale;
        for (int k = 1; k < half; ++k) {
            packed[2 * k] = p.out[k][0] * kWindowScale;
            packed[2 * k + 1] = -p.out[k][1] * kWindowScale;
        }
    }
    const int shown = static_cast<int>(std::min<std::size_t>(magnitudes.size(), half - 1));
    for (int k = 0; k < shown; ++k)
        magnitudes[std::size_t(k)] = Magnitude(p.out[k + 1][0] * kWindowScale, -p.out[k + 1][1] * kWindowScale);
}

bool UsesPlan(std::size_t length) {
    const FftCalculator& fft = SpectrumMath::Calculator();
    return length == static_cast<std::size_t>(SpectrumMath::kWindowSize) && fft.get_ScalingParameter() == 0 &&
           fft.get_SignParameter() == 1;
}

}  // namespace

FftCalculator& SpectrumMath::Calculator() {
    static FftCalculator calculator;
    return calculator;
}

void SpectrumMath::RealTransform(std::span<double> data) {
    if (UsesPlan(data.size())) {
        FftwWindowTransform({}, data, data.data(), {});
    } else {
        Calculator().RealTransform(data, true);
    }
}

void SpectrumMath::ComputeSpectrum(std::span<const float> samples, std::span<float> magnitudes, std::span<double> work) {
    if (work.size() < samples.size())
        throw engine::ArgumentError("the work buffer holds " + std::to_string(work.size()) + " values, fewer than the " +
                                    std::to_string(samples.size()) + " samples");
    if (work.size() < 2 * magnitudes.size() + 2)
        throw engine::ArgumentError(std::to_string(magnitudes.size()) + " magnitudes do not fit a transform of " +
                                    std::to_string(work.size()) + " values");
    if (UsesPlan(work.size()) && samples.size() == work.size()) {
        // The analysis's window: the plan's own buffers hold the transform.
        FftwWindowTransform(samples, {}, nullptr, magnitudes);
        return;
    }
    std::copy(samples.begin(), samples.end(), work.begin());
    RealTransform(work);
    for (std::size_t k = 0; k < magnitudes.size(); ++k) magnitudes[k] = Magnitude(work[2 * k + 2], work[2 * k + 3]);
}

std::vector<float> SpectrumMath::GetSpectrum(std::span<const float> samples) {
    std::vector<double> work = ToDoubles(samples);
    RealTransform(work);
    return Magnitudes(work);
}

std::vector<float> SpectrumMath::Magnitudes(std::span<const double> transformed) {
    const std::size_t count = transformed.size() < 2 ? 0 : (transformed.size() - 2) / 2;
    std::vector<float> result(count);
    for (std::size_t k = 0; k < count; ++k) result[k] = Magnitude(transformed[2 * k + 2], transformed[2 * k + 3]);
    return result;
}

std::vector<double> SpectrumMath::ToDoubles(std::span<const float> values) {
    return std::vector<double>(values.begin(), values.end());
}

void SpectrumMath::BandSums(std::span<const float> spectrum, std::span<const int> starts, std::span<const int> ends,
                            std::span<float> sums) {
    const std::size_t bands = std::min({starts.size(), ends.size(), sums.size()});
    const int size = static_cast<int>(spectrum.size());
    // Four bands side by side, each added in its own order. Past its end a band adds +0, which
    // leaves a sum that started at +0 as it was.
    constexpr std::size_t kSide = 4;
    for (std::size_t group = 0; group < bands; group += kSide) {
        int from[kSide] = {}, length[kSide] = {};
        int longest = 0;
        for (std::size_t j = 0; j < kSide && group + j < bands; ++j) {
            const std::size_t b = group + j;
            if (starts[b] >= ends[b]) continue;
            from[j] = std::max(starts[b], 0);
            length[j] = std::max(std::min(ends[b], size) - from[j], 0);
            longest = std::max(longest, length[j]);
        }
        const float* bins = spectrum.data();
        auto at = [&](int j, int t) { return t < length[j] ? bins[from[j] + t] : 0.0f; };
        float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;  // named, so that they stay in registers
        for (int t = 0; t < longest; ++t) {
            a0 += at(0, t);
            a1 += at(1, t);
            a2 += at(2, t);
            a3 += at(3, t);
        }
        const float acc[kSide] = {a0, a1, a2, a3};
        for (std::size_t j = 0; j < kSide && group + j < bands; ++j) sums[group + j] = acc[j];
    }
}

float SpectrumMath::BandSum(std::span<const float> spectrum, int start, int end) {
    if (start >= end) return 0.0f;
    const int from = std::max(start, 0);
    const int to = std::min(end, static_cast<int>(spectrum.size()));
    float sum = 0.0f;
    for (int k = from; k < to; ++k) sum += spectrum[static_cast<std::size_t>(k)];
    return sum;
}

std::span<float> SpectrumMath::Smooth(std::span<float> values, int window) {
    const int length = static_cast<int>(values.size());
    if (window == 4 && length >= 4) {
        // The tracker's window, the same sums in the same order with the two values just
        // smoothed kept at hand: values[i] := (values[i-2] + .. + values[i+1]) / 4 over the
        // indexes from 1 on.
        float* v = values.data();
        v[0] = (0.0f + v[1]) * 0.25f;
        v[1] = ((0.0f + v[1]) + v[2]) * 0.25f;
        v[2] = (((0.0f + v[1]) + v[2]) + v[3]) * 0.25f;
        float before = v[1], last = v[2];
        for (int i = 3; i + 1 < length; ++i) {
            float sum = 0.0f;
            sum += before;
            sum += last;
            sum += v[i];
            sum += v[i + 1];
            before = last;
            last = v[i] = sum * 0.25f;
        }
        v[length - 1] = (((0.0f + before) + last) + v[length - 1]) * 0.25f;
        return values;
    }
    const int half = window / 2;
    // Dividing by a power of two is multiplying by its exact reciprocal, and faster.
    const bool exact = window > 0 && (window & (window - 1)) == 0;
    const float scale = exact ? 1.0f / static_cast<float>(window) : 0.0f;
    for (int i = 0; i < length; ++i) {
        float sum = 0.0f;
        const int from = std::max(i - half, 1);
        const int to = std::min(i + half, length);
        for (int k = from; k < to; ++k) sum += values[static_cast<std::size_t>(k)];
        values[static_cast<std::size_t>(i)] = exact ? sum * scale : sum / static_cast<float>(window);
    }
    return values;
}

void SpectrumMath::Upsample(std::span<const float> values, int factor, std::vector<float>& out) {
    out.assign(values.size() * static_cast<std::size_t>(std::max(factor, 0)), 0.0f);
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        const float from = values[i];
        const float step = values[i + 1] - from;
        for (int j = 0; j < factor; ++j)
            out[i * static_cast<std::size_t>(factor) + static_cast<std::size_t>(j)] =
                from + step * static_cast<float>(j) / static_cast<float>(factor);
    }
}

std::vector<float> SpectrumMath::Upsample(std::span<const float> values, int factor) {
    std::vector<float> out;
    Upsample(values, factor, out);
    return out;
}
