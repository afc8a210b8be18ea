/*
 * Drives a graphic's colour and the object's scale through coroutines that wait a fixed step
 * between updates. The flags lighting_, lit_ and blinking_ decide whether a call does anything,
 * and routine_ holds the coroutine started last, which Unlight and StopBlink stop.
 */
#include "gameplay/tutorial/target_pulse.h"

#include <algorithm>

using engine::Color;
using engine::Vector3;

engine::Ref<engine::Graphic> TargetPulse::Graphic() {
    if (!graphic_) graphic_ = GetComponent<engine::Graphic>();
    return graphic_;
}

void TargetPulse::Apply(Color color) {
    if (Graphic()) graphic_->set_color(color);
}

void TargetPulse::Apply(Color color, Vector3 scale) {
    Apply(color);
    transform()->set_localScale(scale);
}

void TargetPulse::Light() {
    if (lighting_ || lit_) return;
    // Set before the routine starts, so a second Light during the fade returns early. The step
    // count is truncated: 0.2 over 0.02 gives 10 steps, while a duration shorter than one step
    // gives 0 and the routine goes straight to the on values.
    lighting_ = true;
    Apply(offColor, offScale);
    routine_ = StartCoroutine(LightRoutine(static_cast<int>(lightDuration / step)));
}

engine::Coroutine TargetPulse::LightRoutine(int steps) {
    const float dt = steps > 0 ? 1.0f / static_cast<float>(steps) : 0.0f;
    float t = 0.0f;
    for (int count = 0; count < steps; ++count) {
        co_yield engine::WaitForSeconds(step);
        t += dt;
        Apply(Color::Lerp(offColor, onColor, lightColorCurve.Evaluate(t)),
              Vector3::Lerp(offScale, onScale, lightScaleCurve.Evaluate(t)));
    }
    // Neither the rounding in t nor a curve that ends away from 1 can leave the lamp short of its
    // on values.
    Apply(onColor, onScale);
    lit_ = true;
    lighting_ = false;
}

void TargetPulse::Unlight() {
    if (!lighting_ && !lit_) return;
    StopCoroutine(routine_);
    lighting_ = false;
    lit_ = false;
    Apply(offColor, offScale);
}

void TargetPulse::StartBlink() {
    if (blinking_) return;
    blinking_ = true;
    Apply(blinkColorFrom, blinkScale);
    // At least one step per blink, so the endless routine always waits.
    routine_ = StartCoroutine(BlinkRoutine(std::max(1, static_cast<int>(blinkDuration / step))));
}

engine::Coroutine TargetPulse::BlinkRoutine(int steps) {
    const float dt = 1.0f / static_cast<float>(steps);
    float t = 0.0f;
    int count = 0;
    for (;;) {
        co_yield engine::WaitForSeconds(step);
        t += dt;
        Apply(Color::Lerp(blinkColorFrom, blinkColorTo, blinkCurve.Evaluate(t)));
        // Each blink starts over instead of running back: with 10 steps t climbs from 0.1 to 1,
        // then the next update is at 0.1 again.
        if (++count == steps) {
            t = 0.0f;
            count = 0;
        }
    }
}

void TargetPulse::StopBlink() {
    if (!blinking_) return;
    StopCoroutine(routine_);
    blinking_ = false;
}
