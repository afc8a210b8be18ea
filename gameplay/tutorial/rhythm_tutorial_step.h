// RhythmTutorialStep: the tutorial step that teaches the rhythm. The rhythm judge hands it
// every change of the combo while the tutorial runs; the step lights one lamp per hit in a row
// until every lamp is lit, and the beat practice is then finished. This build keeps the
// instance and the practice's count; the step's phases, texts and lamps' looks join it later.
//
//   if (GameConfig::get_TutorialActive() && RhythmTutorialStep::Instance)
//       RhythmTutorialStep::Instance->OnCombo(combo);
#pragma once

#include "engine/script/mono_behaviour.h"

class RhythmTutorialStep : public engine::MonoBehaviour {
    BW_OBJECT(RhythmTutorialStep, engine::MonoBehaviour)
public:
    static constexpr int DefaultLampCount = 4;

    static engine::Ref<RhythmTutorialStep> Instance;

    int lampCount = DefaultLampCount;

    RhythmTutorialStep() = default;
    RhythmTutorialStep(const RhythmTutorialStep& other) : MonoBehaviour(other), lampCount(other.lampCount) {}

    void Awake() override;

    // Once the practice is finished nothing; otherwise the first min(combo, lamps) lamps are
    // lit (a combo of 0 darkens them all), and a combo equal to the lamp count finishes it.
    void OnCombo(int combo);

    int get_LitLamps() const { return litLamps_; }
    bool get_PracticeFinished() const { return practiceFinished_; }

private:
    int litLamps_ = 0;
    bool practiceFinished_ = false;
};
