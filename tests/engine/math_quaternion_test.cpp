/*
 * Checks quaternion rotations mostly by what they do to points, because a quaternion and its
 * negation stand for the same rotation and components alone can mislead. The cases fix the order
 * in which Euler angles apply, the range they are read back in, and the results for input with no
 * direct answer, such as a zero quaternion or opposite directions.
 */
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Quaternion;
using engine::Vector3;

// The tolerance is a parameter because angles read back in degrees carry more rounding error than
// rotated unit vectors; those checks pass 1e-3.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString();
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString();
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString();
}

// One row of the rotation table: Euler angles in degrees, a point, and where the rotation takes
// it.
struct RotationCase {
    Vector3 euler;
    Vector3 point;
    Vector3 expected;
};

TEST(Quaternion, EulerRotatesPointsAboutEachAxis) {
    // For a turn of 30 about z, (0, 2, 0) goes to x = -2 sin 30 = -1 and y = 2 cos 30 = sqrt(3).
    const RotationCase cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, -90}, {1, 0, 0}, {0, -1, 0}},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 180, 0}, {1, 2, 3}, {-1, 2, -3}},
        {{0, 0, 30}, {0, 2, 0}, {-1, std::sqrt(3.0f), 0}},
        // z applies first, then x, then y: (1,0,0) -> z90 -> (0,1,0) -> x90 -> (0,0,1) -> y90 -> (1,0,0)
        {{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
        // and (0,0,1) stays under z, -> x90 -> (0,-1,0), y leaves it
        {{90, 90, 90}, {0, 0, 1}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.euler.ToString());
        ExpectNear(Quaternion::Euler(c.euler) * c.point, c.expected);
    }
}

TEST(Quaternion, AngleAxisMatchesEulerAndComposes) {
    Quaternion a = Quaternion::AngleAxis(90.0f, Vector3::forward());
    Quaternion b = Quaternion::Euler(0, 0, 90);
    EXPECT_TRUE(a == b);
    // Axis length does not matter.
    EXPECT_TRUE(Quaternion::AngleAxis(45.0f, Vector3(0, 5, 0)) == Quaternion::Euler(0, 45, 0));
    // (q1 * q2) rotates by q2 first.
    Quaternion q1 = Quaternion::Euler(0, 90, 0), q2 = Quaternion::Euler(0, 0, 90);
    ExpectNear((q1 * q2) * Vector3(1, 0, 0), q1 * (q2 * Vector3(1, 0, 0)));
    // The z turn takes x onto y, and the turn about y then leaves it there. In the opposite order
    // the point would end at (0, 0, -1).
    ExpectNear((q1 * q2) * Vector3(1, 0, 0), Vector3(0, 1, 0));
}

TEST(Quaternion, EulerAnglesRoundTripInZeroTo360) {
    const Vector3 angles[] = {{0, 0, 0},   {10, 20, 30}, {-30, 0, 0}, {0, 270, 0},
                              {45, 200, 350}, {89, 10, 5}, {0, 0, 359}};
    for (Vector3 e : angles) {
        SCOPED_TRACE(e.ToString());
        // Angles come back in [0, 360), so an input of -30 cannot return as itself; the rotations
        // are compared, not the numbers.
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Same rotation (the quaternion itself may come back negated).
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(back), Quaternion::Euler(e)), 1e-2f);
    }
    ExpectNear(Quaternion::Euler(-30, 0, 0).eulerAngles(), {330, 0, 0}, 1e-3f);
    ExpectNear(Quaternion::Euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-3f);
    // Gimbal lock still reproduces the rotation.
    Quaternion locked = Quaternion::Euler(90, 30, 20);
    // With x at 90, the y and z turns share an axis, so many angle pairs give the same rotation.
    // Only the effect on a point can be compared.
    ExpectNear(Quaternion::Euler(locked.eulerAngles()) * Vector3(1, 2, 3), locked * Vector3(1, 2, 3), 1e-3f);
}

TEST(Quaternion, ZeroQuaternionActsAsIdentityWithoutNaN) {
    // All four components are zero, so its length is zero and plain normalization would divide by
    // it.
    Quaternion zero;  // an unset field
    ExpectNear(zero * Vector3(1, 2, 3), Vector3(1, 2, 3));
    Quaternion n = zero.normalized();
    EXPECT_FALSE(std::isnan(n.x) || std::isnan(n.w));
    EXPECT_TRUE(n == Quaternion::identity());
    Vector3 e = zero.eulerAngles();
    EXPECT_FALSE(std::isnan(e.x) || std::isnan(e.y) || std::isnan(e.z));
    EXPECT_TRUE(Quaternion::Inverse(zero) == Quaternion::identity());
    EXPECT_EQ(Quaternion::Angle(zero, Quaternion::identity()), 0.0f);
}

TEST(Quaternion, InverseUndoesAndSlerpHalves) {
    Quaternion q = Quaternion::Euler(12, 34, 56);
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, -2, 3)), Vector3(1, -2, 3));
    // Half of a 90 degree turn about y is 45 degrees about the same axis.
    Quaternion half = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    EXPECT_TRUE(half == Quaternion::Euler(0, 45, 0));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // LookRotation faces forward along the direction.
    ExpectNear(Quaternion::LookRotation(Vector3(1, 0, 0)) * Vector3::forward(), Vector3(1, 0, 0));
    ExpectNear(Quaternion::FromToRotation(Vector3::up(), Vector3::right()) * Vector3::up(), Vector3::right());
    // Opposite vectors have a zero cross product, so it gives no axis and a perpendicular one has
    // to be chosen.
    ExpectNear(Quaternion::FromToRotation(Vector3::up(), Vector3::down()) * Vector3::up(), Vector3::down());
}

}  // namespace
