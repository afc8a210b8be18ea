/*
 * PlayShow and PlayHide each give a stepped run two callbacks, one that blends the target's scale
 * and one that lands on the exact end value. The showing and hiding flags decide which call is
 * accepted, and both directions share one routine handle. The scales they blend between come from
 * Init.
 */
#include "ui/tweens/scale_pop_tween.h"

using engine::Ref;
using engine::Vector3;

void ScalePopTween::OnDisable() {
    // The object's coroutines have stopped with it; nothing is showing or hiding any more.
    showing = false;
    hiding = false;
}

void ScalePopTween::Init() {
    Ref<engine::Transform> t = Target();
    fullScale = t->localScale();
    collapsedScale = Vector3{fullScale.x, 0.0f, fullScale.z};
    t->set_localScale(collapsedScale);
    initialised = true;
}

void ScalePopTween::PlayShow(Callback onDone) {
    if (showing || hiding) return;
    if (!initialised) Init();
    // Set before the start, because a run without steps finishes at once and clears the flag
    // itself.
    showing = true;
    progress = 0.0f;
    Target()->set_localScale(Vector3::zero());
    routine = StartCoroutine(tweens::SteppedRun(
        std::nullopt, tweens::StepCount(showDuration, step), step,
        [this](float t) {
            progress = t;
            // With a full scale of (1, 1, 1), the first of 10 linear steps sets (1, 0.1, 1): after
            // the zero start only y still grows.
            Target()->set_localScale(Vector3::Lerp(collapsedScale, fullScale, showCurve.Evaluate(t)));
        },
        [this, onDone] {
            progress = 1.0f;
            Target()->set_localScale(fullScale);
            // Cleared before the callback, so that onDone can itself start a hide or another show.
            showing = false;
            tweens::Invoke(onDone);
        }));
    if (!routine) showing = false;
}

void ScalePopTween::PlayHide(Callback onDone) {
    if (hiding) return;
    if (showing) {
        StopCoroutine(routine);
        showing = false;
    }
    hiding = true;
    progress = 0.0f;
    // A hide that interrupts a show shrinks from the height reached, without a jump.
    Vector3 start = Target()->localScale();
    routine = StartCoroutine(tweens::SteppedRun(
        std::nullopt, tweens::StepCount(hideDuration, step), step,
        [this, start](float t) {
            progress = t;
            Target()->set_localScale(Vector3::Lerp(start, collapsedScale, hideCurve.Evaluate(t)));
        },
        [this, onDone] {
            progress = 1.0f;
            Target()->set_localScale(collapsedScale);
            hiding = false;
            tweens::Invoke(onDone);
        }));
    if (!routine) hiding = false;
}
