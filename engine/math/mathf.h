// Single-precision maths helpers used throughout the game: interpolation, clamping, angles
// and wrapped values. Everything takes and returns float; transcendental functions are
// evaluated in double and rounded once to float so results do not drift by an ulp between
// platforms' float libraries.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159274f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
    static constexpr float Rad2Deg = 1.0f / Deg2Rad;
    // The smallest positive float (a denormal).
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    static float Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
    static float Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
    static float Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
    static float Asin(float f) { return static_cast<float>(std::asin(static_cast<double>(f))); }
    static float Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
    static float Atan(float f) { return static_cast<float>(std::atan(static_cast<double>(f))); }
    // Taking y and x apart keeps their signs, so the result covers the full circle from -PI to PI
    // and x may be zero.
    static float Atan2(float y, float x) {
        return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
    }
    static float Sqrt(float f) { return static_cast<float>(std::sqrt(static_cast<double>(f))); }
    static float Abs(float f) { return std::fabs(f); }
    // The smallest int has no positive counterpart and negating it would overflow, so it comes
    // back unchanged and still negative.
    static int Abs(int v) { return v < 0 ? (v == std::numeric_limits<int>::min() ? v : -v) : v; }
    // A comparison with NaN is false, so b is returned whenever either argument is NaN: Min(NaN,
    // 1) is 1 but Min(1, NaN) is NaN. Max behaves the same way.
    static float Min(float a, float b) { return a < b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    static float Pow(float f, float p) {
        return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
    }
    static float Exp(float p) { return static_cast<float>(std::exp(static_cast<double>(p))); }
    static float Log(float f) { return static_cast<float>(std::log(static_cast<double>(f))); }
    // Change of base, with the quotient formed in double and rounded once: Log(8, 2) is 3.
    static float Log(float f, float base) {
        return static_cast<float>(std::log(static_cast<double>(f)) / std::log(static_cast<double>(base)));
    }
    static float Log10(float f) { return static_cast<float>(std::log10(static_cast<double>(f))); }
    static float Ceil(float f) { return std::ceil(f); }
    static float Floor(float f) { return std::floor(f); }
    // Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
    static float Round(float f) { return std::nearbyint(f); }
    // The ...ToInt conversions clamp to the int range; NaN gives 0.
    static int CeilToInt(float f) { return ToIntClamped(std::ceil(f)); }
    // Rounds down for negative values too, so -0.5 gives -1 where a plain cast would give 0.
    static int FloorToInt(float f) { return ToIntClamped(std::floor(f)); }
    static int RoundToInt(float f) { return ToIntClamped(std::nearbyint(f)); }
    // 1 for zero and positive values, -1 for negative ones.
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    // Expects min <= max. NaN fails both tests and passes through unchanged.
    static float Clamp(float value, float min, float max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    static int Clamp(int value, int min, int max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    // t outside 0..1 stops at the ends: Lerp(10, 20, 1.5) is 20, while LerpUnclamped gives 25.
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Equal ends give 0 instead of a division by zero. A descending range works as well: a 10, b 0
    // and value 2.5 give 0.75.
    static float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    // Takes the shorter way round: from 350 to 10 delta is 20, so t 0.5 gives 360. The result
    // isn't wrapped back below 360.
    static float LerpAngle(float a, float b, float t) {
        float delta = Repeat(b - a, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return a + delta * Clamp01(t);
    }
    // Returning target once it is within maxDelta prevents overshoot. A negative maxDelta moves
    // away from target.
    static float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    // Steps along the shorter arc, so the result may leave 0..360: 358 towards 10 with a step of 5
    // gives 363. Within reach, target is returned exactly as passed.
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) return target;
        return MoveTowards(current, current + delta, maxDelta);
    }
    // The cubic 3t^2 - 2t^3 has zero slope at both ends, so motion starts and stops gently; t 0.25
    // becomes 0.15625.
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    // Critically damped approach of target; velocity carries over between calls.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
        // The floor keeps omega finite when smoothTime is zero or negative.
        smoothTime = Max(0.0001f, smoothTime);
        float omega = 2.0f / smoothTime;
        float x = omega * deltaTime;
        // Approximates e^-x with a polynomial in the denominator; x = 1 gives 1 / 2.715, about
        // 0.368.
        float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        float change = current - target;
        float originalTarget = target;
        float maxChange = maxSpeed * smoothTime;
        // Limiting the distance is what enforces maxSpeed. The working target is then moved to
        // match, which is why the real one was saved first.
        change = Clamp(change, -maxChange, maxChange);
        target = current - change;
        float temp = (currentVelocity + omega * change) * deltaTime;
        currentVelocity = (currentVelocity - omega * temp) * exp;
        float output = target + (change + temp) * exp;
        // Both sides are true when a rise has passed the real target, and both are false when a
        // fall has reached or passed it. Either way the output is pinned to that target.
        if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
            output = originalTarget;
            currentVelocity = (output - originalTarget) / deltaTime;
        }
        return output;
    }
    // The tolerance is a millionth of the larger magnitude, so 1000 and 1000.0005 match but 0 and
    // 1e-7 do not. The Epsilon term keeps it above zero, so that two zeros compare equal under the
    // strict test.
    static bool Approximately(float a, float b) {
        return Abs(b - a) < Max(1E-06f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }
    // t wrapped into [0, length).
    static float Repeat(float t, float length) {
        // Floor, unlike truncation, sends negatives upward: -30 with length 360 gives 330. The
        // clamp absorbs rounding at the edges, where a tiny negative t can come out as length
        // itself.
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    // t bounced back and forth between 0 and length.
    static float PingPong(float t, float length) {
        // One period is twice the length, and the second half is mirrored: with length 3, t 4
        // gives 3 - |4 - 3| = 2.
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    // Shortest signed difference between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        // From 350 to 10 this gives 20; from 10 to 350 it gives 340, which the next step turns
        // into -20.
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }
    // A power of two has a single set bit, which subtracting 1 clears: 8 & 7 is 0. The first test
    // rules out zero and negatives.
    static bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
    static int NextPowerOfTwo(int value) {
        if (value <= 1) return 1;
        // The next power, 2^31, doesn't fit in an int, so larger values get 2^30, which is below
        // the input.
        if (value > (1 << 30)) return 1 << 30;
        // Subtracting 1 first lets exact powers map to themselves. The shifts then fill every bit
        // below the highest: 9 becomes 8, then 15, then 16.
        unsigned v = static_cast<unsigned>(value) - 1u;
        v |= v >> 1; v |= v >> 2; v |= v >> 4; v |= v >> 8; v |= v >> 16;
        return static_cast<int>(v + 1u);
    }
    static int ClosestPowerOfTwo(int value) {
        if (value <= 1) return 1;
        int next = NextPowerOfTwo(value);
        int prev = next == value ? value : next >> 1;
        // Ties go up: 6 lies 2 from both 4 and 8 and gives 8, while 5 gives 4.
        return (next - value) <= (value - prev) ? next : prev;
    }

private:
    // Converting an out-of-range float or NaN to int is undefined behaviour, so those cases are
    // settled before the cast.
    static int ToIntClamped(float f) {
        if (std::isnan(f)) return 0;
        // 2^31 is exact as a float while the largest int is not, hence the comparison with >=
        // against 2^31.
        if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
        if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
        return static_cast<int>(f);
    }
};

}  // namespace engine
