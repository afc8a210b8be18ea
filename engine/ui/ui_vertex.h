// A vertex of UI geometry: graphics build lists of these, four per quad (lower left, upper
// left, upper right, lower right), in their rect's local space.
#pragma once

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace engine {

struct UIVertex {
    Vector3 position;
    Vector3 normal{0.0f, 0.0f, -1.0f};
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
    Vector2 uv1;
    Vector4 tangent{1.0f, 0.0f, 0.0f, -1.0f};

    static UIVertex simpleVert() { return {}; }
};

}  // namespace engine
