// Rounding and checked conversions of doubles. Rounding sends halves to the even neighbour
// (the default floating-point rounding mode). The conversions to integers never have
// undefined behaviour: out-of-range values clamp to the type's range and NaN gives 0.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// Whole number, halves to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> -0.
inline double RoundHalfEven(double value) { return std::nearbyint(value); }
inline float RoundHalfEven(float value) { return std::nearbyint(value); }

// Rounded to `digits` decimals (0 to 15, else ArgumentOutOfRangeError), halves to even.
// The value is scaled by 10^digits in double arithmetic, rounded and scaled back: 2.675
// scales to exactly 267.5 and gives 2.68, while 1.005 scales to 100.49999999999999 and gives
// 1. Magnitudes of 1E+16 and more are returned unchanged (no decimals are left to round).
double RoundHalfEven(double value, int digits);

// Truncation toward zero, clamped; NaN gives 0.
inline std::int32_t ClampToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}
inline std::int64_t ClampToInt64(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}
inline std::uint8_t ClampToUInt8(double value) {
    if (std::isnan(value) || value <= 0.0) return 0;
    if (value >= 255.0) return 255;
    return static_cast<std::uint8_t>(value);
}
// An int64 narrowed to int32 with clamping.
inline std::int32_t ClampToInt32(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}
inline std::int32_t ClampToInt32(float value) { return ClampToInt32(static_cast<double>(value)); }

// Rounded half to even, then clamped.
inline std::int32_t RoundToInt32(double value) { return ClampToInt32(std::nearbyint(value)); }
inline std::int64_t RoundToInt64(double value) { return ClampToInt64(std::nearbyint(value)); }
// Rounded down (toward minus infinity) or up, then clamped.
inline std::int32_t FloorToInt32(double value) { return ClampToInt32(std::floor(value)); }
inline std::int32_t CeilToInt32(double value) { return ClampToInt32(std::ceil(value)); }
inline std::int64_t FloorToInt64(double value) { return ClampToInt64(std::floor(value)); }

}  // namespace engine
