// Draws a frame of the running scene the way the game's screens were drawn:
//   1. each camera, by depth: its background colour over its part of the screen, then the
//      sprites and text meshes it sees, by sorting layer, then order in layer, then distance;
//   2. the canvases, root canvases by sorting order, each one's graphics in hierarchy order
//      (parents before children, siblings in order), clipped by the masks above them;
//   3. the immediate-mode GUI's draw list on top.
// Without any camera the frame is black.
#pragma once

#include "engine/render/frame_buffer.h"
#include "engine/render/rasterizer.h"

#include <cstdint>

namespace engine::render {

struct RenderStats {
    int cameras = 0;
    int sprites = 0;
    int graphics = 0;
    int guiItems = 0;
    std::uint64_t pixels = 0;
};

class SceneRenderer {
public:
    // Draws the frame at the screen's size (the frame is resized to it first).
    void Render(FrameBuffer& frame);
    const RenderStats& lastStats() const { return stats_; }

private:
    RenderStats stats_;
};

}  // namespace engine::render
