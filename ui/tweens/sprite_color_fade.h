// SpriteColorFade: fades a sprite renderer's colour between two 8-bit colours along a curve in
// timed steps (each channel blended and truncated, the blend clamped).
#pragma once

#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/scene/renderer.h"
#include "engine/script/mono_behaviour.h"
#include "ui/tweens/tween_steps.h"

class SpriteColorFade : public engine::MonoBehaviour {
    BW_OBJECT(SpriteColorFade, engine::MonoBehaviour)
public:
    engine::Color32 from{255, 255, 255, 255};
    engine::Color32 to{255, 255, 255, 255};
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float duration = tweens::DefaultDuration;
    float step = tweens::DefaultStep;
    engine::Ref<engine::SpriteRenderer> target;
    engine::CoroutineHandle routine;

    SpriteColorFade() = default;
    SpriteColorFade(const SpriteColorFade& other)
        : MonoBehaviour(other), from(other.from), to(other.to), curve(other.curve), duration(other.duration),
          step(other.step), target(other.target) {}

    void Play() { PlayWithDelay(0.0f); }
    // After the delay, duration / step steps; the run ends on `to` exactly. A new run does not
    // stop a running one.
    void PlayWithDelay(float delay);
    void ApplyFromColor();
    void SetColors(engine::Color32 fromColor, engine::Color32 toColor, float seconds);
};
