/*
 * Keeps one process-wide generator that each draw goes through, so the same seed and the same
 * order of calls give the same numbers.
 */
#include "engine/random/random.h"

namespace engine {
namespace {

// xorshift128, seeded by a linear congruential spread of the seed.
struct Generator {
    std::uint32_t seed = 1;
    std::uint32_t s[4] = {};

    void Init(std::uint32_t value) {
        seed = value;
        s[0] = value;
        for (int i = 1; i < 4; ++i) s[i] = 1812433253u * (s[i - 1] ^ (s[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
        // An all-zero state maps to itself, so each later draw would be 0.
        if ((s[0] | s[1] | s[2] | s[3]) == 0) s[3] = 1;
    }
    std::uint32_t Next() {
        std::uint32_t t = s[0] ^ (s[0] << 11);
        s[0] = s[1];
        s[1] = s[2];
        s[2] = s[3];
        s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
        return s[3];
    }
};

Generator& G() {
    static Generator g = [] {
        Generator x;
        x.Init(1);
        return x;
    }();
    return g;
}

}  // namespace

void Random::InitState(std::uint32_t seed) { G().Init(seed); }
std::uint32_t Random::seed() { return G().seed; }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widening first keeps the difference from overflowing. For Range(3, 7) the span is 4, and a
    // draw of 10 gives 3 + 2 = 5.
    std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(G().Next() % span));
}

float Random::value() { return static_cast<float>(G().Next() & 0x7FFFFFu) / 8388607.0f; }

float Random::Range(float min, float max) {
    if (max <= min) return min;
    float v = min + (max - min) * value();
    // Rounding can carry the sum just past max.
    return v > max ? max : v;
}

// Points in the corners of the square are drawn again, so the number of draws used varies.
Vector2 Random::insideUnitCircle() {
    for (;;) {
        float x = value() * 2.0f - 1.0f;
        float y = value() * 2.0f - 1.0f;
        if (x * x + y * y <= 1.0f) return {x, y};
    }
}

}  // namespace engine
