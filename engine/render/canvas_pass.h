// The canvases' part of a frame. A canvas's graphics draw in hierarchy order, parents before
// children and siblings in order.
//
//   - Overlay canvases (and screen-space camera canvases without a camera) draw after every
//     camera, root canvases by sorting order; a nested canvas that overrides sorting takes
//     its own place among them. Their world space is the screen.
//   - A screen-space camera canvas draws through its camera, a world-space canvas through
//     every camera whose culling mask has its layer: among that camera's sprites, by sorting
//     layer, order and distance (see world_pass.h).
//
// Masks clip what lies below them: a Mask to the shape its graphic draws (through the frame's
// stencil, nested masks within each other), a RectMask2D to its rect on the screen. A graphic
// that is not maskable ignores both.
#pragma once

#include "engine/render/draw_list.h"

#include <vector>

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace engine::render {

// Returns the number of graphics drawn.
int DrawOverlayCanvases(DrawList& list);

// Root canvases that cameras draw.
std::vector<Canvas*> CameraCanvases();
bool CameraDraws(const Camera& camera, const Canvas& canvas);
// Draws the canvas through the camera into `area`; returns the graphics drawn.
int DrawCanvasThrough(const Canvas& canvas, const Camera& camera, const PixelRect& area, DrawList& list);

}  // namespace engine::render
