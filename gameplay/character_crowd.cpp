#include "gameplay/character_crowd.h"

#include "ui/tweens/tween_steps.h"

using engine::Ref;
using engine::Vector3;

Ref<CharacterCrowd> CharacterCrowd::Instance;

void CharacterCrowd::Awake() { Instance = this; }

void CharacterCrowd::Show() {
    state = StateShown;
    OnClosed();
}

void CharacterCrowd::SetComboLevel(int level) {
    if (level == comboLevel_) return;
    comboLevel_ = level;
}

void CharacterCrowd::PlayHop(Callback onDone, float x, float y, float z) {
    hopRoutine_ = StartCoroutine(HopRoutine(std::move(onDone), Vector3{x, y, z}));
}

engine::Coroutine CharacterCrowd::HopRoutine(Callback onDone, Vector3 target) {
    co_yield engine::WaitForSeconds(HopDelaySeconds);
    Ref<engine::Transform> lead = characters.empty() ? Ref<engine::Transform>() : characters.front();
    Vector3 start = lead ? lead->position() : Vector3{};
    Vector3 move = target - start;
    float t = 0.0f;
    while (t <= 1.0f) {
        co_yield engine::WaitForSeconds(HopStepSeconds);
        t += HopStepSeconds;
        if (!lead) continue;
        lead->set_position(start + move * moveCurve.Evaluate(t));
        lead->set_localScale(Vector3::one() * scaleCurve.Evaluate(t));
    }
    tweens::Invoke(onDone);
}
