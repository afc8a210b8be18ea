// RotationWobble: turns a transform back and forth endlessly: every step the local rotation is
// set to axis x curve(phase) x 360 degrees, the phase running from 0 to 1 once per duration.
#pragma once

#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/script/mono_behaviour.h"

class RotationWobble : public engine::MonoBehaviour {
    BW_OBJECT(RotationWobble, engine::MonoBehaviour)
public:
    engine::AnimationCurve curve;
    bool playOnEnable = false;
    // The transform that turns; its own transform when unset.
    engine::Ref<engine::Transform> target;
    float duration = 1.0f;
    bool busy = false;
    engine::CoroutineHandle routine;
    float step = 0.04f;
    engine::Vector3 axis{0.0f, 0.0f, 1.0f};

    RotationWobble() = default;
    RotationWobble(const RotationWobble& other)
        : MonoBehaviour(other), curve(other.curve), playOnEnable(other.playOnEnable), target(other.target),
          duration(other.duration), step(other.step), axis(other.axis) {}

    void OnEnable() override;

    // Nothing while busy or when the duration is 0 or less. The defaults give 25 steps per
    // turn; a duration shorter than one step has no step to show and does not start.
    void Play();
    void Stop();
    void StopWobble() { Stop(); }

private:
    engine::Coroutine WobbleRoutine(int steps);
};
