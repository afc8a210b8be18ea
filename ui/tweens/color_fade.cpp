/*
 * Drives a stepped colour blend and hands each colour to the caller's painter.
 */
#include "ui/tweens/color_fade.h"

using engine::Color;
using engine::Color32;

void ColorFade::StartRun(float delay, std::function<void(Color)> paint, std::function<void()> finish) {
    routine = StartCoroutine(tweens::SteppedRun(
        delay, tweens::StepCount(duration, step), step,
        [this, paint](float t) { paint(Color(Color32::Lerp(from, to, curve.Evaluate(t)))); },
        [this, paint, finish] {
            // Ends exactly on the to colour, even where the curve does not finish at 1.
            paint(Color(to));
            if (finish) finish();
        }));
}
