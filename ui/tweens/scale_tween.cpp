/*
 * Blends the object's own scale through a stepped run.
 */
#include "ui/tweens/scale_tween.h"

using engine::Vector3;

void ScaleTween::PlayWithDelay(float delay) {
    // The step count is fixed here, but from, to and curve are read at each step, so SetValues
    // during a run moves its ends, not its length.
    routine = StartCoroutine(tweens::SteppedRun(
        delay, tweens::StepCount(duration, step), step,
        [this](float t) { transform()->set_localScale(Vector3::Lerp(from, to, curve.Evaluate(t))); },
        [this] { transform()->set_localScale(to); }));
}

void ScaleTween::ApplyFrom() { transform()->set_localScale(from); }

void ScaleTween::SetValues(Vector3 fromScale, Vector3 toScale, float seconds) {
    from = fromScale;
    to = toScale;
    duration = seconds;
}
