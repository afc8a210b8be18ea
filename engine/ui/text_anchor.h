// Where content sits in its rect: rows upper, middle, lower; columns left, centre, right.
#pragma once

namespace engine {

enum class TextAnchor : int {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// 0, 0.5 or 1 across (left to right) and down (upper to lower).
inline float AnchorColumnFraction(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
inline float AnchorRowFraction(TextAnchor a) { return float(int(a) / 3) * 0.5f; }

}  // namespace engine
