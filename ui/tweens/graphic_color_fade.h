// GraphicColorFade: fades a UI graphic's colour (see ColorFade).
//
// OnDone is a field the caller sets before playing: it runs when a run ends and is then
// cleared. Reverse plays the next run backwards; the colours return to their first order when
// that run ends. Two runs at once both write the colour until the earlier ends, and OnDone
// goes to whichever ends first.
#pragma once

#include "engine/ui/graphic.h"
#include "foundation/callbacks.h"
#include "ui/tweens/color_fade.h"

class GraphicColorFade : public ColorFade {
    BW_OBJECT(GraphicColorFade, ColorFade)
public:
    // SetColors leaves the duration as it is when given this.
    static constexpr float KeepDuration = -1.0f;

    engine::Ref<engine::Graphic> target;
    Callback OnDone;
    bool reversed = false;

    GraphicColorFade() = default;
    GraphicColorFade(const GraphicColorFade& other) : ColorFade(other), target(other.target) {}

    void Play() { PlayWithDelay(0.0f); }
    void PlayWithDelay(float delay);
    // The form some callers use: the callback is not used (OnDone is).
    void PlayWithDelay(const Callback& unused, float delay) {
        (void)unused;
        PlayWithDelay(delay);
    }
    // Toggles reversed and swaps from and to.
    void Reverse();
    void ApplyFromColor();
    // Sets both colours, and the duration unless it is KeepDuration.
    void SetColors(engine::Color32 fromColor, engine::Color32 toColor, float seconds = KeepDuration);
    // White, fully transparent.
    void SetTransparent();
};
