/*
 * Fades one graphic by giving the shared run a painter and an ending that restores reversed
 * colours, then fires the one-shot callback.
 */
#include "ui/tweens/graphic_color_fade.h"

#include <utility>

using engine::Color;
using engine::Color32;

void GraphicColorFade::PlayWithDelay(float delay) {
    StartRun(
        delay, [this](Color c) { target->set_color(c); },
        [this] {
            // The end colour is already painted, so swapping the colours back here does not change
            // what the graphic shows.
            if (reversed) {
                reversed = false;
                std::swap(from, to);
            }
            tweens::Invoke(OnDone);
            OnDone = {};
        });
}

void GraphicColorFade::Reverse() {
    reversed = !reversed;
    std::swap(from, to);
}

void GraphicColorFade::ApplyFromColor() { target->set_color(Color(from)); }

void GraphicColorFade::SetColors(Color32 fromColor, Color32 toColor, float seconds) {
    from = fromColor;
    to = toColor;
    if (seconds != KeepDuration) duration = seconds;
}

void GraphicColorFade::SetTransparent() { target->set_color(Color(1.0f, 1.0f, 1.0f, 0.0f)); }
