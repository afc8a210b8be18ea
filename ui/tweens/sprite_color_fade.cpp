/*
 * Passes StartRun a setter that writes each colour it receives to the target; the other methods
 * prepare the colours.
 */
#include "ui/tweens/sprite_color_fade.h"

using engine::Color;
using engine::Color32;

void SpriteColorFade::PlayWithDelay(float delay) {
    StartRun(delay, [this](Color c) { target->set_color(c); });
}

void SpriteColorFade::ApplyFromColor() { target->set_color(Color(from)); }

void SpriteColorFade::SetColors(Color32 fromColor, Color32 toColor, float seconds) {
    from = fromColor;
    to = toColor;
    duration = seconds;
}
