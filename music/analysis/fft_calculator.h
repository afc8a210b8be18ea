// FftCalculator: a radix-2 Fourier transform of our own, in double precision, with the two
// convention parameters a (scaling) and b (sign). The forward transform of n values x is
//
//     X(k) = n^((a - 1) / 2) * sum_j x(j) * exp(2 pi i * b * j * k / n)
//
// and the inverse uses n^(-(a + 1) / 2) and -b, so that inverse(forward(x)) is x for any a, b.
// The analysis uses a = 0, b = 1 (a forward transform is scaled by 1 / sqrt(n)).
//
//     FftCalculator fft;                     // a = 0, b = 1
//     std::vector<double> data = ...;        // 4096 real samples
//     fft.RealTransform(data, true);         // packed spectrum, see below
//     fft.RealTransform(data, false);        // back to the samples
//
// Contract:
// - Every array holds interleaved real and imaginary parts and is transformed in place; its
//   length must be a power of two, at least 2, else ArgumentError naming the length.
// - RealTransform (forward) packs the transform of n real values into n doubles: data[0] is
//   X(0), data[1] is X(n/2), data[2k] and data[2k + 1] the real and imaginary part of X(k)
//   for k = 1 .. n/2 - 1. The inverse reads the same layout.
// - TableTransform and ComplexTransform are the complex transform of n/2 values, the first
//   with twiddle factors from tables (built on first use and rebuilt when the size changes),
//   the second by recurrence. Both scale like the formula above with n/2 values.
#pragma once

#include <span>
#include <string>
#include <vector>

class FftCalculator {
public:
    // The texts around the length in the error a wrong length raises.
    static constexpr const char* kLengthErrorStart = "The transform length ";
    static constexpr const char* kLengthErrorEnd = " is not a power of two of at least 2";

    int get_ScalingParameter() const { return a_; }
    void set_ScalingParameter(int a) { a_ = a; }
    int get_SignParameter() const { return b_; }
    void set_SignParameter(int b) { b_ = b; }

    void RealTransform(std::span<double> data, bool forward);
    void TableTransform(std::span<double> data, bool forward);
    void ComplexTransform(std::span<double> data, bool forward);

    // Steps of the transforms: the convention's scale for n complex values, the twiddle tables
    // for `size` complex values, the bit-reversal permutation of n complex values.
    void Scale(std::span<double> data, int n, bool forward) const;
    void BuildTables(int size);
    static void BitReverse(std::span<double> data, int n);

    const std::vector<double>& cosTable() const { return cosTable_; }
    const std::vector<double>& sinTable() const { return sinTable_; }

private:
    static void CheckLength(std::size_t length);
    // The butterflies over n complex values; `twiddle` gives (cos, sin) for step t of block m.
    template <class Twiddles>
    static void Butterflies(std::span<double> data, int n, Twiddles&& twiddle);

    std::vector<double> cosTable_;
    std::vector<double> sinTable_;
    int a_ = 0;
    int b_ = 1;
};
