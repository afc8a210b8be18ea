#include "ui/tweens/sprite_color_fade.h"

using engine::Color;
using engine::Color32;

void SpriteColorFade::PlayWithDelay(float delay) {
    routine = StartCoroutine(tweens::SteppedRun(
        delay, tweens::StepCount(duration, step), step,
        [this](float t) { target->set_color(Color(Color32::Lerp(from, to, curve.Evaluate(t)))); },
        [this] { target->set_color(Color(to)); }));
}

void SpriteColorFade::ApplyFromColor() { target->set_color(Color(from)); }

void SpriteColorFade::SetColors(Color32 fromColor, Color32 toColor, float seconds) {
    from = fromColor;
    to = toColor;
    duration = seconds;
}
