/*
 * Bounces a transform between home and a target in an endless coroutine. Play records home, fixes
 * the step counts and starts the loop, and busy keeps a second loop from starting until Stop.
 */
#include "ui/tweens/move_bounce_tween.h"

using engine::Ref;
using engine::Vector3;

void MoveBounceTween::OnEnable() {
    if (playOnEnable) Play();
}

void MoveBounceTween::Play() {
    if (busy) return;
    if (!homeRecorded) {
        home = transform()->localPosition();
        targetPosition = home + offset;
        homeRecorded = true;
    }
    transform()->set_localPosition(home);
    // Both counts are fixed for the whole bounce, so a changed duration counts only from the next
    // start.
    int outSteps = tweens::StepCount(outDuration, step);
    int backSteps = tweens::StepCount(backDuration, step);
    // Without a single wait the loop would never give the frame back.
    if (outSteps == 0 && backSteps == 0) return;
    busy = true;
    routine = StartCoroutine(BounceRoutine(outSteps, backSteps));
    // Without a running routine busy must not stay set, or later calls to Play would return at
    // once.
    if (!routine) busy = false;
}

void MoveBounceTween::Stop() {
    if (busy) StopCoroutine(routine);
    busy = false;
    homeRecorded = false;
}

engine::Coroutine MoveBounceTween::BounceRoutine(int outSteps, int backSteps) {
    Ref<engine::Transform> t = transform();
    for (;;) {
        float progress = 0.0f;
        for (int i = 0; i < outSteps; ++i) {
            co_yield engine::WaitForSeconds(step);
            progress += 1.0f / static_cast<float>(outSteps);
            t->set_localPosition(Vector3::Lerp(home, targetPosition, outCurve.Evaluate(progress)));
        }
        // Lands exactly on the target whatever the curve ends at. With outSteps 0 the object jumps
        // here and only the way back takes time.
        t->set_localPosition(targetPosition);
        progress = 0.0f;
        for (int i = 0; i < backSteps; ++i) {
            co_yield engine::WaitForSeconds(step);
            progress += 1.0f / static_cast<float>(backSteps);
            t->set_localPosition(Vector3::Lerp(targetPosition, home, backCurve.Evaluate(progress)));
        }
        t->set_localPosition(home);
    }
}
