#include "engine/render/scene_renderer.h"

#include "engine/core/application.h"
#include "engine/render/gui_pass.h"
#include "engine/render/world_pass.h"

namespace engine::render {

void SceneRenderer::Render(FrameBuffer& frame) {
    stats_ = RenderStats{};
    if (frame.width() != Screen::width() || frame.height() != Screen::height())
        frame.Resize(Screen::width(), Screen::height());
    frame.ClearStencil();
    // Where no camera draws the screen stays black.
    frame.Clear(Color::black());
    Rasterizer raster(frame);
    stats_.cameras = DrawCameras(frame, raster, stats_);
    stats_.guiItems = DrawGui(frame, raster);
    stats_.pixels = raster.pixelsTouched();
}

}  // namespace engine::render
