// SpotlightDimmer: the rhythm step's overlay. It draws its colour over the whole of its root
// canvas except its own rect, which stays clear: what the step points at shows as it is, the
// rest of the screen dimmed behind it.
//
//   auto dimmer = go->AddComponent<SpotlightDimmer>();   // on the target rect's object
//   dimmer->set_color({0, 0, 0, 0.55f});                 // a colour fade drives it like an image
//
// The four bands around the window reach the root canvas's edges, taken afresh whenever the
// vertices are built (a changed rect or screen size rebuilds them), and go no further; a
// window that reaches past the canvas leaves no band on that side, and one wholly off it
// leaves the whole canvas covered. It takes no presses (it is made no raycast target):
// what lies under it, dimmed or not, still takes them.
#pragma once

#include "engine/ui/graphic.h"

class SpotlightDimmer : public engine::MaskableGraphic {
    BW_OBJECT(SpotlightDimmer, engine::MaskableGraphic)
public:
    SpotlightDimmer() { raycastTarget_ = false; }
    SpotlightDimmer(const SpotlightDimmer&) = default;

protected:
    void OnFillVBO(std::vector<engine::UIVertex>& vbo) override;

private:
    // The root canvas's rect in this rect's own space (its own rect when it has no canvas).
    engine::Rect CanvasRectHere() const;
};
