// engine::Random: the one random generator of the game, seedable so tests are deterministic.
#pragma once

#include "engine/math/vector2.h"

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::uint32_t seed);
    static std::uint32_t seed();

    // In [min, max); min when max <= min.
    static int Range(int min, int max);
    // In [min, max], both ends included (min when max <= min).
    static float Range(float min, float max);
    // In [0, 1], both ends included.
    static float value();
    // A point inside the circle of radius 1.
    static Vector2 insideUnitCircle();
};

}  // namespace engine
