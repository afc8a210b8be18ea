/*
 * Fades a list of graphics by sending each blended colour to the whole list, so they change
 * together.
 */
#include "ui/tweens/graphic_group_fade.h"

using engine::Color;
using engine::Color32;

void GraphicGroupFade::OnEnable() {
    if (playOnEnable) PlayWithDelay(0.0f);
}

void GraphicGroupFade::PlayWithDelay(float delay) {
    StartRun(delay, [this](Color c) { SetAll(c); }, [this] { tweens::Invoke(OnDone); });
}

void GraphicGroupFade::ApplyFromColor() { SetAll(Color(from)); }

void GraphicGroupFade::SetTransparent() { SetAll(Color(1.0f, 1.0f, 1.0f, 0.0f)); }

void GraphicGroupFade::SetColors(Color32 fromColor, Color32 toColor, float seconds) {
    from = fromColor;
    to = toColor;
    // There is no keep value here as in GraphicColorFade: seconds is stored as given, even when
    // negative.
    duration = seconds;
}

void GraphicGroupFade::SetAll(Color color) {
    for (const engine::Ref<engine::Graphic>& g : graphics) g->set_color(color);
}
