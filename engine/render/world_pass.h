// The cameras' part of a frame: each camera's background and the sprites, text meshes and
// camera canvases it sees (see scene_renderer.h for the order).
#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/scene_renderer.h"

#include <functional>

namespace engine {
class Camera;
}

namespace engine::render {

// Draws every enabled camera by depth. Returns the number of cameras drawn. `afterCamera`,
// when set, runs once each camera's drawing is recorded (the image effects' turn).
int DrawCameras(DrawList& list, RenderStats& stats,
                const std::function<void(Camera&, const PixelRect&)>& afterCamera = {});

// A camera's part of the screen in whole pixels.
PixelRect CameraPixels(const Camera& camera);

}  // namespace engine::render
