// BeatAnalyzer as a component: its two modes, its messages, restarts, bands and bad input.
#include "analyzer_fixture.h"

#include "engine/audio/audio_source.h"
#include "music/analysis/spectrum_math.h"
#include "support/click_track.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using bwtest::AnalyzerScene;
using bwtest::ClickTrack;

// The bands are null until a song arrives, while the audio source comes with the component itself.
TEST(BeatAnalyzer, AddingItAddsAnAudioSourceAndTheDefaultBandsComeWithTheFirstSong) {
    AnalyzerScene s;
    EXPECT_TRUE(s.go->GetComponent<engine::AudioSource>());
    EXPECT_EQ(s.analyzer->get_Low(), nullptr);
    EXPECT_EQ(s.analyzer->get_FrameLength(), BeatAnalyzer::kInitialFrameLength);

    s.analyzer->NewSong(ClickTrack{120, 2}.Clip("two seconds"));
    ASSERT_EQ(s.analyzer->bands().size(), 4u);
    const std::shared_ptr<BandAnalysis> defaults[] = {s.analyzer->get_Low(), s.analyzer->get_Mid(),
                                                      s.analyzer->get_High(), s.analyzer->get_All()};
    // Compares pointers, so the named getters must return the same objects as the list, in the
    // order low, mid, high, all.
    for (std::size_t b = 0; b < 4; ++b) {
        EXPECT_EQ(s.analyzer->bands()[b], defaults[b]);
        EXPECT_EQ(defaults[b]->get_Name(), BeatAnalyzer::kDefaultBands[b].name);
        EXPECT_EQ(defaults[b]->get_Frames().size(), 60u);  // 88200 / 1470
    }
    EXPECT_EQ(s.analyzer->get_TotalFrames(), 60);
    // A frame lasts 1470 samples at the clip's 44100 Hz, which is 1/30 s, so frame 30 starts at 1
    // s.
    EXPECT_FLOAT_EQ(s.analyzer->get_FrameLength(), 1470.0f / 44100.0f);
    EXPECT_FLOAT_EQ(s.analyzer->FrameToTime(30), 1.0f);
}

// Recomputes the spectra outside the analyzer and compares them with the magnitudes it stored.
TEST(BeatAnalyzer, EachFrameIsTheSpectrumOfItsWindowReadAsTheClipGivesIt) {
    // Frame i's window: 4096 values from sample frame max(i * 1470 - 2048, 0), interleaved for
    // a stereo clip.
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const std::vector<float> mono = ClickTrack{137, 4}.Samples();
        std::vector<float> data(mono.size() * std::size_t(channels));
        // Both channels of a stereo clip repeat the mono value, the second at half strength. The
        // channels therefore differ, and reading only one of them or mixing them would change the
        // spectrum.
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = mono[i / std::size_t(channels)] * (i % 2 ? 0.5f : 1.0f);
        auto clip = engine::AudioClip::Create("window", int(mono.size()), channels, 44100);
        clip->SetData(data, 0);

        AnalyzerScene s;
        s.analyzer->analyzeWholeSong = true;
        s.analyzer->NewSong(clip);
        ASSERT_TRUE(s.StepUntilReady());
        const auto& frames = s.analyzer->get_All()->get_Frames();
        std::vector<float> window(SpectrumMath::kWindowSize), spectrum(SpectrumMath::kSpectrumSize);
        std::vector<double> work(SpectrumMath::kWindowSize);
        for (int i = 1; i < s.analyzer->get_TotalFrames(); ++i) {
            // Frame 1 would start at 1470 - 2048 = -578 and is held at 0; frame 2 starts at 892.
            // The offset counts sample frames, so the 4096 values cover only 2048 of them in
            // stereo. In mono, the window of frame 119 ends at 176978, past the clip's 176400, and
            // takes whatever GetData gives there.
            clip->GetData(window, std::max(i * BeatAnalyzer::kFrameSamples - 2048, 0));
            SpectrumMath::ComputeSpectrum(window, spectrum, work);
            // Exact equality holds only while the analyzer does the same float operations in the
            // same order as this test.
            ASSERT_EQ(frames[std::size_t(i)].magnitude, SpectrumMath::BandSum(spectrum, 0, 600)) << "frame " << i;
        }
    }
}

TEST(BeatAnalyzer, StreamingIsReadyInsideNewSongAndStays99FramesAheadOfPlayback) {
    AnalyzerScene s;
    // Must be set before NewSong, because streaming mode sends the ready message from inside that
    // call and the receiver starts playback there.
    s.receiver->playOnReady = true;
    s.analyzer->NewSong(ClickTrack{120, 20}.Clip("streaming"));
    ASSERT_EQ(s.receiver->messages, std::vector<std::string>{"ready"});
    EXPECT_EQ(s.receiver->analyzedAtReady, 0);  // nothing analysed yet
    EXPECT_EQ(s.analyzer->get_LastAnalyzedFrame(), 0);
    EXPECT_TRUE(s.go->GetComponent<engine::AudioSource>()->isPlaying());

    const int total = s.analyzer->get_TotalFrames();
    int checked = 0;
    // The first message is ready, so a second one means the song has ended. The cap stops the loop
    // if that message never comes.
    while (s.receiver->messages.size() == 1 && checked < 2000) {
        s.world.Step();
        // The step that ends the song also stops playback, so its position is not compared with
        // the analysis.
        if (s.receiver->messages.size() > 1) break;
        ++checked;
        // The song has 600 frames: at frame 100 the analysis stands at 199, and from frame 500 on
        // it stays at the last frame, 599.
        ASSERT_EQ(s.analyzer->get_LastAnalyzedFrame(), std::min(s.analyzer->get_CurrentFrame() + 99, total - 1))
            << "after step " << checked;
        EXPECT_EQ(s.analyzer->get_Lookahead(), BeatAnalyzer::kStreamingLookahead);
    }
    EXPECT_GT(checked, 1000);  // 20 s of 1/60 s frames
    EXPECT_EQ(s.receiver->messages, (std::vector<std::string>{"ready", "end"}));
    EXPECT_TRUE(s.analyzer->get_AnalysisDone());
    EXPECT_FALSE(s.go->GetComponent<engine::AudioSource>()->isPlaying());
    EXPECT_FALSE(s.analyzer->beats().empty());
    EXPECT_FALSE(s.world.Logged(engine::LogType::Error));
}

TEST(BeatAnalyzer, WholeSongSendsReadyOnceWhenTheLastFrameIsAnalysed) {
    AnalyzerScene s;
    s.analyzer->analyzeWholeSong = true;
    s.analyzer->NewSong(ClickTrack{120, 60}.Clip("whole song"));
    EXPECT_TRUE(s.receiver->messages.empty());
    EXPECT_EQ(s.analyzer->get_Lookahead(), BeatAnalyzer::kMinimumLookahead);

    const int total = s.analyzer->get_TotalFrames();  // 1800
    int previous = 0, frames = 0;
    while (s.receiver->messages.empty() && frames < 100) {
        s.world.Step();
        ++frames;
        const int analysed = s.analyzer->get_LastAnalyzedFrame();
        // The work of one step is capped, so a long song is spread over many steps.
        EXPECT_LE(analysed - previous, BeatAnalyzer::kWholeSongFramesPerRun);
        previous = analysed;
    }
    ASSERT_EQ(s.receiver->messages, std::vector<std::string>{"ready"});
    EXPECT_EQ(s.receiver->analyzedAtReady, total - 1);
    EXPECT_TRUE(s.analyzer->get_AnalysisDone());
    // The division rounds up: 1800 frames at 70 a run would take (1800 + 69) / 70 = 26 runs. Two
    // more steps are allowed on top.
    EXPECT_LE(frames, (total + BeatAnalyzer::kWholeSongFramesPerRun - 1) / BeatAnalyzer::kWholeSongFramesPerRun + 2);
    // The analysis is complete by now, so these steps would show a repeated ready message or a
    // frame counter running past the end.
    s.world.Steps(10);
    EXPECT_EQ(s.receiver->messages, std::vector<std::string>{"ready"});
    EXPECT_EQ(s.analyzer->get_LastAnalyzedFrame(), total - 1);
}

// The clip has 1469 samples, and 1469 / 1470 gives no whole frame. The first update is then
// already at the end of the song.
TEST(BeatAnalyzer, AClipShorterThanOneFrameEndsTheSongAtTheFirstUpdate) {
    auto tiny = engine::AudioClip::Create("tiny", BeatAnalyzer::kFrameSamples - 1, 1, 44100);
    {
        AnalyzerScene s;
        s.analyzer->analyzeWholeSong = true;
        s.analyzer->NewSong(tiny);
        EXPECT_EQ(s.analyzer->get_TotalFrames(), 0);
        EXPECT_TRUE(s.receiver->messages.empty());
        s.world.Step();
        EXPECT_EQ(s.receiver->messages, std::vector<std::string>{"end"});
    }
    {
        // Streaming mode runs that update inside NewSong, before the ready message.
        AnalyzerScene s;
        // The ready message still follows the end message, so a receiver cannot take ready as a
        // sign that there is something to play.
        s.analyzer->NewSong(tiny);
        EXPECT_EQ(s.receiver->messages, (std::vector<std::string>{"end", "ready"}));
    }
}

// Play on a running song restarts both playback and analysis but keeps the beats already found.
// Frames are analysed a second time, and this must not add their beats again.
TEST(BeatAnalyzer, PlayAtFrame400OfAPlayingSongReanalysesWithoutRepeatingABeat) {
    AnalyzerScene s;
    s.receiver->playOnReady = true;
    s.analyzer->NewSong(ClickTrack{120, 60}.Clip("restart"));
    while (s.analyzer->get_CurrentFrame() < 400) s.world.Step();
    // Copied, because the analyzer's own list goes on growing after the restart.
    const std::vector<int> before = s.analyzer->beats();
    ASSERT_GT(before.size(), 10u);

    s.analyzer->Play();  // from the start again, the analysis too
    s.world.Step();
    EXPECT_LT(s.analyzer->get_CurrentFrame(), 5);
    // One step after the restart the analysis is already 99 frames ahead again.
    EXPECT_EQ(s.analyzer->get_LastAnalyzedFrame(), s.analyzer->get_CurrentFrame() + 99);
    while (s.analyzer->get_CurrentFrame() < 900) s.world.Step();

    const std::vector<int>& beats = s.analyzer->beats();
    // The old beats must still head the list, unchanged and in order.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), beats.begin()));
    EXPECT_GT(beats.size(), before.size());  // tracking went on past the old last beat
    // Strictly rising frames rule out both a repeated beat and one inserted out of order.
    for (std::size_t k = 1; k < beats.size(); ++k) ASSERT_LT(beats[k - 1], beats[k]) << "beat " << k;
    // The table is looked up by beat frame, so equal sizes fit one entry for each beat in the
    // list.
    EXPECT_EQ(s.analyzer->beatTable().size(), beats.size());
    EXPECT_FALSE(s.world.Logged(engine::LogType::Error));
    EXPECT_FALSE(s.world.Logged(engine::LogType::Exception));
}

TEST(BeatAnalyzer, NewSongWithoutAClipLogsAnErrorAndChangesNothing) {
    AnalyzerScene s;
    auto clip = ClickTrack{120, 5}.Clip("kept");
    s.analyzer->NewSong(clip);
    // The first song has already sent its ready message, which has to go before the check that a
    // null clip sends none.
    s.receiver->messages.clear();
    s.analyzer->NewSong(nullptr);
    EXPECT_TRUE(s.world.Logged(engine::LogType::Error, "no clip"));
    EXPECT_TRUE(s.receiver->messages.empty());
    // The kept song still counts 5 s at 30 frames a second, 150 frames.
    EXPECT_EQ(s.analyzer->get_TotalFrames(), 150);
    EXPECT_EQ(s.go->GetComponent<engine::AudioSource>()->clip(), clip);
}

TEST(BeatAnalyzer, BandsAddedBeforeASongGetTheirFramesWithItAndNamesFindTheFirst) {
    AnalyzerScene s;
    // Adding a band before any song creates the four defaults first, so this one lands at index 4.
    // The range error is logged, yet the band is still added and returned.
    auto air = s.analyzer->AddBand(2000, 2100, "Air");  // past the spectrum's end
    EXPECT_TRUE(s.world.Logged(engine::LogType::Error, "'Air'"));
    auto twin = s.analyzer->AddBand(100, 110, "Air");
    ASSERT_EQ(s.analyzer->bands().size(), 6u);  // the defaults come first
    EXPECT_EQ(s.analyzer->bands()[4], air);
    EXPECT_EQ(s.analyzer->GetBand("Air"), air);
    EXPECT_EQ(s.analyzer->GetBand("Low"), s.analyzer->get_Low());
    // Names are matched with case, so a lookup that finds nothing returns null.
    EXPECT_EQ(s.analyzer->GetBand("air"), nullptr);
    EXPECT_TRUE(air->get_Frames().empty());

    // With bands and no song every update takes the position for the last frame.
    s.world.Steps(2);
    // No ready message is among these, so the wait below, which looks for one, is not misled by
    // them.
    EXPECT_EQ(s.receiver->messages, (std::vector<std::string>{"end", "end"}));

    s.analyzer->analyzeWholeSong = true;
    s.analyzer->NewSong(ClickTrack{120, 3}.Clip("bands"));
    // The bands get frames for the new song's length, 3 s at 30 a second.
    EXPECT_EQ(air->get_Frames().size(), 90u);
    EXPECT_EQ(twin->get_Frames().size(), 90u);
    ASSERT_TRUE(s.StepUntilReady());
    // The band outside the spectrum stayed and summed the bins it has (2000 .. 2046).
    float most = 0;
    for (const AnalysisFrame& f : air->get_Frames()) most = std::max(most, f.magnitude);
    EXPECT_GT(most, 0.0f);
}

TEST(BeatAnalyzer, SpectrumNowIsTheSpectrumAtThePlayPositionAndZerosAtTheEnd) {
    AnalyzerScene s;
    // Without a song the result still has the window's size, 4096, unlike get_Spectrum below,
    // which has the spectrum's size.
    EXPECT_EQ(s.analyzer->GetSpectrumNow().size(), std::size_t(SpectrumMath::kWindowSize));  // no song
    s.receiver->playOnReady = true;
    s.analyzer->NewSong(ClickTrack{120, 2}.Clip("spectrum"));
    s.world.Steps(30);
    EXPECT_EQ(s.analyzer->get_Spectrum().size(), std::size_t(SpectrumMath::kSpectrumSize));
    EXPECT_EQ(s.analyzer->get_CurrentTime(), s.analyzer->FrameToTime(s.analyzer->get_CurrentFrame()));
    // 60 frames: past frame 50 it is 4096 zeros.
    while (s.analyzer->get_CurrentFrame() <= 50) s.world.Step();
    // A step moves playback by about half a frame, so the loop stops near frame 51, before the
    // song of 60 frames ends.
    const std::vector<float> end = s.analyzer->GetSpectrumNow();
    EXPECT_EQ(end, std::vector<float>(SpectrumMath::kWindowSize, 0.0f));
}

TEST(BeatAnalyzer, ACopyTakesTheSettingsButNoSong) {
    AnalyzerScene s;
    s.analyzer->analyzeWholeSong = true;
    s.analyzer->cacheEnabled = true;
    s.analyzer->lookaheadFrames = 400;
    s.analyzer->NewSong(ClickTrack{120, 2}.Clip("original"));
    auto copy = engine::Object::Instantiate(s.analyzer);
    EXPECT_TRUE(copy->analyzeWholeSong);
    EXPECT_TRUE(copy->cacheEnabled);
    // The copy does not carry the 400 written before NewSong.
    EXPECT_EQ(copy->lookaheadFrames, 300);
    EXPECT_EQ(copy->get_TotalFrames(), 0);
    EXPECT_EQ(copy->get_Low(), nullptr);
    copy->lookaheadFrames = 250;
    // OnValidate is called by hand here and replaces the 250 with the minimum.
    copy->OnValidate();
    EXPECT_EQ(copy->lookaheadFrames, BeatAnalyzer::kMinimumLookahead);
}

}  // namespace
