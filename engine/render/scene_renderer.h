// Draws a frame of the running scene the way the game's screens were drawn:
//   1. each camera, by depth: its background colour over its part of the screen, then the
//      sprites, text meshes and camera canvases it sees, by sorting layer, then order in
//      layer, then distance (farther first);
//   2. the overlay canvases, root canvases by sorting order, each one's graphics in
//      hierarchy order (parents before children, siblings in order), clipped by the masks
//      above them (canvas_pass.h);
//   3. the immediate-mode GUI's draw list on top.
// Without any camera the frame is black. A camera whose object carries enabled image effects
// (image_effects.h) has its part of the frame drawn first, handed to the effects as a render
// texture, and replaced by what they wrote.
//
// The passes record a DrawList, which is then rasterised in bands of rows on a few threads
// (one for small frames); the result does not depend on the number of threads.
#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/frame_buffer.h"

#include <cstdint>
#include <memory>

namespace engine {
class Camera;
}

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
    // `threads` for rasterising (0: as many as the machine has, up to 8).
    explicit SceneRenderer(int threads = 0);
    ~SceneRenderer();

    // Draws the frame at the screen's size (the frame is resized to it first).
    void Render(FrameBuffer& frame);
    const RenderStats& lastStats() const { return stats_; }
    int threads() const;

private:
    // Rasterises what is recorded so far into the frame and starts a new recording.
    void Flush(FrameBuffer& frame);
    void RunImageEffects(Camera& camera, const PixelRect& area, FrameBuffer& frame);

    RenderStats stats_;
    DrawList list_;
    int threads_;
    std::unique_ptr<BandWorkers> workers_;
};

}  // namespace engine::render
