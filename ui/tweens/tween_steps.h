// What the stepped tweens share: how many steps a run has, the run itself (waits of scaled
// game time with a progress that accumulates in single precision), and how a completion
// callback is called.
#pragma once

#include "engine/script/coroutine.h"
#include "foundation/callbacks.h"

#include <cmath>
#include <optional>
#include <utility>

namespace tweens {

// Defaults of every stepped tween: 0.2 seconds in steps of 0.02 seconds.
inline constexpr float DefaultDuration = 0.2f;
inline constexpr float DefaultStep = 0.02f;

// duration / step, divided in single precision and truncated toward zero (the defaults give
// 10). A quotient that is negative or not finite (a step of 0) gives no steps.
inline int StepCount(float duration, float step) {
    float quotient = duration / step;
    if (!(quotient >= 0.0f) || !std::isfinite(quotient)) return 0;
    if (quotient >= 1.0e9f) return 1000000000;
    return static_cast<int>(quotient);
}

// Calls a completion callback when it is set and its target still exists.
inline void Invoke(const Callback& callback) {
    if (callback && callback.targetAlive()) callback();
}

// One stepped run: after a wait of `delay` seconds when one is given (a delay of 0 still lasts
// one frame), `steps` times wait `step` seconds, add 1 / steps to the progress and call
// apply(progress); then finish(). The progress may end a hair below 1, which finish covers by
// applying the end value exactly. With no delay and no steps, finish runs at once.
template <class Apply, class Finish>
engine::Coroutine SteppedRun(std::optional<float> delay, int steps, float step, Apply apply, Finish finish) {
    if (delay) co_yield engine::WaitForSeconds(*delay);
    float fraction = 1.0f / static_cast<float>(steps);
    float t = 0.0f;
    for (int i = 0; i < steps; ++i) {
        co_yield engine::WaitForSeconds(step);
        t += fraction;
        apply(t);
    }
    finish();
}

}  // namespace tweens
