// The cameras' part of a frame: each camera's background and the sprites, text meshes and
// camera canvases it sees (see scene_renderer.h for the order).
#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/scene_renderer.h"

namespace engine {
class Camera;
}

namespace engine::render {

// Draws every enabled camera by depth. Returns the number of cameras drawn.
int DrawCameras(DrawList& list, RenderStats& stats);

// A camera's part of the screen in whole pixels.
PixelRect CameraPixels(const Camera& camera);

}  // namespace engine::render
