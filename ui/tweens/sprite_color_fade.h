// SpriteColorFade: fades a sprite renderer's colour (see ColorFade).
#pragma once

#include "engine/scene/renderer.h"
#include "ui/tweens/color_fade.h"

// The colours, the duration and the run itself are inherited; this class adds the renderer that
// receives the colour.
class SpriteColorFade : public ColorFade {
    BW_OBJECT(SpriteColorFade, ColorFade)
public:
    // Must be set before Play, PlayWithDelay or ApplyFromColor, which write the colour through it.
    engine::Ref<engine::SpriteRenderer> target;

    SpriteColorFade() = default;
    SpriteColorFade(const SpriteColorFade& other) : ColorFade(other), target(other.target) {}

    void Play() { PlayWithDelay(0.0f); }
    void PlayWithDelay(float delay);
    void ApplyFromColor();
    void SetColors(engine::Color32 fromColor, engine::Color32 toColor, float seconds);
};
