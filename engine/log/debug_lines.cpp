/*
 * Keeps recorded lines in one process-wide list in drawing order and prunes it on each draw or
 * read, so expiry needs no per-frame call.
 */
#include "engine/log/debug_lines.h"

#include "engine/log/log.h"
#include "engine/time/time.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<DebugLine>& Lines() {
    static std::vector<DebugLine> lines;
    return lines;
}

bool IsCurrent(const DebugLine& line, int frame, double now) {
    // The frame test is what keeps a zero-duration line alive. Drawn at 10.0 with duration 0.5, a
    // line lasts while now is below 10.5.
    return line.frame == frame || now < line.drawnAt + line.duration;
}

void DropOld() {
    const int frame = Time::frameCount();
    const double now = detail::TimeControl::timeExact();
    std::erase_if(Lines(), [&](const DebugLine& line) { return !IsCurrent(line, frame, now); });
}

}  // namespace

void Debug::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration, bool depthTest) {
    DropOld();
    Lines().push_back({start, end, color, duration, depthTest, Time::frameCount(), detail::TimeControl::timeExact()});
}

std::vector<DebugLine> DebugLines::Current() {
    DropOld();
    return Lines();
}

void DebugLines::Clear() { Lines().clear(); }

}  // namespace engine
