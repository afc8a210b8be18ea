// The debug lines of the frame: what Debug::DrawLine recorded. This build has no editor
// view to draw them in, so they are kept for tests and tools to read.
//
//   engine::Debug::DrawLine({0, 0, 0}, {0, 10, 0}, engine::Color::white());
//   for (const engine::DebugLine& line : engine::DebugLines::Current()) ... line.end.y ...
//   engine::DebugLines::Clear();
//
// Contract:
// - A line drawn in frame F (Time::frameCount) is current until F ends; one drawn with a
//   duration stays current while less than that much scaled time has passed since it was
//   drawn, whichever is longer.
// - Current() lists the current lines in the order drawn; lines no longer current are
//   dropped as later lines are drawn or read.
// - Main thread only, like the rest of the scene.
#pragma once

#include "engine/math/color.h"
#include "engine/math/vector3.h"

#include <vector>

namespace engine {

struct DebugLine {
    Vector3 start;
    Vector3 end;
    Color color;
    float duration = 0.0f;
    bool depthTest = true;
    int frame = 0;       // Time::frameCount when drawn
    double drawnAt = 0;  // scaled time when drawn
};

class DebugLines {
public:
    static std::vector<DebugLine> Current();
    static void Clear();
};

}  // namespace engine
