// ScaleTween: scales its own transform from one scale to another along a curve in timed steps.
#pragma once

#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/script/mono_behaviour.h"
#include "ui/tweens/tween_steps.h"

class ScaleTween : public engine::MonoBehaviour {
    BW_OBJECT(ScaleTween, engine::MonoBehaviour)
public:
    engine::Vector3 from = engine::Vector3::one();
    engine::Vector3 to = engine::Vector3::one();
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float duration = tweens::DefaultDuration;
    float step = tweens::DefaultStep;
    engine::CoroutineHandle routine;

    ScaleTween() = default;
    ScaleTween(const ScaleTween& other)
        : MonoBehaviour(other), from(other.from), to(other.to), curve(other.curve), duration(other.duration),
          step(other.step) {}

    void Play() { PlayWithDelay(0.0f); }
    // After the delay, duration / step steps of the clamped blend of from and to at
    // curve(progress); the run ends on `to` exactly. A new run does not stop a running one.
    void PlayWithDelay(float delay);
    // Local scale := from.
    void ApplyFrom();
    void SetValues(engine::Vector3 fromScale, engine::Vector3 toScale, float seconds);
};
