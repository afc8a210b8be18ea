// Band analysis on frame arrays made by hand: the threshold's clamp, onsets as strict flux
// peaks, the onset ranks, the valley line, and the lags of Analyze.
#include "engine/runtime/errors.h"
#include "engine/testing/world.h"
#include "music/analysis/band_analysis.h"
#include "music/analysis/spectrum_math.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

BandAnalysis Band(int frames) {
    BandAnalysis band(0, 1, "Test");
    band.Init(frames);
    return band;
}

TEST(BandAnalysis, ThresholdIsTheMeanAbsoluteFluxTimesTheMultiplierClampedToFourAndTwenty) {
    // Index 20 with window 13 sums frames 7 .. 33 and divides by 26.
    struct Row {
        float flux;
        float threshold;
    };
    for (Row row : {Row{103, 4}, Row{104, 4}, Row{105, 105.0f / 26}, Row{-260, 10}, Row{519, 519.0f / 26},
                    Row{520, 20}, Row{521, 20}}) {
        SCOPED_TRACE(row.flux);
        BandAnalysis band = Band(100);
        band.frames[25].flux = row.flux;
        band.frames[6].flux = 1000;   // just outside the window
        band.frames[34].flux = 1000;  // just outside the window
        EXPECT_FLOAT_EQ(BandAnalysis::Threshold(band.frames, 20, 13, 1.0f), row.threshold);
    }
    // At the start the window is cut to frames 0 .. 13, still divided by one less than it sums.
    BandAnalysis band = Band(100);
    band.frames[0].flux = 65;
    EXPECT_FLOAT_EQ(BandAnalysis::Threshold(band.frames, 0, 13, 1.0f), 5.0f);
    EXPECT_FLOAT_EQ(BandAnalysis::Threshold(band.frames, 0, 13, 1.9f), 65.0f / 13.0f * 1.9f);
}

// Runs Analyze over every frame with the band's magnitude given per frame.
void AnalyzeMagnitudes(BandAnalysis& band, const std::vector<float>& magnitudes) {
    std::vector<float> spectrum(SpectrumMath::kSpectrumSize, 0.0f);
    for (int n = 0; n < static_cast<int>(magnitudes.size()); ++n) {
        spectrum[0] = magnitudes[std::size_t(n)];
        band.Analyze(spectrum, n);
    }
}

TEST(BandAnalysis, OnsetsAreStrictFluxPeaksAboveTheThresholdAtTheirLags) {
    std::vector<float> magnitude(200, 0.0f);
    magnitude[50] = 100.0f;  // flux +100 at 50, -100 at 51
    magnitude[90] = 30.0f;   // flux +30 at 90 and at 91: two equal neighbours, neither an onset
    magnitude[91] = 60.0f;
    magnitude[130] = 3.0f;   // a peak below the lowest threshold
    magnitude[195] = 40.0f;  // too new for its flux
    BandAnalysis band = Band(200);
    AnalyzeMagnitudes(band, magnitude);
    const auto& f = band.get_Frames();

    EXPECT_EQ(f[50].magnitude, 100.0f);
    EXPECT_EQ(f[50].flux, 100.0f);
    EXPECT_EQ(f[51].flux, -100.0f);
    EXPECT_EQ(f[0].flux, 0.0f);
    for (int k = 0; k < 170; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(f[std::size_t(k)].onset, k == 50 ? 100.0f : 0.0f);
    }
    EXPECT_EQ(f[90].flux, f[91].flux);
    EXPECT_EQ(f[50].onsetRank, 5);  // alone within its window
    // Lags: frame 199 is the newest; the flux reaches 189, the threshold 179.
    EXPECT_EQ(f[195].magnitude, 40.0f);
    EXPECT_EQ(f[195].flux, 0.0f);
    EXPECT_EQ(f[179].threshold, 4.0f);
    EXPECT_EQ(f[180].threshold, 0.0f);
}

TEST(BandAnalysis, ABandWithAnEmptyRangeHasNoMagnitudeAndNoOnsets) {
    BandAnalysis band(40, 40, "Empty");
    band.Init(150);
    std::vector<float> spectrum(SpectrumMath::kSpectrumSize, 50.0f);
    for (int n = 0; n < 150; ++n) {
        spectrum[40] = float(n % 7) * 100.0f;
        band.Analyze(spectrum, n);
    }
    for (const AnalysisFrame& f : band.get_Frames()) {
        ASSERT_EQ(f.magnitude, 0.0f);
        ASSERT_EQ(f.onset, 0.0f);
    }
}

TEST(BandAnalysis, ABandOutsideTheSpectrumIsLoggedByNameAndStillAnalysed) {
    engine::testing::World world;
    struct Row {
        int start, end;
        bool valid;
    };
    for (Row row : {Row{0, 2047, true}, Row{0, 2048, false}, Row{2046, 2047, true}, Row{2047, 2047, false},
                    Row{-1, 10, false}, Row{10, 9, false}}) {
        SCOPED_TRACE(testing::Message() << row.start << ".." << row.end);
        world.ClearLog();
        BandAnalysis band(row.start, row.end, "Wide");
        band.Init(40);
        EXPECT_EQ(world.Logged(engine::LogType::Error, std::string(BandAnalysis::kRangeErrorStart) + "Wide" +
                                                           BandAnalysis::kRangeErrorEnd),
                  !row.valid);
        EXPECT_EQ(band.get_StartBin(), row.start);
        EXPECT_EQ(band.get_EndBin(), row.end);
    }
    // Its sums take the bins inside the spectrum.
    BandAnalysis band(2040, 3000, "Wide");
    band.Init(10);
    std::vector<float> spectrum(SpectrumMath::kSpectrumSize, 1.0f);
    band.Analyze(spectrum, 3);
    EXPECT_EQ(band.get_Frames()[3].magnitude, 7.0f);
}

TEST(BandAnalysis, AnOnsetIsRankedByThePassesItNeedsToBeatItsNeighbours) {
    // One stronger onset at an offset from frame 100: inside the window (25 back to 2 back,
    // 1 to 24 ahead) it costs one pass (rank 4); outside it does not count (rank 5).
    struct Row {
        int offset;
        int rank;
    };
    for (Row row : {Row{-26, 5}, Row{-25, 4}, Row{-2, 4}, Row{-1, 5}, Row{1, 4}, Row{24, 4}, Row{25, 5}}) {
        SCOPED_TRACE(row.offset);
        BandAnalysis band = Band(200);
        band.frames[100].onset = 10.0f;
        band.frames[std::size_t(100 + row.offset)].onset = 20.0f;
        band.RankOnsets(100, 50);
        EXPECT_EQ(band.get_Frames()[100].onsetRank, row.rank);
    }
    // Four stronger onsets before it take four passes: rank 1. A tie never resolves: 0.
    BandAnalysis band = Band(200);
    band.frames[100].onset = 10.0f;
    for (int k = 0; k < 4; ++k) band.frames[std::size_t(98 - 2 * k)].onset = 20.0f + float(k);
    band.RankOnsets(100, 50);
    EXPECT_EQ(band.get_Frames()[100].onsetRank, 1);
    band.frames[std::size_t(99 - 2 * 4)].onset = 30.0f;  // a fifth: no win in five passes
    band.frames[100].onsetRank = 0;
    band.RankOnsets(100, 50);
    EXPECT_EQ(band.get_Frames()[100].onsetRank, 0);

    BandAnalysis tie = Band(200);
    tie.frames[100].onset = 10.0f;
    tie.frames[110].onset = 10.0f;
    tie.RankOnsets(100, 50);
    EXPECT_EQ(tie.get_Frames()[100].onsetRank, 0);
}

TEST(BandAnalysis, TheValleyLineJoinsTwoMinimaAndLeavesTheSecondForTheNextSegment) {
    BandAnalysis band = Band(40);
    const float level[] = {9, 9, 9, 9, 2, 9, 9, 9, 9, 7, 9, 9, 9, 9, 9, 5, 9};
    for (std::size_t k = 0; k < std::size(level); ++k) band.frames[k].smoothedMagnitude = level[k];
    for (std::size_t k = std::size(level); k < 40; ++k) band.frames[k].smoothedMagnitude = 9;
    band.ValleyLine(0);
    const auto& f = band.get_Frames();
    // Minima at 4 and 9: a line from 2 rising by 1 per frame, up to just before 9.
    for (int k = 0; k < 40; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(f[std::size_t(k)].valley, k >= 4 && k < 9 ? 2.0f + float(k - 4) : 0.0f);
    }
    // The next call starts at the unclaimed minimum 9 and runs to 15.
    band.ValleyLine(0);
    for (int k = 9; k < 15; ++k) EXPECT_FLOAT_EQ(f[std::size_t(k)].valley, 7.0f - 2.0f / 6.0f * float(k - 9)) << k;
    EXPECT_EQ(f[15].valley, 0.0f);
}

TEST(BandAnalysis, AnalyzeOutsideTheFramesIsAnIndexError) {
    BandAnalysis band = Band(10);
    std::vector<float> spectrum(SpectrumMath::kSpectrumSize, 0.0f);
    EXPECT_THROW(band.Analyze(spectrum, 10), engine::IndexOutOfRangeError);
    EXPECT_THROW(band.Analyze(spectrum, -1), engine::IndexOutOfRangeError);
    EXPECT_NO_THROW(band.Analyze(spectrum, 9));
}

}  // namespace
