#include "gameplay/tutorial/rhythm_tutorial_step.h"

#include <algorithm>

engine::Ref<RhythmTutorialStep> RhythmTutorialStep::Instance;

void RhythmTutorialStep::Awake() { Instance = this; }

void RhythmTutorialStep::OnCombo(int combo) {
    if (practiceFinished_) return;
    if (combo == lampCount) practiceFinished_ = true;
    litLamps_ = std::clamp(combo, 0, lampCount);
}
