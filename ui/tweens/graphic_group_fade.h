// GraphicGroupFade: fades the colour of a list of UI graphics together (see ColorFade). OnDone
// runs at the end of every run and stays set.
#pragma once

#include "engine/ui/graphic.h"
#include "foundation/callbacks.h"
#include "ui/tweens/color_fade.h"

#include <vector>

class GraphicGroupFade : public ColorFade {
    BW_OBJECT(GraphicGroupFade, ColorFade)
public:
    std::vector<engine::Ref<engine::Graphic>> graphics;
    // Play (with no delay) whenever the object is enabled.
    bool playOnEnable = false;
    Callback OnDone;

    GraphicGroupFade() = default;
    GraphicGroupFade(const GraphicGroupFade& other)
        : ColorFade(other), graphics(other.graphics), playOnEnable(other.playOnEnable) {}

    void OnEnable() override;

    void PlayWithDelay(float delay);
    void ApplyFromColor();
    void SetTransparent();
    void SetColors(engine::Color32 fromColor, engine::Color32 toColor, float seconds);

private:
    void SetAll(engine::Color color);
};
