// The example components driving BeatAnalyzer: BandDemo's debug lines and the visualizer's
// clip list, keys and markers.
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/log/debug_lines.h"
#include "engine/scene/renderer.h"
#include "engine/testing/world.h"
#include "music/analysis/analysis_demos.h"
#include "support/click_track.h"

#include <gtest/gtest.h>

namespace {

using bwtest::ClickTrack;

// Plays a song of 300 frames and reads back the lines the demo drew in the latest step, first
// mid-song, then with less than 100 frames left.
TEST(BandDemo, DrawsTheComing100FramesAndKeepsReadingTheLastFrameAtTheEnd) {
    engine::testing::World world;
    auto go = engine::GameObject::Create<BeatAnalyzer, BandDemo>("Bands");
    auto demo = go->GetComponent<BandDemo>();
    auto analyzer = go->GetComponent<BeatAnalyzer>();
    // Beats are tracked 150 frames behind the analysis: only a whole song has them ahead.
    analyzer->analyzeWholeSong = true;
    demo->clip = ClickTrack{120, 10}.Clip("bands");  // 300 frames
    world.Steps(3);                                   // Start: NewSong; ready once analysed, play
    ASSERT_TRUE(go->GetComponent<engine::AudioSource>()->isPlaying());
    world.Steps(120);

    auto lines = engine::DebugLines::Current();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().start, engine::Vector3(0, 0, 0));
    EXPECT_EQ(lines.back().end, engine::Vector3(0, 1, 0));
    int beatLines = 0;
    for (const auto& line : lines) {
        EXPECT_GE(line.start.x, -1.0f);
        EXPECT_LT(line.start.x, 100.0f);
        if (line.color == engine::Color::white()) ++beatLines;
    }
    // After 120 steps of 1/60 s, playback is near frame 60. At 120 beats a minute a beat falls
    // every 15 frames, so 100 frames hold six or seven; asking for five leaves room for a missed
    // one.
    EXPECT_GE(beatLines, 5);  // a beat every 15 frames among the coming 100

    // Within the last 100 frames: every position past the end reads the last frame.
    while (analyzer->get_CurrentFrame() < 250) world.Step();
    auto& frames = demo->lowFrames->get_Frames();
    // The frames are held by reference, so these writes change the band the demo draws from. With
    // the other onsets at zero, a line of height 7 can come only from the last frame.
    for (auto& f : frames) f.onset = 0.0f;
    frames.back().onset = 7.0f;
    world.Step();
    // Read after the step, since the step can move playback on and the count below depends on the
    // position the lines were drawn for.
    const int current = analyzer->get_CurrentFrame();
    int tall = 0;
    for (const auto& line : engine::DebugLines::Current()) tall += line.end.y == 7.0f ? 1 : 0;
    // Position current + i reads frame 299 once i reaches 299 - current. At frame 250 that is i =
    // 49 to 99, which makes 100 - 49 = 51 lines.
    EXPECT_EQ(tall, 100 - (299 - current));
}

// The world is declared first, so it exists before the objects made in it and is destroyed after
// the references to them.
struct VisualizerScene {
    engine::testing::World world;
    engine::Ref<engine::GameObject> go;
    engine::Ref<AnalysisVisualizer> visualizer;
    engine::Ref<BeatAnalyzer> analyzer;

    explicit VisualizerScene(std::vector<std::shared_ptr<engine::AudioClip>> clips) {
        // The prefab must be registered before the Find below looks it up by name. No step runs in
        // this constructor, so the visualizer has its prefab and clips before its first update.
        engine::Prefabs::Register("Test/Marker", [] { return engine::GameObject::Create<engine::SpriteRenderer>("Marker"); });
        go = engine::GameObject::Create<BeatAnalyzer, AnalysisVisualizer>("Visualizer");
        analyzer = go->GetComponent<BeatAnalyzer>();
        analyzer->analyzeWholeSong = true;
        visualizer = go->GetComponent<AnalysisVisualizer>();
        visualizer->markerPrefab = engine::Prefabs::Find("Test/Marker");
        visualizer->clips = std::move(clips);
    }
    // The key is down for one step and up for the next, so a second Press of the same key counts
    // as a new press.
    void Press(engine::KeyCode key) {
        engine::InputFeed::KeyDown(key);
        world.Step();
        engine::InputFeed::KeyUp(key);
        world.Step();
    }
};

TEST(AnalysisVisualizer, WithNoClipsItLogsOnceAndNeverPlays) {
    VisualizerScene s({});
    s.world.Steps(5);
    // Skipping with an empty list must neither log again nor index into it, which the counts below
    // check.
    s.Press(engine::KeyCode::N);
    EXPECT_EQ(s.world.CountLogs(engine::LogType::Log), 1);
    EXPECT_TRUE(s.world.Logged(engine::LogType::Log, AnalysisVisualizer::kNoClipsText));
    EXPECT_FALSE(s.visualizer->playing);
    EXPECT_FALSE(s.go->GetComponent<engine::AudioSource>()->isPlaying());
    EXPECT_FALSE(s.world.Logged(engine::LogType::Error));
    EXPECT_FALSE(s.world.Logged(engine::LogType::Exception));
    EXPECT_TRUE(engine::Application::runInBackground());
}

TEST(AnalysisVisualizer, MarkersTravelToTheirFrameAndNSkipsToTheNextClipAndRoundAgain) {
    auto first = ClickTrack{120, 12}.Clip("first");
    auto second = ClickTrack{150, 12}.Clip("second");
    VisualizerScene s({first, second});
    s.world.Step();
    EXPECT_EQ(s.visualizer->clipIndex, 0);
    // Playback waits for the whole-song analysis, so the number of steps is bounded rather than
    // fixed.
    for (int i = 0; i < 10 && !s.visualizer->playing; ++i) s.world.Step();
    ASSERT_TRUE(s.visualizer->playing);
    s.world.Steps(30);
    ASSERT_FALSE(s.visualizer->markers.empty());

    // Each marker moves left and is gone once its frame is reached.
    const AnalysisVisualizer::Marker watched = s.visualizer->markers.front();
    const engine::Ref<engine::GameObject> object = watched.get_Marker();
    float x = object->transform()->position().x;
    EXPECT_EQ(object->transform()->position().y, AnalysisVisualizer::kMarkerY);
    while (s.analyzer->get_CurrentFrame() < watched.get_Frame()) {
        s.world.Step();
        // The step may have destroyed the object. Leaving here keeps x at the last position seen
        // while it existed.
        if (!object) break;
        EXPECT_LE(object->transform()->position().x, x);
        x = object->transform()->position().x;
    }
    s.world.Steps(2);
    EXPECT_FALSE(object);
    // The last position seen may lie at most 0.5 past the arrival point, so the marker was removed
    // on arrival and did not drift on.
    EXPECT_GE(x, AnalysisVisualizer::kArrivalX - 0.5f);
    for (const auto& m : s.visualizer->markers) EXPECT_GT(m.get_Frame(), s.analyzer->get_CurrentFrame());

    // The phase markers follow the beat phase.
    const float phase = s.analyzer->BeatPhaseOfCurrent();
    // The third phase marker starts at -10 and moves right with the phase: 0.5 puts it at -7.5.
    EXPECT_FLOAT_EQ(s.visualizer->phaseMarkers[2].get_Marker()->transform()->position().x, -10.0f + 5.0f * phase);

    ASSERT_FALSE(s.visualizer->markers.empty());
    // Markers still listed have their frames ahead, so this object's loss after the key press is
    // put down to the skip, not to its arrival.
    const engine::Ref<engine::GameObject> left = s.visualizer->markers.back().get_Marker();
    s.Press(engine::KeyCode::N);
    EXPECT_EQ(s.visualizer->clipIndex, 1);
    EXPECT_EQ(s.go->GetComponent<engine::AudioSource>()->clip(), second);
    EXPECT_FALSE(left);  // the first song's markers are cleared
    s.Press(engine::KeyCode::N);
    // With two clips, the index after 1 wraps to 0.
    EXPECT_EQ(s.visualizer->clipIndex, 0);
    EXPECT_EQ(s.go->GetComponent<engine::AudioSource>()->clip(), first);

    s.Press(engine::KeyCode::Escape);
    EXPECT_TRUE(engine::Application::quitRequested());
    // The request is held by Application rather than by this scene, so it is cleared before
    // another test can read it.
    engine::Application::ClearQuitRequest();
}

TEST(AnalysisVisualizer, AMarkerIsColouredByItsBandAndScaledToItsHeight) {
    // Without clips no song adds markers, and CreateMarker can be called by hand.
    VisualizerScene s({});
    s.world.Step();
    const AnalysisVisualizer::Marker m = s.visualizer->CreateMarker(12, engine::Color::blue(), 50.0f);
    EXPECT_EQ(m.get_Frame(), 12);
    auto object = m.get_Marker();
    EXPECT_EQ(object->transform()->position(), engine::Vector3(AnalysisVisualizer::kSpawnX, 0, 0));
    // The height goes into the y scale unchanged, while the width and depth stay at 0.5.
    EXPECT_EQ(object->transform()->localScale(), engine::Vector3(0.5f, 50.0f, 0.5f));
    const engine::Color color = object->GetComponent<engine::SpriteRenderer>()->material()->GetColor("_Color");
    EXPECT_EQ(color, engine::Color(0, 0, 0.5f, 1));  // half way from black at height 50
}

}  // namespace
