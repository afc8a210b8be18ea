/*
 * Runs one endless coroutine at a time, with busy as the guard shared by Play and Stop.
 */
#include "ui/tweens/rotation_wobble.h"

#include "ui/tweens/tween_steps.h"

void RotationWobble::OnEnable() {
    if (playOnEnable) Play();
}

void RotationWobble::Play() {
    if (busy || duration <= 0.0f) return;
    int steps = tweens::StepCount(duration, step);
    if (steps == 0) return;
    busy = true;
    routine = StartCoroutine(WobbleRoutine(steps));
    // Without a handle nothing is running, so busy is released and a later Play is not refused.
    if (!routine) busy = false;
}

void RotationWobble::Stop() {
    if (busy) StopCoroutine(routine);
    busy = false;
}

engine::Coroutine RotationWobble::WobbleRoutine(int steps) {
    engine::Ref<engine::Transform> t = target ? target : transform();
    int counter = 0;
    co_yield engine::WaitForSeconds(step);
    for (;;) {
        ++counter;
        // The modulo wraps the phase before it reaches 1: 25 steps give 0.04 up to 0.96, then 0.
        float phase = static_cast<float>(counter % steps) / static_cast<float>(steps);
        t->set_localEulerAngles(axis * curve.Evaluate(phase) * 360.0f);
        co_yield engine::WaitForSeconds(step);
    }
}
