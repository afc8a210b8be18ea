// The transform of our own against a plain DFT, the FFTW window path against the transform of
// our own, and the spectrum's layout and array helpers.
#include "engine/resources/resources.h"
#include "engine/runtime/errors.h"
#include "music/analysis/fft_calculator.h"
#include "music/analysis/spectrum_math.h"
#include "music/built_in_songs.h"
#include "support/click_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

namespace {

using Complex = std::complex<double>;

// X(k) = n^((a - 1) / 2) * sum x(j) exp(2 pi i b j k / n).
std::vector<Complex> PlainDft(const std::vector<Complex>& x, int a, int b) {
    // Sums directly over all pairs of j and k, which is slow but simple enough to serve as the
    // reference for the fast transforms.
    const int n = static_cast<int>(x.size());
    std::vector<Complex> out(x.size());
    for (int k = 0; k < n; ++k) {
        Complex sum = 0.0;
        // The product starts with a double, so it is evaluated in floating point from left to
        // right and b * j * k can't overflow an int.
        for (int j = 0; j < n; ++j) sum += x[std::size_t(j)] * std::polar(1.0, 2.0 * std::numbers::pi * b * j * k / n);
        // With n = 16 the factor is 1/4 for a = 0, 1 for a = 1 and 1/16 for a = -1.
        out[std::size_t(k)] = sum * std::pow(double(n), (a - 1) / 2.0);
    }
    return out;
}

// The fixed seed makes the same values come back on each run, so a failure can be repeated.
std::vector<double> RandomValues(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> v(count);
    for (double& x : v) x = value(random);
    return v;
}

// The pair is given both to PlainDft and to the calculator's setters: a selects the scaling and b
// the sign of the exponent.
struct Convention {
    int a;
    int b;
};
// Together these cover the three scalings and both signs, though not every combination of them.
constexpr Convention kConventions[] = {{0, 1}, {1, -1}, {-1, 1}};

// The result is packed in place into as many doubles as went in. For real input, bins 0 and n / 2
// have no imaginary part, so their real parts share the first two places. Bins 1 to n / 2 - 1
// follow as real and imaginary pairs, and the upper half is left out because it mirrors them as
// conjugates.
TEST(FftCalculator, RealTransformMatchesAPlainDftAndInvertsForEachConvention) {
    constexpr int n = 16;
    for (Convention c : kConventions) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b);
        FftCalculator fft;
        fft.set_ScalingParameter(c.a);
        fft.set_SignParameter(c.b);
        const std::vector<double> x = RandomValues(n, 7);
        std::vector<Complex> input(x.begin(), x.end());
        const std::vector<Complex> want = PlainDft(input, c.a, c.b);

        std::vector<double> data = x;
        fft.RealTransform(data, true);
        EXPECT_NEAR(data[0], want[0].real(), 1e-12);
        EXPECT_NEAR(data[1], want[n / 2].real(), 1e-12);
        for (int k = 1; k < n / 2; ++k) {
            EXPECT_NEAR(data[std::size_t(2 * k)], want[std::size_t(k)].real(), 1e-12) << "k=" << k;
            EXPECT_NEAR(data[std::size_t(2 * k + 1)], want[std::size_t(k)].imag(), 1e-12) << "k=" << k;
        }
        // Runs on the packed output of the forward call, so this checks that the inverse undoes
        // the scaling as well as the sign.
        fft.RealTransform(data, false);
        for (int j = 0; j < n; ++j) EXPECT_NEAR(data[std::size_t(j)], x[std::size_t(j)], 1e-12) << "j=" << j;
    }
}

// Here the data are n complex values stored as 2n doubles, real part first, and all n bins come
// back in the same layout. Both implementations have to meet the same reference.
TEST(FftCalculator, TableAndRecurrenceTransformsMatchAPlainDftAndInvert) {
    constexpr int n = 16;  // complex values
    for (Convention c : kConventions) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b);
        const std::vector<double> x = RandomValues(2 * n, 11);
        std::vector<Complex> input(n);
        for (int j = 0; j < n; ++j) input[std::size_t(j)] = {x[std::size_t(2 * j)], x[std::size_t(2 * j + 1)]};
        const std::vector<Complex> want = PlainDft(input, c.a, c.b);
        for (bool table : {true, false}) {
            SCOPED_TRACE(table ? "table" : "recurrence");
            // A new calculator per variant, so tables or settings from one can't help the other.
            FftCalculator fft;
            fft.set_ScalingParameter(c.a);
            fft.set_SignParameter(c.b);
            std::vector<double> data = x;
            table ? fft.TableTransform(data, true) : fft.ComplexTransform(data, true);
            for (int k = 0; k < n; ++k) {
                EXPECT_NEAR(data[std::size_t(2 * k)], want[std::size_t(k)].real(), 1e-12) << "k=" << k;
                EXPECT_NEAR(data[std::size_t(2 * k + 1)], want[std::size_t(k)].imag(), 1e-12) << "k=" << k;
            }
            table ? fft.TableTransform(data, false) : fft.ComplexTransform(data, false);
            for (std::size_t j = 0; j < x.size(); ++j) EXPECT_NEAR(data[j], x[j], 1e-12) << "j=" << j;
        }
    }
}

TEST(FftCalculator, TablesFollowTheSizeOfTheLastTransform) {
    FftCalculator fft;
    std::vector<double> small(16), large(64);
    fft.TableTransform(small, true);
    // 16 doubles are 8 complex values, and the tables hold one entry for each of those.
    EXPECT_EQ(fft.cosTable().size(), 8u);
    // The same calculator now gets a longer input, so tables kept from the first call would be too
    // short.
    fft.TableTransform(large, true);
    ASSERT_EQ(fft.cosTable().size(), 32u);
    // Block size 16 keeps its entries from 15 on: exp(i pi t / 16).
    EXPECT_NEAR(fft.cosTable()[15 + 4], std::cos(std::numbers::pi * 4 / 16), 1e-15);
    // The offset 15 is 1 + 2 + 4 + 8, the room taken by the smaller blocks. Index 19 is therefore
    // t = 4, an angle of pi / 4.
    EXPECT_NEAR(fft.sinTable()[15 + 4], std::sin(std::numbers::pi * 4 / 16), 1e-15);
}

TEST(FftCalculator, ALengthThatIsNotAPowerOfTwoRaisesTheArgumentErrorNamingIt) {
    struct Row {
        std::size_t length;
        bool accepted;
    };
    // The length counts doubles. 2 is the smallest one accepted, while 1 is refused although it is
    // a power of two; 15 and 17 sit on both sides of a valid length.
    for (Row row : {Row{1, false}, Row{2, true}, Row{3, false}, Row{12, false}, Row{15, false}, Row{16, true},
                    Row{17, false}}) {
        SCOPED_TRACE(row.length);
        FftCalculator fft;
        std::vector<double> data(row.length, 1.0);
        // The unary plus turns each lambda into a plain function pointer. Without it the three
        // would have different types and could not share one initializer list.
        auto calls = {+[](FftCalculator& f, std::vector<double>& d) { f.RealTransform(d, true); },
                      +[](FftCalculator& f, std::vector<double>& d) { f.TableTransform(d, true); },
                      +[](FftCalculator& f, std::vector<double>& d) { f.ComplexTransform(d, false); }};
        for (auto call : calls) {
            if (row.accepted) {
                EXPECT_NO_THROW(call(fft, data));
                continue;
            }
            // Written out instead of using EXPECT_THROW because the message is compared too, and
            // it has to contain the length that was passed.
            try {
                call(fft, data);
                // Reached when the call returns normally; without it a missing exception would go
                // unnoticed.
                ADD_FAILURE() << "no error";
            } catch (const engine::ArgumentError& e) {
                EXPECT_EQ(std::string(e.what()),
                          FftCalculator::kLengthErrorStart + std::to_string(row.length) + FftCalculator::kLengthErrorEnd);
            }
        }
    }
}

// The spectrum through FFTW and through the transform of our own, on one window.
void ExpectSameSpectrum(const std::vector<float>& window) {
    // A failed ASSERT leaves this helper but not the test that called it, so a caller goes on with
    // its next window.
    ASSERT_EQ(window.size(), std::size_t(SpectrumMath::kWindowSize));
    std::vector<float> viaFftw(SpectrumMath::kSpectrumSize);
    std::vector<double> work(SpectrumMath::kWindowSize);
    SpectrumMath::ComputeSpectrum(window, viaFftw, work);

    // The scaling and sign are left at their defaults, under which both paths are expected to
    // agree.
    FftCalculator reference;
    std::vector<double> data(window.begin(), window.end());
    reference.RealTransform(data, true);
    const std::vector<float> viaOurs = SpectrumMath::Magnitudes(data);
    ASSERT_EQ(viaOurs.size(), viaFftw.size());
    // The packed transform through the plan is the reference's too.
    std::vector<double> packed(window.begin(), window.end());
    SpectrumMath::RealTransform(packed);
    for (std::size_t k = 0; k < data.size(); ++k) ASSERT_NEAR(packed[k], data[k], 1e-9) << "value " << k;

    const float largest = *std::max_element(viaOurs.begin(), viaOurs.end());
    // The tolerance below is a fraction of the largest magnitude, so loud and quiet windows are
    // judged alike. A silent window would make that tolerance 0 and is rejected here.
    ASSERT_GT(largest, 0.0f);
    for (std::size_t k = 0; k < viaOurs.size(); ++k)
        ASSERT_NEAR(viaFftw[k], viaOurs[k], 1e-6 * largest) << "bin " << k;
}

TEST(SpectrumMath, FftwSpectrumEqualsTheReferenceOnRandomAndMusicWindows) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const std::vector<double> noise = RandomValues(SpectrumMath::kWindowSize, seed);
        ExpectSameSpectrum(std::vector<float>(noise.begin(), noise.end()));
    }
    // A window of each built-in song, a minute in.
    for (const BuiltInSongs::Song& song : BuiltInSongs::All) {
        SCOPED_TRACE(song.title);
        auto file = engine::Resources::FindFile(std::string(BuiltInSongs::SongFolder) + "/" + song.file, {".flac"});
        ASSERT_TRUE(file);
        auto clip = engine::AudioClip::LoadFromFile(*file);
        ASSERT_TRUE(clip);
        std::vector<float> window(SpectrumMath::kWindowSize);
        // The offset counts samples, so the clip's own rate turns the minute into a position.
        clip->GetData(window, 60 * clip->frequency());
        ExpectSameSpectrum(window);
    }
    // A kick, and a window of it over a chord.
    const std::vector<float> clicks = bwtest::ClickTrack{120.0f, 2.0f, 0.1f}.Samples();
    std::vector<float> window(clicks.begin() + 4000, clicks.begin() + 4000 + SpectrumMath::kWindowSize);
    ExpectSameSpectrum(window);
    // The sines are added onto the kick already in the window, so the second check sees a sharp
    // attack and steady tones together.
    for (std::size_t j = 0; j < window.size(); ++j)
        for (double hz : {220.0, 277.2, 329.6})
            window[j] += static_cast<float>(0.2 * std::sin(2.0 * std::numbers::pi * hz * double(j) / 44100.0));
    ExpectSameSpectrum(window);
}

TEST(SpectrumMath, IndexKHoldsBinKPlusOneScaledByOneOverSixtyFour) {
    // cos(2 pi 10 j / n) puts n/2 into bins 10 and n - 10: 2048 / 64 = 32 at index 9.
    std::vector<float> window(SpectrumMath::kWindowSize);
    for (std::size_t j = 0; j < window.size(); ++j)
        window[j] = static_cast<float>(std::cos(2.0 * std::numbers::pi * 10.0 * double(j) / 4096.0));
    std::vector<float> spectrum = SpectrumMath::GetSpectrum(window);
    ASSERT_EQ(spectrum.size(), std::size_t(SpectrumMath::kSpectrumSize));
    EXPECT_NEAR(spectrum[9], 32.0f, 1e-4f);
    // Ten whole periods fit the window exactly, so nothing leaks into neighbouring bins and the
    // others must be close to 0.
    for (std::size_t k = 0; k < spectrum.size(); ++k)
        if (k != 9) {
            ASSERT_NEAR(spectrum[k], 0.0f, 1e-4f) << "bin " << k;
        }

    // A constant and the half-rate term are left out.
    std::vector<float> dcAndNyquist(SpectrumMath::kWindowSize);
    // The 0.5 falls into bin 0 and the alternating sign into bin n / 2. The spectrum has a place
    // for neither, so the result is near zero although the input is not.
    for (std::size_t j = 0; j < dcAndNyquist.size(); ++j) dcAndNyquist[j] = 0.5f + (j % 2 ? -1.0f : 1.0f);
    for (float m : SpectrumMath::GetSpectrum(dcAndNyquist)) ASSERT_NEAR(m, 0.0f, 1e-4f);
}

TEST(SpectrumMath, ArgumentsThatDoNotFitTheWorkBufferAreRefused) {
    // For 16 samples the spectrum has 16 / 2 - 1 = 7 values, since bins 0 and 8 are left out. The
    // work buffer must have room for the samples themselves.
    std::vector<float> samples(16), magnitudes(7), tooMany(8);
    std::vector<double> work(16), shortWork(8);
    EXPECT_NO_THROW(SpectrumMath::ComputeSpectrum(samples, magnitudes, work));
    EXPECT_THROW(SpectrumMath::ComputeSpectrum(samples, tooMany, work), engine::ArgumentError);
    EXPECT_THROW(SpectrumMath::ComputeSpectrum(samples, magnitudes, shortWork), engine::ArgumentError);
}

TEST(SpectrumMath, BandSumTakesOnlyBinsInsideTheSpectrum) {
    const std::vector<float> spectrum = {1, 2, 4, 8};
    struct Row {
        int start, end;
        float sum;
    };
    // The end is exclusive and both limits are clipped: -2..2 adds 1 + 2 = 3, and 2..9 adds 4 + 8
    // = 12. An empty, reversed or wholly outside range gives 0.
    for (Row row : {Row{0, 4, 15}, Row{1, 3, 6}, Row{2, 2, 0}, Row{3, 1, 0}, Row{-2, 2, 3}, Row{2, 9, 12}, Row{5, 9, 0}}) {
        SCOPED_TRACE(testing::Message() << row.start << ".." << row.end);
        EXPECT_EQ(SpectrumMath::BandSum(spectrum, row.start, row.end), row.sum);
    }
}

TEST(SpectrumMath, SmoothWorksInPlaceAndNeverSumsIndexZero) {
    // The 100 at index 0 would stand out in the results if it were ever added. The expected values
    // are 0, 1, 2.5 and 4.25.
    std::vector<float> values = {100, 2, 4, 6};
    SpectrumMath::Smooth(values, 2);
    // Window 2 sums k = i - 1 .. i: index 0 alone is left out, and each sum sees the value
    // already smoothed before it.
    const float v1 = 2.0f / 2.0f;
    const float v2 = (v1 + 4.0f) / 2.0f;
    const float v3 = (v2 + 6.0f) / 2.0f;
    EXPECT_EQ(values, (std::vector<float>{0.0f, v1, v2, v3}));
}

TEST(SpectrumMath, TheTrackersWindowOf4SmoothsAsTheGeneralLoopDoesBitForBit) {
    // The general rule, written out: values[i] := sum of values[k], k = i - 2 .. i + 1 with
    // 1 <= k < length, over 4, in place and in order.
    auto reference = [](std::vector<float> v) {
        const int n = static_cast<int>(v.size());
        for (int i = 0; i < n; ++i) {
            float sum = 0.0f;
            // In-place work makes the two sides differ: the values at i - 2 and i - 1 are already
            // smoothed, while those at i and i + 1 are still the originals. The order of the
            // additions matters too, because float sums round.
            for (int k = i - 2; k <= i + 1; ++k)
                if (k >= 1 && k < n) sum += v[std::size_t(k)];
            v[std::size_t(i)] = sum / 4.0f;
        }
        return v;
    };
    std::mt19937 random(9);
    std::uniform_real_distribution<float> value(-50.0f, 50.0f);
    // The short lengths are those where the window sticks out at one or both ends. With a single
    // value nothing may be summed, so it becomes 0.
    for (std::size_t length : {130u, 5u, 4u, 3u, 1u}) {
        SCOPED_TRACE(length);
        std::vector<float> v(length);
        for (float& x : v) x = value(random);
        // The reference works on its own copy, which leaves v unsmoothed for the call below.
        const std::vector<float> want = reference(v);
        SpectrumMath::Smooth(v, 4);
        ASSERT_EQ(std::memcmp(v.data(), want.data(), length * sizeof(float)), 0);
    }
}

TEST(SpectrumMath, BandSumsAddEachBandAsBandSumDoes) {
    std::mt19937 random(4);
    std::uniform_real_distribution<float> value(0.0f, 3.0f);
    std::vector<float> spectrum(SpectrumMath::kSpectrumSize);
    for (float& x : spectrum) x = value(random);
    // Read column by column, the bands include neighbours, one overlapping the others, one running
    // past the end, an empty one at 9, one with a negative start and one wholly outside.
    const std::vector<int> starts = {0, 30, 350, 0, 2040, 9, -5, 3000};
    const std::vector<int> ends = {25, 350, 700, 600, 2100, 9, 4, 3001};
    std::vector<float> sums(starts.size());
    SpectrumMath::BandSums(spectrum, starts, ends, sums);
    for (std::size_t b = 0; b < starts.size(); ++b) {
        const float one = SpectrumMath::BandSum(spectrum, starts[b], ends[b]);
        EXPECT_EQ(std::memcmp(&sums[b], &one, sizeof one), 0) << "band " << b;
    }
}

// Each gap between neighbours is split into factor equal steps: from 0 to 4 by 1, then from 4 to 2
// by -0.5. The last input has no successor to draw a line to, so its own group stays 0 and its
// value does not appear.
TEST(SpectrumMath, UpsampleDrawsStraightLinesAndLeavesTheLastFactorValuesZero) {
    EXPECT_EQ(SpectrumMath::Upsample(std::vector<float>{0, 4, 2}, 4),
              (std::vector<float>{0, 1, 2, 3, 4, 3.5f, 3, 2.5f, 0, 0, 0, 0}));
    std::vector<float> ramp(120);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i + 1);
    const std::vector<float> up = SpectrumMath::Upsample(ramp, 4);
    ASSERT_EQ(up.size(), 480u);
    // Index 475 is 4 * 118 + 3, three quarters of the way from 119 to 120.
    EXPECT_EQ(up[475], 119.75f);
    for (std::size_t i = 476; i < 480; ++i) EXPECT_EQ(up[i], 0.0f);
}

}  // namespace
