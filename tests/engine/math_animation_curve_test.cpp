/*
 * Checks AnimationCurve against values worked out by hand: the presets, times outside the keys in
 * each wrap mode, and editing of the key list. Keys stay sorted by time with no two at the same
 * time, and a value between two keys follows from their values and facing tangents.
 */
#include "engine/math/animation_curve.h"
#include "engine/runtime/errors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::AnimationCurve;
using engine::Keyframe;
using engine::WrapMode;

TEST(AnimationCurve, LinearAndEaseInOutPresets) {
    AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(1.0f), 2.0f);
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);  // 3t^2 - 2t^3
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
    // Equal start and end times cannot give two keys, so one remains.
    EXPECT_EQ(AnimationCurve::Linear(1, 5, 1, 9).length(), 1);
    // An empty curve evaluates to 0, and a single key gives its value at any time.
    EXPECT_EQ(AnimationCurve().Evaluate(3), 0.0f);
    EXPECT_EQ(AnimationCurve({Keyframe(2, 7)}).Evaluate(-10), 7.0f);
}

TEST(AnimationCurve, EvaluatesPastBothEndsInEachWrapMode) {
    // 0 at t=1, 2 at t=3 (a straight line of slope 1).
    struct Case {
        WrapMode mode;
        float time;
        float expected;
    };
    // The value is time minus 1 over a span of 2. Loop at 3.5 is 2.5 past the start, which wraps
    // to 0.5; PingPong runs back from the end instead, giving 4 - 2.5 = 1.5.
    const Case cases[] = {
        {WrapMode::Clamp, -5.0f, 0.0f},        {WrapMode::Clamp, 10.0f, 2.0f},
        {WrapMode::ClampForever, 0.0f, 0.0f},  {WrapMode::Default, 4.0f, 2.0f},
        {WrapMode::Once, 3.5f, 2.0f},          {WrapMode::Loop, 3.5f, 0.5f},
        {WrapMode::Loop, 0.5f, 1.5f},          {WrapMode::Loop, -2.0f, 1.0f},
        {WrapMode::PingPong, 3.5f, 1.5f},      {WrapMode::PingPong, 5.5f, 0.5f},
        {WrapMode::PingPong, 0.5f, 0.5f},      {WrapMode::PingPong, -1.5f, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " at " + std::to_string(c.time));
        AnimationCurve curve = AnimationCurve::Linear(1, 0, 3, 2);
        curve.set_preWrapMode(c.mode);
        curve.set_postWrapMode(c.mode);
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f);
    }
}

TEST(AnimationCurve, KeysAreSortedCopiedAndEdited) {
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(1, 10), 0);
    EXPECT_EQ(curve.AddKey(0, 0), 0);
    EXPECT_EQ(curve.AddKey(0.5f, 7), 1);
    // A time already taken is refused with -1 and the old key stays.
    EXPECT_EQ(curve.AddKey(0.5f, 8), -1);
    auto keys = curve.keys();
    keys[0].value = 99;  // a copy
    EXPECT_EQ(curve[0].value, 0.0f);
    EXPECT_THROW(curve[3], engine::IndexOutOfRangeError);
    // Moving the first key past 0.5 and 1 sorts it to the end; the result is its new index.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(2, 5)), 2);
    EXPECT_EQ(curve[2].time, 2.0f);
    curve.RemoveKey(0);
    EXPECT_EQ(curve.length(), 2);
    EXPECT_THROW(curve.RemoveKey(2), engine::IndexOutOfRangeError);
    // Tangents shape the segment; an infinite one makes a step.
    AnimationCurve steep({Keyframe(0, 0, 0, 4), Keyframe(1, 0, -4, 0)});
    EXPECT_FLOAT_EQ(steep.Evaluate(0.5f), 1.0f);  // 0.125 * 4 + (-0.125) * (-4)
    AnimationCurve step({Keyframe(0, 1, 0, INFINITY), Keyframe(1, 5)});
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
    // A NaN time yields 0 instead of spreading NaN.
    EXPECT_EQ(AnimationCurve::Linear(0, 0, 1, 1).Evaluate(NAN), 0.0f);
}

}  // namespace
