/*
 * Slides a transform between two stored positions in timed steps. Init sets both positions, while
 * each slide measures its path from the current position, so it can begin midway.
 */
#include "ui/tweens/local_slide_tween.h"

using engine::Vector3;

void LocalSlideTween::OnEnable() {
    if (playOnEnable) SlideToHome();
}

void LocalSlideTween::Init() {
    home = transform()->localPosition();
    offsetPosition = home - offset;
    if (startAtOffset) transform()->set_localPosition(offsetPosition);
}

// Call this while the object stands at home, because its current position becomes the new home.
void LocalSlideTween::SetOffset(float x, float y, float z) {
    offset = Vector3{x, y, z};
    Init();
}

void LocalSlideTween::SlideToHome(Callback onDone) { SlideTo(home, std::move(onDone)); }

void LocalSlideTween::SlideToOffset(Callback onDone) { SlideTo(offsetPosition, std::move(onDone)); }

void LocalSlideTween::SlideTo(Vector3 to, Callback onDone) {
    OnDone = std::move(onDone);
    Vector3 from = transform()->localPosition();
    Vector3 delta = to - from;
    routine = StartCoroutine(tweens::SteppedRun(
        std::nullopt, tweens::StepCount(duration, step), step,
        [this, from, delta](float t) { transform()->set_localPosition(from + delta * curve.Evaluate(t)); },
        [this, from, delta] {
            // Ends at curve(1) rather than at the requested position: a curve finishing at 0.9
            // stops a tenth short.
            transform()->set_localPosition(from + delta * curve.Evaluate(1.0f));
            tweens::Invoke(OnDone);
            OnDone = {};
        }));
}
