// A game object with a BeatAnalyzer and a receiver of its messages, in a fresh engine.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/testing/world.h"
#include "music/analysis/beat_analyzer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace bwtest {

class AnalysisReceiver : public engine::MonoBehaviour {
    BW_OBJECT(AnalysisReceiver, engine::MonoBehaviour)
public:
    static void Methods(engine::MethodTable<AnalysisReceiver>& t) {
        t.Add(BeatAnalyzer::kReadyMessage, &AnalysisReceiver::OnReady);
        t.Add(BeatAnalyzer::kEndMessage, &AnalysisReceiver::OnEnd);
    }
    void OnReady() {
        messages.push_back("ready");
        analyzedAtReady = analyzer->get_LastAnalyzedFrame();
        if (playOnReady) analyzer->Play();
    }
    void OnEnd() { messages.push_back("end"); }

    engine::Ref<BeatAnalyzer> analyzer;
    std::vector<std::string> messages;
    int analyzedAtReady = -1;
    bool playOnReady = false;
};

struct AnalyzerScene {
    engine::testing::World world;
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Analysis");
    engine::Ref<BeatAnalyzer> analyzer = go->AddComponent<BeatAnalyzer>();
    engine::Ref<AnalysisReceiver> receiver = go->AddComponent<AnalysisReceiver>();

    AnalyzerScene() { receiver->analyzer = analyzer; }

    // Steps until the receiver has a ready message (whole-song mode); false after `frames`.
    bool StepUntilReady(int frames = 1000) {
        for (int i = 0; i < frames; ++i) {
            if (std::count(receiver->messages.begin(), receiver->messages.end(), "ready") > 0) return true;
            world.Step();
        }
        return false;
    }
};

// How the tracked beats of a song meet its true beats.
struct BeatAccuracy {
    float lastTempo = 0;   // the last beat's tempo
    double tempoError = 0; // |last tempo - true tempo| / true tempo
    double lead = 0;       // median offset to the nearest true beat, seconds (negative: early)
    double share = 0;      // beats within 20 ms of a true beat once the lead is taken off
    int beats = 0;         // beats counted (after the first 10 s)
};

inline BeatAccuracy MeasureBeats(const BeatAnalyzer& analyzer, const std::vector<double>& trueBeats, double trueBpm,
                                 double skipSeconds = 10.0, double tolerance = 0.020) {
    BeatAccuracy a;
    if (analyzer.beats().empty() || trueBeats.empty()) return a;
    a.lastTempo = analyzer.beatTable().at(analyzer.beats().back()).tempo;
    a.tempoError = std::fabs(a.lastTempo - trueBpm) / trueBpm;
    std::vector<double> offsets;
    for (int beat : analyzer.beats()) {
        const double t = analyzer.FrameToTime(beat);
        if (t < skipSeconds) continue;
        auto next = std::lower_bound(trueBeats.begin(), trueBeats.end(), t);
        double best = 1e9;
        if (next != trueBeats.end()) best = *next - t;
        if (next != trueBeats.begin() && t - *(next - 1) < std::fabs(best)) best = *(next - 1) - t;
        offsets.push_back(-best);
    }
    if (offsets.empty()) return a;
    std::vector<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    a.lead = sorted[sorted.size() / 2];
    int within = 0;
    for (double o : offsets) within += std::fabs(o - a.lead) <= tolerance ? 1 : 0;
    a.beats = static_cast<int>(offsets.size());
    a.share = static_cast<double>(within) / static_cast<double>(offsets.size());
    return a;
}

}  // namespace bwtest
