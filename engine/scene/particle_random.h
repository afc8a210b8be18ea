// The particles' own random numbers (xorshift), seeded per system in creation order.
#pragma once

#include "engine/math/mathf.h"
#include "engine/math/vector3.h"

#include <cmath>
#include <cstdint>

namespace engine::detail {

// The counter is shared by the whole program, so a system's seed depends on how many seeds were
// drawn before it.
inline std::uint32_t NextParticleSeed() {
    static std::uint32_t counter = 0x9E3779B9u;
    counter += 0x6D2B79F5u;
    std::uint32_t s = counter;
    return s ? s : 1u;
}

inline std::uint32_t XorShift(std::uint32_t& state) {
    std::uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Zero maps to itself under xorshift, so a zero state would repeat forever.
    state = x ? x : 1u;
    return state;
}

// In [0, 1).
inline float Unit(std::uint32_t& state) { return static_cast<float>(XorShift(state) >> 8) * (1.0f / 16777216.0f); }

inline Vector3 UnitSphere(std::uint32_t& state) {
    // Equal bands of z cover equal areas of a sphere, so an even z and an even angle spread
    // directions evenly.
    float z = Unit(state) * 2.0f - 1.0f;
    float a = Unit(state) * Mathf::PI * 2.0f;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

}  // namespace engine::detail
