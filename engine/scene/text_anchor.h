// Where text sits in its box (or around its point): nine places, numbered row by row from the
// upper left.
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

// How the lines of a block of text line up with each other.
enum class TextAlignment : int { Left = 0, Center = 1, Right = 2 };

}  // namespace engine
