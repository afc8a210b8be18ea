// MoveBounceTween: moves its own transform out from home by an offset and back, endlessly,
// each leg in timed steps along its own curve (blends clamped).
#pragma once

#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/script/mono_behaviour.h"
#include "ui/tweens/tween_steps.h"

class MoveBounceTween : public engine::MonoBehaviour {
    BW_OBJECT(MoveBounceTween, engine::MonoBehaviour)
public:
    float outDuration = tweens::DefaultDuration;
    engine::AnimationCurve outCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float backDuration = tweens::DefaultDuration;
    engine::AnimationCurve backCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::Vector3 offset{};
    float step = tweens::DefaultStep;
    bool playOnEnable = false;
    engine::Vector3 home{};
    engine::Vector3 targetPosition{};
    engine::CoroutineHandle routine;
    // Running.
    bool busy = false;
    // Home has been taken; Play takes it again only once this is cleared (Stop clears it).
    bool homeRecorded = false;

    MoveBounceTween() = default;
    MoveBounceTween(const MoveBounceTween& other)
        : MonoBehaviour(other), outDuration(other.outDuration), outCurve(other.outCurve),
          backDuration(other.backDuration), backCurve(other.backCurve), offset(other.offset), step(other.step),
          playOnEnable(other.playOnEnable) {}

    void OnEnable() override;

    // Nothing while busy. Otherwise takes home from the current local position (unless it is
    // recorded), moves there and bounces until stopped. When neither leg has a whole step
    // there is nothing to wait for: the object stays at home and the tween ends at once.
    void Play();
    // Stops where the object is; the next Play bounces about that position.
    void Stop();
    void StopBounce() { Stop(); }

private:
    engine::Coroutine BounceRoutine(int outSteps, int backSteps);
};
