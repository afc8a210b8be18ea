// The immediate-mode GUI's part of a frame: the draw list of the last repaint pass, back to
// front, on top of everything else. Controls of the built-in skin get a flat look of their
// own (translucent dark panels, light text); a style with a background picture for the
// control's state draws that picture, nine-sliced by the style's border.
#pragma once

#include "engine/render/frame_buffer.h"
#include "engine/render/rasterizer.h"

namespace engine {
struct GUIDrawCommand;
}

namespace engine::render {

// Returns the number of controls drawn.
int DrawGui(FrameBuffer& frame, Rasterizer& raster);
void DrawGuiCommand(const GUIDrawCommand& command, FrameBuffer& frame, Rasterizer& raster);

}  // namespace engine::render
