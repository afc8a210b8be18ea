#include "gameplay/character_crowd.h"

#include "foundation/player_progress.h"
#include "gameplay/item_wheel.h"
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

void CharacterCrowd::SpawnCharacter(int tier, bool alternate, float angle) {
    (void)alternate;  // the skin of the character the crowd shows
    (void)angle;      // where it appears
    PlayerProgress::AddCharacter(tier);
}

void CharacterCrowd::PlayAppear() {
    if (appearRunning_) {
        StopCoroutine(appearRoutine_);
        SetAppearScale(AppearResetTime);
    }
    appearRunning_ = true;
    appearRoutine_ = StartCoroutine(AppearRoutine());
}

engine::Coroutine CharacterCrowd::AppearRoutine() {
    const float step = HopStepSeconds / AppearSeconds;
    float t = 0.0f;
    while (t < 1.0f) {
        co_yield engine::WaitForSeconds(HopStepSeconds);
        t += step;
        SetAppearScale(t);
    }
    appearRunning_ = false;
}

void CharacterCrowd::SetAppearScale(float t) {
    const Vector3 scale{1.0f, 1.0f + scaleInCurve.Evaluate(t), 1.0f};
    for (const Ref<engine::Transform>& character : characters)
        if (character) character->set_localScale(scale);
}

void CharacterCrowd::PlayWheelPose() {
    leadPosed_ = true;
    Ref<engine::Transform> lead = characters.empty() ? Ref<engine::Transform>() : characters.front();
    if (lead && ItemWheel::Instance) lead->set_localEulerAngles({0.0f, 0.0f, ItemWheel::Instance->get_Angle()});
}
