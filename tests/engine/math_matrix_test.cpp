/*
 * Checks matrices and bounds by comparing separate ways to the same result and by points whose
 * images are known. Transforms are checked against quaternion arithmetic, and projections at the
 * corners or centre of their near and far planes.
 */
#include "engine/math/bounds.h"
#include "engine/math/matrix4x4.h"
#include "engine/runtime/errors.h"

#include <gtest/gtest.h>

namespace {

using engine::Bounds;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;

// Allows 1e-4 per component, since rotation and inversion leave rounding error.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << a.ToString();
    EXPECT_NEAR(a.y, b.y, 1e-4f) << a.ToString();
    EXPECT_NEAR(a.z, b.z, 1e-4f) << a.ToString();
}

TEST(Matrix4x4, TrsMatchesScaleRotateTranslateAndInverts) {
    Vector3 t(1, 2, 3), s(2, 3, 4);
    Quaternion r = Quaternion::Euler(10, 20, 30);
    Matrix4x4 m = Matrix4x4::TRS(t, r, s);
    Vector3 p(0.5f, -1, 2);
    ExpectNear(m.MultiplyPoint3x4(p), t + r * Vector3::Scale(s, p));
    ExpectNear(m.MultiplyPoint(p), m.MultiplyPoint3x4(p));
    // Directions are scaled and rotated but not translated.
    ExpectNear(m.MultiplyVector(p), r * Vector3::Scale(s, p));
    ExpectNear((Matrix4x4::Translate(t) * Matrix4x4::Rotate(r) * Matrix4x4::Scale(s)).MultiplyPoint(p), m.MultiplyPoint(p));
    ExpectNear(m.inverse().MultiplyPoint(m.MultiplyPoint(p)), p);
    // The determinant is the product of the scales, 2 * 3 * 4; rotation and translation do not
    // change it.
    EXPECT_NEAR(m.determinant(), 24.0f, 1e-3f);
    EXPECT_TRUE((m * m.inverse()).GetRow(0) == Vector4(1, 0, 0, 0));
    // A zero scale cannot be undone, so the inverse is the zero matrix.
    EXPECT_EQ(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse(), Matrix4x4::zero());
    EXPECT_TRUE(Matrix4x4::identity().isIdentity());
    EXPECT_EQ(m.transpose()(0, 3), m(3, 0));
    EXPECT_THROW(m(4, 0), engine::IndexOutOfRangeError);
    EXPECT_TRUE(Matrix4x4::Rotate(Quaternion()).isIdentity());
}

TEST(Matrix4x4, ProjectionsMapTheViewVolumeToClipSpace) {
    Matrix4x4 ortho = Matrix4x4::Ortho(-4, 4, -3, 3, 0.1f, 100);
    // The view looks down negative z: the near plane maps to -1 and the far plane to 1.
    ExpectNear(ortho.MultiplyPoint(Vector3(4, 3, -0.1f)), Vector3(1, 1, -1));
    ExpectNear(ortho.MultiplyPoint(Vector3(-4, -3, -100)), Vector3(-1, -1, 1));
    Matrix4x4 persp = Matrix4x4::Perspective(90, 1, 1, 10);
    // At 90 degrees the half height equals the distance, so (1, 1, -1) is a near corner.
    ExpectNear(persp.MultiplyPoint(Vector3(1, 1, -1)), Vector3(1, 1, -1));
    ExpectNear(persp.MultiplyPoint(Vector3(0, 0, -10)), Vector3(0, 0, 1));
}

TEST(Bounds, ContainsEncapsulatesAndIntersects) {
    Bounds b(Vector3(0, 0, 0), Vector3(2, 4, 6));
    // The second argument is the full size, so the box reaches half of it each way.
    EXPECT_TRUE(b.min() == Vector3(-1, -2, -3));
    EXPECT_TRUE(b.Contains(Vector3(1, 2, 3)));
    EXPECT_FALSE(b.Contains(Vector3(1.01f, 0, 0)));
    b.Encapsulate(Vector3(5, 0, 0));
    EXPECT_TRUE(b.max() == Vector3(5, 2, 3));
    // This box starts at x = 5, so touching faces count as intersecting; the next starts at 6 and
    // misses.
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(6, 0, 0), Vector3(2, 2, 2))));
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(7, 0, 0), Vector3(2, 2, 2))));
    EXPECT_FLOAT_EQ(b.SqrDistance(Vector3(8, 0, 0)), 9.0f);
}

}  // namespace
