#include "music/analysis/spectrum_math.h"

#include "engine/runtime/errors.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The 4096-point real transform of the analysis, its buffers aligned as FFTW wants them.
struct WindowPlan {
    double* in = nullptr;
    fftw_complex* out = nullptr;
    fftw_plan plan = nullptr;

    WindowPlan() {
        in = fftw_alloc_real(SpectrumMath::kWindowSize);
        out = fftw_alloc_complex(SpectrumMath::kWindowSize / 2 + 1);
        plan = fftw_plan_dft_r2c_1d(SpectrumMath::kWindowSize, in, out, FFTW_ESTIMATE);
    }
    ~WindowPlan() {
        fftw_destroy_plan(plan);
        fftw_free(in);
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

void FftwWindowTransform(std::span<double> data) {
    WindowPlan& p = Plan();
    std::copy(data.begin(), data.begin() + SpectrumMath::kWindowSize, p.in);
    fftw_execute(p.plan);
    constexpr int half = SpectrumMath::kWindowSize / 2;
    data[0] = p.out[0][0] * kWindowScale;
    data[1] = p.out[half][0] * kWindowScale;
    for (int k = 1; k < half; ++k) {
        data[static_cast<std::size_t>(2 * k)] = p.out[k][0] * kWindowScale;
        data[static_cast<std::size_t>(2 * k + 1)] = -p.out[k][1] * kWindowScale;
    }
}

float Magnitude(double re, double im) {
    const float r = static_cast<float>(re);
    const float i = static_cast<float>(im);
    return std::sqrt(r * r + i * i);
}

}  // namespace

FftCalculator& SpectrumMath::Calculator() {
    static FftCalculator calculator;
    return calculator;
}

void SpectrumMath::RealTransform(std::span<double> data) {
    FftCalculator& fft = Calculator();
    if (data.size() == static_cast<std::size_t>(kWindowSize) && fft.get_ScalingParameter() == 0 &&
        fft.get_SignParameter() == 1) {
        FftwWindowTransform(data);
    } else {
        fft.RealTransform(data, true);
    }
}

void SpectrumMath::ComputeSpectrum(std::span<const float> samples, std::span<float> magnitudes, std::span<double> work) {
    if (work.size() < samples.size())
        throw engine::ArgumentError("the work buffer holds " + std::to_string(work.size()) + " values, fewer than the " +
                                    std::to_string(samples.size()) + " samples");
    if (work.size() < 2 * magnitudes.size() + 2)
        throw engine::ArgumentError(std::to_string(magnitudes.size()) + " magnitudes do not fit a transform of " +
                                    std::to_string(work.size()) + " values");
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
    const int half = window / 2;
    for (int i = 0; i < length; ++i) {
        float sum = 0.0f;
        const int from = std::max(i - half, 1);
        const int to = std::min(i + half, length);
        for (int k = from; k < to; ++k) sum += values[static_cast<std::size_t>(k)];
        values[static_cast<std::size_t>(i)] = sum / static_cast<float>(window);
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
