// Sizes around the four edges of a rectangle, in whole units: a layout group's padding, a GUI
// style's border, margin and padding.
#pragma once

#include "engine/math/rect.h"

namespace engine {

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    constexpr RectOffset() = default;
    constexpr RectOffset(int left_, int right_, int top_, int bottom_)
        : left(left_), right(right_), top(top_), bottom(bottom_) {}
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    // The rectangle grown by the offsets, or shrunk by them.
    Rect Add(const Rect& r) const {
        return Rect(r.x - float(left), r.y - float(top), r.width + float(horizontal()), r.height + float(vertical()));
    }
    Rect Remove(const Rect& r) const {
        return Rect(r.x + float(left), r.y + float(top), r.width - float(horizontal()), r.height - float(vertical()));
    }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

}  // namespace engine
