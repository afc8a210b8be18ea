// The beat queries on beat lists made by hand, the tracker's steps, and its accuracy on
// click tracks.
#include "analyzer_fixture.h"

#include "engine/runtime/errors.h"
#include "support/click_track.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <random>

namespace {

using bwtest::AnalyzerScene;
using bwtest::ClickTrack;

// Drives a beat analyzer in two ways and compares its records with numbers worked out by hand. The
// smaller tests record beats one at a time through EstimateBeat and read them back through the
// frame queries, the beat table and the tempo histogram, or call the static arithmetic helpers
// directly. The last two load a synthetic clip with NewSong and step the scene until enough of it
// is analyzed. Beats must be given in rising frame order, because one at or before the last
// recorded beat is dropped. At 30 frames a second, a beat of 15 frames is 120 bpm.
TEST(BeatQueries, BeatsBeforeOnBetweenAndAfterATableOfBeatLists) {
    struct Row {
        std::vector<int> beats;
        int frame;
        int atOrAfter, before;
        float phase;
    };
    const std::vector<int> none, one = {30}, three = {30, 45, 60};
    // Outside the list the queries clamp instead of failing: with beats 30, 45 and 60, frame 10
    // answers 30 on both sides and frame 70 answers 60. The phase is the distance to the next beat
    // over the beat length, so frame 37 gives (45 - 37) / 15 = 8 / 15. Before the first beat and
    // after the last it is 0.
    const Row rows[] = {
        {none, 10, 0, 0, 0.0f},
        {one, 10, 30, 30, 0.0f},  {one, 30, 30, 30, 0.0f},  {one, 40, 30, 30, 0.0f},
        {three, 10, 30, 30, 0.0f}, {three, 30, 30, 30, 0.0f}, {three, 37, 45, 30, 8.0f / 15.0f},
        {three, 45, 45, 30, 0.0f}, {three, 46, 60, 45, 14.0f / 15.0f}, {three, 60, 60, 45, 0.0f},
        {three, 70, 60, 60, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.beats.size() << " beats, frame " << row.frame);
        // A fresh scene per row, since beats left from the previous row would change the
        // neighbours.
        AnalyzerScene s;
        for (int beat : row.beats) s.analyzer->EstimateBeat(beat, 15.0f);
        EXPECT_EQ(s.analyzer->BeatAtOrAfter(row.frame), row.atOrAfter);
        EXPECT_EQ(s.analyzer->BeatBefore(row.frame), row.before);
        EXPECT_FLOAT_EQ(s.analyzer->BeatPhase(float(row.frame)), row.phase);
        EXPECT_EQ(s.analyzer->GetBeat(row.frame).frame, row.atOrAfter);
        EXPECT_EQ(s.analyzer->GetBeatBefore(row.frame).frame, row.before);
        // The emptiness check keeps the 0 that an empty list answers from being taken for a beat
        // at frame 0.
        EXPECT_EQ(s.analyzer->IsBeat(row.frame, 0), !row.beats.empty() && row.frame == row.atOrAfter ? 1 : 0);
    }
    // Within a beat's own frame the phase is slightly negative; with no beats the records are empty.
    AnalyzerScene s;
    EXPECT_EQ(s.analyzer->GetBeat(3), Beat{});
    for (int beat : three) s.analyzer->EstimateBeat(beat, 15.0f);
    // Beat 45 still counts as the next beat at 45.5, so the distance is 45 - 45.5 = -0.5; moving
    // on to beat 60 would give 14.5 / 15 instead.
    EXPECT_FLOAT_EQ(s.analyzer->BeatPhase(45.5f), -0.5f / 15.0f);
}

// The result is 1 on a beat, 2 on a half, 4 on a quarter or three quarters, and 0 elsewhere. The
// minimum is compared with the length of the subdivision, not of the beat, and equality passes: a
// half of 16 frames is 8, so frame 38 is reported for a minimum of 8 but not 9.
TEST(BeatQueries, IsBeatReportsSubdivisionsOnlyWhenTheBeatIsLongEnough) {
    // Beats at 30 and 46, the earlier 16 frames long: half a beat before 46 is frame 38, a
    // quarter 42, three quarters 34.
    struct Row {
        int frame, minLength, result;
    };
    // A beat itself ignores the minimum, hence the 99 in the first two rows. The last three rows
    // use 0, so their result comes from the position alone: 40 lies on no subdivision, 20 is
    // before the first beat and 50 after the last.
    for (Row row : {Row{30, 99, 1}, Row{46, 99, 1}, Row{38, 7, 2}, Row{38, 8, 2}, Row{38, 9, 0}, Row{42, 3, 4},
                    Row{42, 4, 4}, Row{42, 5, 0}, Row{34, 4, 4}, Row{34, 5, 0}, Row{38, 5, 2}, Row{40, 0, 0},
                    Row{20, 0, 0}, Row{50, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "frame " << row.frame << " min " << row.minLength);
        AnalyzerScene s;
        s.analyzer->EstimateBeat(30, 16.0f);
        s.analyzer->EstimateBeat(46, 16.0f);
        EXPECT_EQ(s.analyzer->IsBeat(row.frame, row.minLength), row.result);
    }
}

// From the second beat on, the tempo counted comes from the gap to the previous beat and not from
// the length passed in. What a beat stores as its tempo is the fullest histogram bin, so one odd
// gap does not move it.
TEST(BeatTracker, ABeatRecordsTheModeOfTheTempoHistogram) {
    AnalyzerScene s;
    s.analyzer->NewSong(engine::AudioClip::Create("silence", 44100 * 10, 1, 44100));  // 30 frames a second
    // One beat: its seconds come from the length, 15 frames = 120 bpm.
    s.analyzer->EstimateBeat(100, 15.0f);
    EXPECT_EQ(s.analyzer->beatTable().at(100), (Beat{15.0f, 120.0f, 100}));
    // 10 frames after it: 180 bpm counted, but the lowest of the two tied modes is kept.
    s.analyzer->EstimateBeat(110, 15.0f);
    EXPECT_EQ(s.analyzer->beatTable().at(110).tempo, 120.0f);
    // The gap of 10 frames is 1/3 s, which is 60 * 3 = 180 bpm, although the length given was 15
    // frames.
    EXPECT_EQ(s.analyzer->tempoHistogram()[180], 1);
    // A frame at or before the last beat is not recorded again.
    s.analyzer->EstimateBeat(110, 30.0f);
    s.analyzer->EstimateBeat(105, 30.0f);
    EXPECT_EQ(s.analyzer->beats(), (std::vector<int>{100, 110}));
    // The refused call must not overwrite the existing record either: its length of 30 leaves no
    // trace.
    EXPECT_EQ(s.analyzer->beatTable().at(110).length, 15.0f);
}

// Bin 199 collects the faster tempos, so a very short beat can't index past it, and the stored
// tempo shows the limited value as well.
TEST(BeatTracker, ATempoAbove199CountsAs199) {
    AnalyzerScene s;
    s.analyzer->NewSong(engine::AudioClip::Create("silence", 44100 * 10, 1, 44100));
    s.analyzer->EstimateBeat(0, 5.0f);  // 5 frames: 360 bpm
    EXPECT_EQ(s.analyzer->beatTable().at(0).tempo, 199.0f);
    EXPECT_EQ(s.analyzer->tempoHistogram()[199], 1);
}

TEST(BeatTracker, TheTempoHistogramLosesTenInEveryBinWhenItsModeReaches21) {
    AnalyzerScene s;
    s.analyzer->NewSong(engine::AudioClip::Create("silence", 44100 * 30, 1, 44100));
    s.analyzer->EstimateBeat(0, 20.0f);  // 90 bpm
    // The first beat counted its own length, 20 frames, in bin 90. These 19 follow at gaps of 15
    // frames and count in bin 120.
    for (int k = 1; k <= 19; ++k) s.analyzer->EstimateBeat(15 * k, 15.0f);
    EXPECT_EQ(s.analyzer->tempoHistogram()[120], 19);
    EXPECT_EQ(s.analyzer->tempoHistogram()[90], 1);
    s.analyzer->EstimateBeat(15 * 20, 15.0f);
    EXPECT_EQ(s.analyzer->tempoHistogram()[120], 20);
    // This beat brings bin 120 to 21, which triggers the reduction at once: 21 - 10 = 11. Bin 90
    // held 1 and stops at 0 instead of going negative.
    s.analyzer->EstimateBeat(15 * 21, 15.0f);
    EXPECT_EQ(s.analyzer->tempoHistogram()[120], 11);
    EXPECT_EQ(s.analyzer->tempoHistogram()[90], 0);
}

TEST(BeatTracker, LagDifferencesFoldIntoPeriodsOf45To90QuarterFrames) {
    struct Row {
        int difference, period;
    };
    // Small differences are doubled and large ones halved until they fit: 5, 10, 20, 40, 80, and
    // 183, 91, 45 with the remainder dropped. Both limits, 45 and 90, stay as they are. A
    // difference of 3 answers 0 although doubling would bring it to 48.
    for (Row row : {Row{3, 0}, Row{4, 64}, Row{5, 80}, Row{44, 88}, Row{45, 45}, Row{90, 90}, Row{91, 45},
                    Row{182, 45}, Row{183, 45}}) {
        SCOPED_TRACE(row.difference);
        EXPECT_EQ(BeatAnalyzer::FoldPeriod(row.difference), row.period);
    }
}

TEST(BeatTracker, ManyLagsAtATimeEqualThePlainLoopBitForBit) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    // The lengths include odd ones that leave a remainder when several lags or values are handled
    // together, ones shorter than most of the 240 lags, and an empty input.
    for (int length : {480, 479, 33, 7, 0}) {
        SCOPED_TRACE(length);
        std::vector<float> v(static_cast<std::size_t>(length));
        for (float& x : v) x = value(random);
        std::vector<float> fast(240);
        BeatAnalyzer::Autocorrelations(v, fast);
        for (int lag = 0; lag < 240; ++lag) {
            const float plain = BeatAnalyzer::Autocorrelation(v, lag);
            // Comparing bytes is stricter than comparing floats: it also tells 0 from -0, and it
            // fails if the sums are added in another order that rounds differently.
            ASSERT_EQ(std::memcmp(&plain, &fast[std::size_t(lag)], sizeof plain), 0) << "lag " << lag;
        }
    }
    const float four[] = {1, 2, 3, 4};
    // The sum of products is not divided by the count: 1 * 2 + 2 * 3 + 3 * 4 = 20. At lag 4 no
    // pair is left, which gives 0.
    EXPECT_EQ(BeatAnalyzer::Autocorrelation(four, 1), 2.0f + 6.0f + 12.0f);
    EXPECT_EQ(BeatAnalyzer::Autocorrelation(four, 4), 0.0f);
}

TEST(BeatTracker, StridedMeanDividesByTheWholeStridesOfTheRest) {
    const float v[] = {1, 2, 3, 4, 5, 6, 7};
    // Three values are summed here but the divisor is 2, so the result is 6 and not the plain mean
    // of 4.
    EXPECT_FLOAT_EQ(BeatAnalyzer::StridedMean(v, 0, 3), (1 + 4 + 7) / 2.0f);  // 7 / 3 = 2
    EXPECT_FLOAT_EQ(BeatAnalyzer::StridedMean(v, 1, 3), (2 + 5) / 2.0f);      // 6 / 3 = 2
    EXPECT_FLOAT_EQ(BeatAnalyzer::StridedMean(v, 2, 1), 25.0f / 5.0f);
    // A stride of 0 would never advance and would divide by zero, so it is refused with an
    // exception.
    EXPECT_THROW(BeatAnalyzer::StridedMean(v, 0, 0), engine::ArgumentError);
}

TEST(BeatTracker, NothingIsTrackedForTheFirst150FramesAndBeatsGoOnThroughSilence) {
    AnalyzerScene s;
    s.analyzer->analyzeWholeSong = true;
    ClickTrack track{120, 30};
    std::vector<float> samples = track.Samples();
    std::fill(samples.begin() + 20 * 44100, samples.end(), 0.0f);  // clicks for 20 s, then silence
    auto clip = engine::AudioClip::Create("fading", int(samples.size()), 1, 44100);
    clip->SetData(samples, 0);
    s.analyzer->NewSong(clip);
    s.world.Step();
    s.world.Step();  // one run: frames 1 .. 512, tracking frames up to 362
    ASSERT_EQ(s.analyzer->get_LastAnalyzedFrame(), 512);
    ASSERT_FALSE(s.analyzer->beats().empty());
    EXPECT_LE(s.analyzer->beats().back(), 512 - BeatAnalyzer::kTrackingLag);
    ASSERT_TRUE(s.StepUntilReady());
    const std::vector<int>& beats = s.analyzer->beats();
    ASSERT_GT(beats.size(), 20u);
    // Beats continue at the chosen period into the silence (frames past 600).
    int late = 0;
    for (std::size_t k = 1; k < beats.size(); ++k) {
        // Silence starts at frame 600, 20 s in. Starting the check at 660 leaves two seconds for
        // the last clicks to stop having an effect.
        if (beats[k] < 660) continue;
        ++late;
        EXPECT_NEAR(beats[k] - beats[k - 1], 15, 1) << "beat " << k;
    }
    // Without this the loop above could pass by checking nothing. Tracking ends about 150 frames
    // before the clip's 900, so the stretch from 660 to 750 has room for about six beats.
    EXPECT_GT(late, 5);
}

TEST(BeatTracker, ClickTracksAreTrackedWithin1PercentAndTheirBeatsWithin20Ms) {
    // Most of these tempos give whole beats of 20, 15 and 12 frames. At 137 bpm a beat is about
    // 13.1 frames, so the tracker can't succeed by repeating one whole number.
    for (float bpm : {90.0f, 120.0f, 137.0f, 150.0f}) {
        SCOPED_TRACE(bpm);
        AnalyzerScene s;
        s.analyzer->analyzeWholeSong = true;
        const ClickTrack track{bpm, 60.0f};
        s.analyzer->NewSong(track.Clip("clicks"));
        ASSERT_TRUE(s.StepUntilReady());
        const bwtest::BeatAccuracy a = bwtest::MeasureBeats(*s.analyzer, track.BeatTimes(), bpm);
        std::cout << "click track " << bpm << " bpm: last tempo " << a.lastTempo << " (error " << a.tempoError * 100
                  << " %), lead " << a.lead * 1000 << " ms, " << a.share * 100 << " % of " << a.beats
                  << " beats within 20 ms\n";
        EXPECT_LE(a.tempoError, 0.01);
        EXPECT_GE(a.share, 0.95);
        // Beats after the first 10 s up to the last tracked frame, 150 frames before the end.
        const double tracked = 60.0 - 10.0 - BeatAnalyzer::kTrackingLag * s.analyzer->get_FrameLength();
        // A high share means little if few beats were found, so the count is checked too. At 120
        // bpm, 60 - 10 - 5 = 45 s hold 90 beats, and at least 85 are required.
        EXPECT_GE(a.beats, int(0.95 * tracked * bpm / 60.0));
    }
}

}  // namespace
