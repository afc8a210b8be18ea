/*
 * Fixes the numeric behaviour of the vectors, Mathf, colors and Rect that callers rely on: which
 * functions clamp, which way fractions round, how close counts as equal, and what comes back when
 * a formula would divide by zero or overflow. Expected values are worked out by hand, and exact
 * comparison is used where the result has no rounding error.
 */
#include "engine/math/color.h"
#include "engine/math/mathf.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/runtime/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

using engine::Color;
using engine::Color32;
using engine::Mathf;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// Arithmetic of the float types stays in float.
static_assert(std::is_same_v<decltype(Vector3().x * 2.0f), float>);
// Checked at compile time, so a result widened to double stops the build.
static_assert(std::is_same_v<decltype(Mathf::Lerp(0.0f, 1.0f, 0.5f)), float>);

TEST(Vector3, ArithmeticAndMeasures) {
    Vector3 a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(Vector3::Dot(a, b), 32.0f);
    EXPECT_TRUE(Vector3::Cross(Vector3::right(), Vector3::up()) == Vector3::forward());
    EXPECT_TRUE(a + b == Vector3(5, 7, 9));
    EXPECT_TRUE(b - a == Vector3(3, 3, 3));
    EXPECT_TRUE(a * 2.0f == 2.0f * a);
    EXPECT_EQ(Vector3(3, 4, 0).magnitude(), 5.0f);
    EXPECT_EQ(Vector3(3, 4, 0).sqrMagnitude(), 25.0f);
    EXPECT_FLOAT_EQ(Vector3::Distance(a, b), std::sqrt(27.0f));
    EXPECT_TRUE(Vector3(0, 0, 7).normalized() == Vector3::forward());
    // A vector this short has no dependable direction, so it normalizes to zero instead of to a
    // unit vector.
    EXPECT_TRUE(Vector3(1e-7f, 0, 0).normalized() == Vector3::zero());
    // Lerp clamps, LerpUnclamped does not.
    EXPECT_TRUE(Vector3::Lerp(a, b, 2.0f) == b);
    // Goes on past b: 1 + 2 * (4 - 1) = 7 for x.
    EXPECT_TRUE(Vector3::LerpUnclamped(a, b, 2.0f) == Vector3(7, 8, 9));
    EXPECT_TRUE(Vector3::MoveTowards(Vector3::zero(), Vector3(10, 0, 0), 3.0f) == Vector3(3, 0, 0));
    // Equality tolerates a tiny difference and nothing more.
    EXPECT_TRUE(Vector3(1, 1, 1) == Vector3(1.000001f, 1, 1));
    EXPECT_FALSE(Vector3(1, 1, 1) == Vector3(1.0001f, 1, 1));
    EXPECT_THROW(a[3], engine::IndexOutOfRangeError);
    EXPECT_EQ(a[2], 3.0f);
    EXPECT_EQ(a.ToString(), "(1.0, 2.0, 3.0)");
}

TEST(Vector3, ConvertsToAndFromTwoAndFourComponents) {
    // The conversions are implicit. Widening fills the new component with 0, and narrowing drops
    // the extra ones; w is not divided out.
    Vector3 v = Vector2(1, 2);
    EXPECT_EQ(v.z, 0.0f);
    Vector2 back = Vector3(4, 5, 6);
    EXPECT_TRUE(back == Vector2(4, 5));
    Vector4 w = Vector3(1, 2, 3);
    EXPECT_EQ(w.w, 0.0f);
    Vector3 n = Vector4(1, 2, 3, 4);
    EXPECT_TRUE(n == Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(Vector2::Angle(Vector2::right(), Vector2::up()), 90.0f);
}

TEST(Mathf, InterpolationAndWrapping) {
    EXPECT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_EQ(Mathf::Lerp(0, 10, -1.0f), 0.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 9), 1.0f);
    // An empty range would divide by zero, so the answer is 0 wherever the value lies.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 9), 0.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
    // Repeat stays in the range from 0 up to the length for negative input too: -1 + 3 = 2, where
    // std::fmod would give -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 3.0f), 1.5f);
    // PingPong with length 2 has a period of 4, so 3.5 is on the way back: 4 - 3.5 = 0.5.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.5f, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(1.5f, 2.0f), 1.5f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 4), 4.0f);
    // A full step would reach 13, so it stops at the target.
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 4), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 4), -4.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // Takes the short way round: 10 - 350 = -340, and adding 360 gives 20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
    // Halves go to the even neighbour, so 2.5 rounds down and 3.5 rounds up.
    EXPECT_EQ(Mathf::Round(2.5f), 2.0f);
    EXPECT_EQ(Mathf::Round(3.5f), 4.0f);
    // Zero counts as positive, so Sign does not return 0 here.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Deg2Rad * 180.0f, Mathf::PI);
    EXPECT_FLOAT_EQ(Mathf::Log10(1000.0f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::Pow(2.0f, 10.0f), 1024.0f);
}

TEST(Mathf, ToIntConversionsClampInsteadOfOverflowing) {
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    // Casting a float that does not fit in an int is undefined in C++, so the conversion has to
    // clamp first; NaN, below, becomes 0.
    EXPECT_EQ(Mathf::CeilToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Color, ConversionsLerpAndEquality) {
    Color32 c32(159, 137, 198, 255);
    Color c = c32;
    EXPECT_FLOAT_EQ(c.r, 159.0f / 255.0f);
    // The round trip must restore the same bytes although the way back truncates: a product
    // landing just under 159 would come out as 158.
    Color32 back = c;
    EXPECT_EQ(back, c32);
    // Out-of-range channels clamp before the byte conversion; fractions truncate.
    EXPECT_EQ(Color32(Color(2.0f, -1.0f, 0.999f, 0.5f)), Color32(255, 0, 254, 127));
    EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 2.0f) == Color::white());
    EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 0.5f) == Color(0.5f, 0.5f, 0.5f, 1.0f));
    // Color32.Lerp truncates each channel and clamps t.
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 100, 3, 10), 0.5f), Color32(127, 50, 1, 5));
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 100, 3, 10), 1.02f), Color32(255, 100, 3, 10));
    // Red falls from 200 by a quarter of 100 to 175; green reaches 12.5 and is cut to 12.
    EXPECT_EQ(Color32::Lerp(Color32(200, 10, 0, 0), Color32(100, 20, 0, 0), 0.25f), Color32(175, 12, 0, 0));
    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f, 1.0f) == Color(0.5000001f, 0.5f, 0.5f, 1.0f));
    EXPECT_FALSE(Color(0.5f, 0.5f, 0.5f, 1.0f) == Color(0.51f, 0.5f, 0.5f, 1.0f));
    // Scaling does not clamp and includes alpha, so channels may exceed 1.
    EXPECT_TRUE(Color(1, 0.5f, 0.25f, 1) * 2.0f == Color(2, 1, 0.5f, 2));
    float h, s, v;
    Color::RGBToHSV(Color(0, 1, 1, 1), h, s, v);
    // Hue runs from 0 to 1 around the color circle; cyan is halfway, at 180 of 360 degrees.
    EXPECT_FLOAT_EQ(h, 0.5f);
    EXPECT_TRUE(Color::HSVToRGB(h, s, v) == Color::cyan());
}

TEST(Rect, EdgesAndContainment) {
    Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.xMax(), 40.0f);
    EXPECT_EQ(r.yMax(), 60.0f);
    EXPECT_TRUE(r.center() == Vector2(25, 40));
    // The minimum edges belong to the rect and the maximum edges do not: x = 10 is inside, x = 40
    // is outside.
    EXPECT_TRUE(r.Contains(Vector2(10, 20)));
    EXPECT_FALSE(r.Contains(Vector2(40, 30)));
    // Starts one unit inside the far corner (40, 60). The next rect only shares the edge x = 40,
    // which is not an overlap.
    EXPECT_TRUE(r.Overlaps(Rect(39, 59, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(40, 20, 5, 5)));
    // Moving the left edge keeps the right one in place, so the width grows from 30 to 40.
    r.set_xMin(0);
    EXPECT_EQ(r.width, 40.0f);
    EXPECT_EQ(r.xMax(), 40.0f);
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
}

}  // namespace
