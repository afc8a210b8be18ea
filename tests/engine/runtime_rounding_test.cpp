/*
 * Checks rounding to the even neighbour and the conversions from double to integer types that
 * clamp instead of overflowing. The tables sit on the edges where a plain cast or a naive
 * comparison goes wrong: exact halves, the limits of int32 and int64, infinities and NaN.
 */
#include "engine/runtime/errors.h"
#include "engine/runtime/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace engine;

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double value;
        int digits;
        double expected;
    };
    // The value is scaled, rounded and scaled back: 0.125 at two digits is 12.5, goes to the even
    // 12 and gives 0.12. 1.005 becomes 100.49999999999999, which is below the half, so the result
    // is 1.0, unlike FormatFixed, which gives 1.01. 1e17 is too large to have a fraction and comes
    // back unchanged.
    const Case cases[] = {
        {0.5, 0, 0.0},     {1.5, 0, 2.0},       {2.5, 0, 2.0},      {-0.5, 0, -0.0},
        {-1.5, 0, -2.0},   {3.5, 0, 4.0},       {1.005, 2, 1.0},
        // 2.675 scaled by 100 is exactly 267.5 in doubles, an odd 267 and a half: up to 268.
        {2.675, 2, 2.68},  {2.665, 2, 2.66},
        {0.125, 2, 0.12},  {0.375, 2, 0.38},    {1.23456, 3, 1.235}, {123.456, 15, 123.456},
        {1e17 + 0.0, 2, 1e17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RoundHalfEven(c.value, c.digits), c.expected);
        if (c.digits == 0) {
            EXPECT_EQ(RoundHalfEven(c.value), c.expected);
        }
    }
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the table cannot see a lost sign; signbit can.
    EXPECT_TRUE(std::signbit(RoundHalfEven(-0.5)));
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""), 2)));
    // The digit count may run from 0 to 15, and these two calls step just outside either end.
    EXPECT_THROW(RoundHalfEven(1.0, -1), ArgumentOutOfRangeError);
    EXPECT_THROW(RoundHalfEven(1.0, 16), ArgumentOutOfRangeError);
    EXPECT_EQ(RoundHalfEven(2.5f), 2.0f);
}

TEST(Rounding, CheckedConversionsClampAtTheEdges) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr auto i32max = std::numeric_limits<std::int32_t>::max();
    constexpr auto i32min = std::numeric_limits<std::int32_t>::min();
    constexpr auto i64max = std::numeric_limits<std::int64_t>::max();
    constexpr auto i64min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        double value;
        std::int32_t as32;
        std::int64_t as64;
    };
    // The conversions cut toward zero, then clamp; NaN gives 0. The largest int64 is not
    // representable as a double and becomes 2^63, one past the limit, so testing for greater than
    // the maximum would miss it and the cast would be undefined.
    const Case cases[] = {
        {0.0, 0, 0},
        {1.9, 1, 1},
        {-1.9, -1, -1},
        {2147483647.0, i32max, 2147483647LL},
        {2147483647.9, i32max, 2147483647LL},
        {2147483648.0, i32max, 2147483648LL},
        {-2147483648.0, i32min, -2147483648LL},
        {-2147483649.5, i32min, -2147483649LL},
        {1e300, i32max, i64max},
        {-1e300, i32min, i64min},
        {9223372036854775807.0, i32max, i64max},  // 2^63 as a double
        {inf, i32max, i64max},
        {-inf, i32min, i64min},
        {std::nan(""), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ClampToInt32(c.value), c.as32);
        EXPECT_EQ(ClampToInt64(c.value), c.as64);
    }
    EXPECT_EQ(ClampToInt32(std::int64_t{1} << 40), i32max);
    EXPECT_EQ(ClampToInt32(-(std::int64_t{1} << 40)), i32min);
    // The half goes to the even 2 before the conversion, and the next line shows that clamping
    // still applies after rounding.
    EXPECT_EQ(RoundToInt32(2.5), 2);
    EXPECT_EQ(RoundToInt32(1e12), i32max);
    // Floor goes down, where cutting toward zero would give 0.
    EXPECT_EQ(FloorToInt32(-0.5), -1);
    EXPECT_EQ(ClampToUInt8(300.0), 255);
    EXPECT_EQ(ClampToUInt8(-3.0), 0);
}

}  // namespace
