// The canvases' part of a frame: root canvases by sorting order (a nested canvas that
// overrides sorting takes its own place among them), each one's graphics in hierarchy order,
// parents before children and siblings in order. Canvases draw in screen pixels: an overlay
// canvas's world space is the screen.
//
// Masks clip what lies below them: a Mask to the shape its graphic draws (through the frame's
// stencil, nested masks within each other), a RectMask2D to its rect. A graphic that is not
// maskable ignores both.
#pragma once

#include "engine/render/draw_list.h"

namespace engine::render {

// Returns the number of graphics drawn.
int DrawCanvases(DrawList& list);

}  // namespace engine::render
