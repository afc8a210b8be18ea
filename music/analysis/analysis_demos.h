// Three scene components that show how BeatAnalyzer is driven. Each sits on the game object
// of a BeatAnalyzer, loads a clip with NewSong, starts playback from its "OnReady" handler and
// shows the analysis. Their handlers are reached only by the analyser's messages, so each
// bears the message's name.
//
//     auto go = engine::GameObject::Create<BeatAnalyzer, AnalysisVisualizer>("Analysis");
//     auto v = go->GetComponent<AnalysisVisualizer>();
//     v->markerPrefab = engine::Prefabs::Find("Analysis/Marker");   // has a Renderer
//     v->clips = MusicPlayer::LoadShippedClips();
//
// - AnalysisDemo: plays its clip and draws the analyser's editor lines (none outside the
//   editor).
// - BandDemo: plays its clip and draws, every frame, debug lines for the coming 100 frames:
//   a red line of the low band's onset and a white one on each beat; within the last 100
//   frames it keeps reading the last frame.
// - AnalysisVisualizer: plays its clips one after another (N skips, Escape quits), spawns a
//   marker per onset of the low (blue), mid (green) and high (yellow) bands that travels left
//   towards x = 1, faster where the music is loud, and moves three red markers with the beat
//   phase. With no clips it logs kNoClipsText once and never plays.
#pragma once

#include "engine/core/scene.h"
#include "engine/math/color.h"
#include "engine/script/mono_behaviour.h"
#include "music/analysis/beat_analyzer.h"

#include <array>
#include <memory>
#include <vector>

class AnalysisDemo : public engine::MonoBehaviour {
    BW_OBJECT(AnalysisDemo, engine::MonoBehaviour)
public:
    static void Methods(engine::MethodTable<AnalysisDemo>& t) { t.Add(BeatAnalyzer::kReadyMessage, &AnalysisDemo::OnReady); }

    engine::Ref<BeatAnalyzer> analyzer;  // found at start
    std::shared_ptr<engine::AudioClip> clip;

    void Start() override;
    void OnReady();
    void Update() override;
};

class BandDemo : public engine::MonoBehaviour {
    BW_OBJECT(BandDemo, engine::MonoBehaviour)
public:
    static constexpr int kFramesShown = 100;
    static constexpr int kBeatMinLength = 5;
    static constexpr float kBeatLineHeight = 10.0f;

    static void Methods(engine::MethodTable<BandDemo>& t) { t.Add(BeatAnalyzer::kReadyMessage, &BandDemo::OnReady); }

    engine::Ref<BeatAnalyzer> analyzer;
    std::shared_ptr<engine::AudioClip> clip;
    std::shared_ptr<BandAnalysis> lowFrames;  // the low band, whose frames are drawn

    void Start() override;
    void OnReady();
    void Update() override;
};

class AnalysisVisualizer : public engine::MonoBehaviour {
    BW_OBJECT(AnalysisVisualizer, engine::MonoBehaviour)
public:
    static constexpr const char* kNoClipsText = "AnalysisVisualizer: no clips to play";
    static constexpr const char* kRendererName = "Renderer";
    static constexpr const char* kColorProperty = "_Color";
    // Where markers are spawned and where they travel.
    static constexpr float kSpawnX = 100.0f;
    static constexpr float kMarkerY = -10.0f;
    static constexpr float kMarkerWidth = 0.5f;
    static constexpr float kArrivalX = 1.0f;
    static constexpr float kTravelPerLoudness = 0.2f;
    static constexpr int kMarkAhead = 99;
    static constexpr float kPhaseMarkerHeight = 10.0f;
    // Onsets above these spawn markers; a mid marker is 0.7 of its onset's height.
    static constexpr float kLowOnset = 0.3f;
    static constexpr float kMidOnset = 0.3f;
    static constexpr float kHighOnset = 0.1f;
    static constexpr float kMidHeight = 0.7f;

    // A spawned marker object and the frame it stands for.
    class Marker {
    public:
        Marker() = default;
        Marker(engine::Ref<engine::GameObject> marker, int frame) : marker_(std::move(marker)), frame_(frame) {}
        const engine::Ref<engine::GameObject>& get_Marker() const { return marker_; }
        void set_Marker(engine::Ref<engine::GameObject> marker) { marker_ = std::move(marker); }
        int get_Frame() const { return frame_; }
        void set_Frame(int frame) { frame_ = frame; }

    private:
        engine::Ref<engine::GameObject> marker_;
        int frame_ = 0;
    };

    static void Methods(engine::MethodTable<AnalysisVisualizer>& t) {
        t.Add(BeatAnalyzer::kReadyMessage, &AnalysisVisualizer::OnReady);
        t.Add(BeatAnalyzer::kEndMessage, &AnalysisVisualizer::OnEnd);
    }

    std::shared_ptr<engine::Prefab> markerPrefab;
    engine::Ref<BeatAnalyzer> analyzer;
    bool playing = false;
    int lastMarkedFrame = 0;  // the newest frame given markers
    std::vector<Marker> markers;
    std::shared_ptr<BandAnalysis> lowFrames, midFrames, highFrames;
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    int clipIndex = -1;
    std::array<Marker, 3> phaseMarkers;

    void Start() override;
    void NextSong();
    void OnReady();
    void OnEnd();
    void Update() override;
    Marker CreateMarker(int frame, engine::Color color, float height);
    void ClearMarkers();
    void UpdateMarkers();
};
