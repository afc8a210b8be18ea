/*
 * Transforms interleaved complex pairs in place: pairs are put in bit-reversed order, butterflies
 * over blocks of doubling size combine them, and a power of n scales the result. The two complex
 * transforms share these steps and differ in where their twiddle factors come from. The real
 * transform treats n samples as n/2 complex values and runs the table version, with a split step
 * after it going forward or a join step before it going back.
 */
#include "music/analysis/fft_calculator.h"

#include "engine/runtime/errors.h"

#include <cmath>
#include <numbers>
#include <utility>

void FftCalculator::CheckLength(std::size_t length) {
    // Zero needs the first test, because 0 & (0 - 1) is 0 and would pass the second; 12 & 11 is 8,
    // so 12 is refused.
    if (length < 2 || (length & (length - 1)) != 0)
        throw engine::ArgumentError(kLengthErrorStart + std::to_string(length) + kLengthErrorEnd);
}

// j counts upward in reversed bits, clearing ones from the top bit down and setting the first
// zero: for n = 8 it runs 0, 4, 2, 6, 1, 5, 3. Swapping only when i < j exchanges a pair once; a
// second swap would undo it.
void FftCalculator::BitReverse(std::span<double> data, int n) {
    int j = 0;
    for (int i = 0; i < n - 1; ++i) {
        if (i < j) {
            std::swap(data[2 * i], data[2 * j]);
            std::swap(data[2 * i + 1], data[2 * j + 1]);
        }
        int bit = n >> 1;
        while (j & bit) {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
    }
}

void FftCalculator::BuildTables(int size) {
    cosTable_.assign(static_cast<std::size_t>(size), 0.0);
    sinTable_.assign(static_cast<std::size_t>(size), 0.0);
    // Block size m takes the m entries from m - 1 on: exp(i pi t / m) for t = 0 .. m - 1.
    for (int m = 1; m < size; m *= 2) {
        const double theta = std::numbers::pi / m;
        const double half = std::sin(theta / 2.0);
        // This is cos(theta) - 1, in a form that keeps its digits when theta is small and the
        // cosine is close to 1.
        const double wpr = -2.0 * half * half;
        const double wpi = std::sin(theta);
        double wr = 1.0, wi = 0.0;
        for (int t = 0; t < m; ++t) {
            cosTable_[static_cast<std::size_t>(m - 1 + t)] = wr;
            sinTable_[static_cast<std::size_t>(m - 1 + t)] = wi;
            const double next = wr + wr * wpr - wi * wpi;
            wi = wi + wi * wpr + wr * wpi;
            wr = next;
        }
    }
}

template <class Twiddles>
void FftCalculator::Butterflies(std::span<double> data, int n, Twiddles&& twiddle) {
    for (int m = 1; m < n; m *= 2) {
        // The step loop stays outside the block loop so that twiddle is called once per step with
        // t rising from 0; the running factor in ComplexTransform depends on that order.
        for (int t = 0; t < m; ++t) {
            auto [wr, wi] = twiddle(m, t);
            for (int g = t; g < n; g += 2 * m) {
                const std::size_t i1 = static_cast<std::size_t>(2 * g);
                const std::size_t i2 = static_cast<std::size_t>(2 * (g + m));
                const double tr = wr * data[i2] - wi * data[i2 + 1];
                const double ti = wr * data[i2 + 1] + wi * data[i2];
                data[i2] = data[i1] - tr;
                data[i2 + 1] = data[i1 + 1] - ti;
                data[i1] += tr;
                data[i1 + 1] += ti;
            }
        }
    }
}

void FftCalculator::TableTransform(std::span<double> data, bool forward) {
    CheckLength(data.size());
    const int n = static_cast<int>(data.size() / 2);
    BitReverse(data, n);
    if (cosTable_.size() != static_cast<std::size_t>(n)) BuildTables(n);
    const double s = forward ? b_ : -b_;
    Butterflies(data, n, [&](int m, int t) {
        const std::size_t at = static_cast<std::size_t>(m - 1 + t);
        return std::pair(cosTable_[at], s * sinTable_[at]);
    });
    Scale(data, n, forward);
}

void FftCalculator::ComplexTransform(std::span<double> data, bool forward) {
    CheckLength(data.size());
    const int n = static_cast<int>(data.size() / 2);
    BitReverse(data, n);
    const double s = forward ? b_ : -b_;
    // Each block size starts at (1, 0) and turns by s * pi / m after every step.
    double wr = 1.0, wi = 0.0, c = 1.0, sn = 0.0;
    Butterflies(data, n, [&](int m, int t) {
        if (t == 0) {
            wr = 1.0;
            wi = 0.0;
            c = std::cos(s * std::numbers::pi / m);
            sn = std::sin(s * std::numbers::pi / m);
        }
        auto w = std::pair(wr, wi);
        const double next = wr * c - wi * sn;
        wi = wi * c + wr * sn;
        wr = next;
        return w;
    });
    Scale(data, n, forward);
}

// The exponents of the two directions add up to -1, which cancels the factor n that an unscaled
// round trip gains.
void FftCalculator::Scale(std::span<double> data, int n, bool forward) const {
    double factor;
    if (forward && a_ != 1) {
        factor = std::pow(static_cast<double>(n), (a_ - 1) / 2.0);
    } else if (!forward && a_ != -1) {
        factor = std::pow(static_cast<double>(n), -(a_ + 1) / 2.0);
    } else {
        return;
    }
    for (double& v : data) v *= factor;
}

void FftCalculator::RealTransform(std::span<double> data, bool forward) {
    CheckLength(data.size());
    const int n = static_cast<int>(data.size());
    if (forward) {
        TableTransform(data, true);
        if (a_ != 1) {
            // TableTransform scaled for n/2 values, so a power of 2 is still missing: for n = 4096
            // and a = 0, 1 / sqrt(2048) times 1 / sqrt(2) gives 1 / 64.
            const double factor = std::pow(2.0, (a_ - 1) / 2.0);
            for (double& v : data) v *= factor;
        }
    }
    // Splits the n/2-point transform of the even and odd samples into the n-point one (forward)
    // or joins it back (inverse, every sign of the second half's terms turned).
    const double sign = forward ? 1.0 : -1.0;
    const double theta = sign * b_ * 2.0 * std::numbers::pi / n;
    const double ct = std::cos(theta), st = std::sin(theta);
    double wr = ct, wi = st;
    for (int j = 1; j <= n / 4; ++j) {
        const std::size_t jr = static_cast<std::size_t>(2 * j);
        const std::size_t kr = static_cast<std::size_t>(2 * (n / 2 - j));
        // All four values are read before any is written, because at j = n / 4 both indexes name
        // the same pair.
        const double tjr = data[jr], tji = data[jr + 1], tkr = data[kr], tki = data[kr + 1];
        const double A = (tjr - tkr) * wi;
        const double B = (tji + tki) * wr;
        const double C = (tjr - tkr) * wr;
        const double D = (tji + tki) * wi;
        const double E = tjr + tkr;
        const double F = tji - tki;
        data[jr] = 0.5 * (E + sign * (A + B));
        data[jr + 1] = 0.5 * (F + sign * (D - C));
        data[kr] = 0.5 * (E - sign * (B + A));
        data[kr + 1] = 0.5 * (sign * (D - C) - F);
        const double next = wr * ct - wi * st;
        wi = wr * st + wi * ct;
        wr = next;
    }
    const double t = data[0];
    if (forward) {
        data[0] = t + data[1];
        data[1] = t - data[1];
        return;
    }
    data[0] = 0.5 * (t + data[1]);
    data[1] = 0.5 * (t - data[1]);
    TableTransform(data, false);
    // With n = 2 and a = 0, {3, 1} packs to about {2.828, 1.414}; the halved sum and difference
    // give {2.121, 0.707}, and this factor, sqrt(2), restores {3, 1}.
    const double factor = 2.0 * std::pow(2.0, -(a_ + 1) / 2.0);
    for (double& v : data) v *= factor;
}
