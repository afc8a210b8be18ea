/*
 * Drives BeatAnalyzer from scene components and turns its results into debug lines or moving
 * marker objects. Start hands over a clip, the analyser's ready message starts playback, and
 * Update draws from the current frame. The visualizer repeats this cycle through its clips:
 * NextSong switches drawing off and clears the markers, and OnReady fetches the new bands and
 * switches it on again. Marker positions are recomputed from the playback position, so no motion
 * state is kept.
 */
#include "music/analysis/analysis_demos.h"

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/scene/renderer.h"

#include <algorithm>

// ---- AnalysisDemo ----

void AnalysisDemo::Start() {
    analyzer = GetComponent<BeatAnalyzer>();
    analyzer->NewSong(clip);
}

void AnalysisDemo::OnReady() { analyzer->Play(); }

void AnalysisDemo::Update() { analyzer->DrawDebug(); }

// ---- BandDemo ----

void BandDemo::Start() {
    analyzer = GetComponent<BeatAnalyzer>();
    analyzer->NewSong(clip);
    lowFrames = analyzer->get_Low();
}

void BandDemo::OnReady() { analyzer->Play(); }

void BandDemo::Update() {
    // An empty frame list would make `last` -1 and the index below invalid.
    if (!lowFrames || lowFrames->get_Frames().empty()) return;
    const std::vector<AnalysisFrame>& frames = lowFrames->get_Frames();
    const int first = analyzer->get_CurrentFrame();
    const int last = static_cast<int>(frames.size()) - 1;
    const float interpolation = analyzer->get_Interpolation();
    for (int i = 0; i < kFramesShown; ++i) {
        // Past the end the last frame repeats: with 1000 frames and first at 950, i = 60 still
        // reads frame 999.
        const int k = std::min(first + i, last);
        const float x = static_cast<float>(i) - interpolation;
        const float onset = frames[static_cast<std::size_t>(k)].onset;
        if (onset > 0.0f) engine::Debug::DrawLine({x, 0, 0}, {x, onset, 0}, engine::Color::red());
        if (analyzer->IsBeat(k, kBeatMinLength) == 1)
            engine::Debug::DrawLine({x, 0, 0}, {x, kBeatLineHeight, 0}, engine::Color::white());
    }
    engine::Debug::DrawLine({0, 0, 0}, {0, 1, 0}, engine::Color::red());
}

// ---- AnalysisVisualizer ----

void AnalysisVisualizer::Start() {
    engine::Application::set_runInBackground(true);
    analyzer = GetComponent<BeatAnalyzer>();
    if (clips.empty()) {
        engine::Debug::Log(kNoClipsText);
    } else {
        NextSong();
    }
    // Made once and kept outside `markers`, so ClearMarkers leaves them in place between songs.
    // The beat phase places them, not their frame number.
    for (Marker& m : phaseMarkers) m = CreateMarker(0, engine::Color::red(), kPhaseMarkerHeight);
}

void AnalysisVisualizer::NextSong() {
    // Keeps Update from drawing and marking until OnReady has fetched the new song's bands.
    playing = false;
    ClearMarkers();
    if (clips.empty()) return;
    ++clipIndex;
    // With three clips, index 2 steps to 3 and wraps to 0.
    if (clipIndex >= static_cast<int>(clips.size()) || clipIndex < 0) clipIndex = 0;
    analyzer->NewSong(clips[static_cast<std::size_t>(clipIndex)]);
}

void AnalysisVisualizer::OnReady() {
    analyzer->Play();
    lowFrames = analyzer->get_Low();
    midFrames = analyzer->get_Mid();
    highFrames = analyzer->get_High();
    markers.clear();
    lastMarkedFrame = 0;
    playing = true;
}

void AnalysisVisualizer::OnEnd() { NextSong(); }

void AnalysisVisualizer::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::N)) NextSong();
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) engine::Application::Quit();
    if (playing) {
        analyzer->DrawDebug();
        UpdateMarkers();
    }
}

// Height sets both size and brightness: 20 gives a y scale of 20 and a fifth of the full colour.
// The prefab must carry a Renderer, as the colour is set through its material.
AnalysisVisualizer::Marker AnalysisVisualizer::CreateMarker(int frame, engine::Color color, float height) {
    auto go = engine::Object::Instantiate(markerPrefab, {kSpawnX, 0, 0}, engine::Quaternion::identity());
    go->transform()->set_localScale({kMarkerWidth, height, kMarkerWidth});
    auto renderer = engine::Ref<engine::Renderer>(dynamic_cast<engine::Renderer*>(go->GetComponent(kRendererName).get()));
    renderer->material()->SetColor(kColorProperty, engine::Color::Lerp(engine::Color::black(), color, height * 0.01f));
    return Marker(go, frame);
}

void AnalysisVisualizer::ClearMarkers() {
    for (Marker& m : markers) engine::Object::Destroy(m.get_Marker());
    markers.clear();
}

void AnalysisVisualizer::UpdateMarkers() {
    if (!lowFrames || !midFrames || !highFrames) return;
    const auto& low = lowFrames->get_Frames();
    const auto& mid = midFrames->get_Frames();
    const auto& high = highFrames->get_Frames();
    const int current = analyzer->get_CurrentFrame();
    // lastMarkedFrame lets a frame be handled once per song: at frame 10 with 108 already marked,
    // this update adds frame 109 alone. The three bands are indexed by the same k, so they need
    // equal lengths.
    const int newest = std::min(current + kMarkAhead, analyzer->get_TotalFrames() - 1);
    for (int k = lastMarkedFrame + 1; k <= newest && k < static_cast<int>(low.size()); ++k) {
        const auto at = static_cast<std::size_t>(k);
        if (low[at].onset > kLowOnset) markers.push_back(CreateMarker(k, engine::Color::blue(), low[at].onset));
        if (mid[at].onset > kMidOnset) markers.push_back(CreateMarker(k, engine::Color::green(), kMidHeight * mid[at].onset));
        if (high[at].onset > kHighOnset) markers.push_back(CreateMarker(k, engine::Color::yellow(), high[at].onset));
        lastMarkedFrame = k;
    }

    // x falls with the loudness still to play before the marker's frame: ahead[d] is the sum
    // of the low band's smoothed magnitude over the d frames from the current one on.
    if (current >= 0 && current < static_cast<int>(low.size())) {
        // Keeps the sums inside the band: at frame 990 of 1000, reach is 10 and the last value
        // read is frame 999.
        const int reach = std::min(kMarkAhead + 1, static_cast<int>(low.size()) - current);
        std::vector<float> ahead(static_cast<std::size_t>(reach) + 1, 0.0f);
        for (int d = 1; d <= reach; ++d)
            ahead[std::size_t(d)] = ahead[std::size_t(d - 1)] + low[std::size_t(current + d - 1)].smoothedMagnitude;
        // The part of the current frame already played, which keeps the motion continuous: with
        // loudness 10, a marker one frame ahead slides from x = 3 to 1 as interpolation goes from
        // 0 to 1.
        const float played = kTravelPerLoudness * low[std::size_t(current)].smoothedMagnitude * analyzer->get_Interpolation();
        for (auto it = markers.begin(); it != markers.end();) {
            const int distance = it->get_Frame() - current;
            const float sum = ahead[std::size_t(std::clamp(distance, 0, reach))];
            if (const auto& go = it->get_Marker())
                go->transform()->set_position({kArrivalX + kTravelPerLoudness * sum - played, kMarkerY, 0.0f});
            if (distance <= 0) {
                engine::Object::Destroy(it->get_Marker());
                it = markers.erase(it);
            } else {
                ++it;
            }
        }
    }
    const float phase = analyzer->BeatPhaseOfCurrent();
    // Two markers stand still as end points and the third moves between them: phase 0 puts it at
    // -10, 0.5 at -7.5 and 1 at -5.
    const engine::Vector3 places[3] = {{-5, kMarkerY, 0}, {-10, kMarkerY, 0}, {-10 + 5 * phase, kMarkerY, 0}};
    for (std::size_t i = 0; i < phaseMarkers.size(); ++i)
        if (auto& go = phaseMarkers[i].get_Marker()) go->transform()->set_position(places[i]);
}
