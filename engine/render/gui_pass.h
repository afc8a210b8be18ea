// The immediate-mode GUI's part of a frame: the draw list of the last repaint pass, back to
// front, on top of everything else. Controls of the built-in skin get a flat look of their
// own (translucent dark panels, light text); a style with a background picture for the
// control's state draws that picture, nine-sliced by the style's border.
#pragma once

#include "engine/render/draw_list.h"

namespace engine {
struct GUIDrawCommand;
}

namespace engine::render {

// Returns the number of controls drawn.
int DrawGui(DrawList& list);
void DrawGuiCommand(const GUIDrawCommand& command, DrawList& list);

}  // namespace engine::render
