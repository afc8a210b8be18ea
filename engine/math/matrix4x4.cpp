/*
 * Builds, combines, inverts and prints 4x4 float matrices. A new matrix is all zeros, so the
 * factories write only the entries that differ from zero. Access by a caller's index goes through
 * the checked operators, which the row and column accessors also use, while the arithmetic uses
 * the unchecked At. Both treat the sixteen fields as one run of floats starting at m00, so the
 * field order in the struct must stay column by column. The determinant and the inverse share one
 * set of 2x2 minors.
 */
#include "engine/math/matrix4x4.h"

#include "engine/runtime/errors.h"

#include <cmath>

namespace engine {

namespace {

// Column-major element access without bounds checks, for the arithmetic below.
float& At(Matrix4x4& m, int row, int column) { return (&m.m00)[column * 4 + row]; }
// Row 1, column 3 gives offset 13, which is m13. Callers must keep both indices within 0..3.
float At(const Matrix4x4& m, int row, int column) { return (&m.m00)[column * 4 + row]; }

}  // namespace

Matrix4x4 Matrix4x4::identity() {
    Matrix4x4 m;
    m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
    return m;
}

float Matrix4x4::operator()(int row, int column) const { return const_cast<Matrix4x4&>(*this)(row, column); }
// Row and column are checked separately because a bad pair can still hit a valid offset: (4, 0)
// would silently address m01.
float& Matrix4x4::operator()(int row, int column) {
    if (row < 0 || row > 3 || column < 0 || column > 3) throw IndexOutOfRangeError("Invalid matrix index!");
    return At(*this, row, column);
}
float Matrix4x4::operator[](int index) const { return const_cast<Matrix4x4&>(*this)[index]; }
// The index counts down the columns, so 12 is m03, the x translation.
float& Matrix4x4::operator[](int index) {
    if (index < 0 || index > 15) throw IndexOutOfRangeError("Invalid matrix index!");
    return (&m00)[index];
}

Vector4 Matrix4x4::GetColumn(int i) const { return {(*this)(0, i), (*this)(1, i), (*this)(2, i), (*this)(3, i)}; }
Vector4 Matrix4x4::GetRow(int i) const { return {(*this)(i, 0), (*this)(i, 1), (*this)(i, 2), (*this)(i, 3)}; }
// A bad column index throws on the first assignment, before anything has been written. SetRow
// behaves likewise.
void Matrix4x4::SetColumn(int i, Vector4 c) {
    (*this)(0, i) = c.x;
    (*this)(1, i) = c.y;
    (*this)(2, i) = c.z;
    (*this)(3, i) = c.w;
}
void Matrix4x4::SetRow(int i, Vector4 r) {
    (*this)(i, 0) = r.x;
    (*this)(i, 1) = r.y;
    (*this)(i, 2) = r.z;
    (*this)(i, 3) = r.w;
}

// The offset sits in the fourth column, so it moves vectors with w 1 and leaves those with w 0
// alone.
Matrix4x4 Matrix4x4::Translate(Vector3 v) {
    Matrix4x4 m = identity();
    m.m03 = v.x;
    m.m13 = v.y;
    m.m23 = v.z;
    return m;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    // Columns are the rotated axes; the zero quaternion gives the identity like its rotation.
    Vector3 x = q * Vector3::right(), y = q * Vector3::up(), z = q * Vector3::forward();
    Matrix4x4 m;
    m.m00 = x.x; m.m10 = x.y; m.m20 = x.z;
    m.m01 = y.x; m.m11 = y.y; m.m21 = y.z;
    m.m02 = z.x; m.m12 = z.y; m.m22 = z.z;
    // The remaining entries stay zero, so this one must be set for points to keep w at 1.
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
    Matrix4x4 m;
    m.m00 = v.x;
    m.m11 = v.y;
    m.m22 = v.z;
    m.m33 = 1.0f;
    return m;
}

// Gives Translate * Rotate * Scale without two full products. With no rotation, scale 2 and
// position (5, 0, 0), the point (1, 0, 0) goes to (7, 0, 0).
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    Matrix4x4 m = Rotate(rotation);
    // Scaling the columns applies scale before rotation; scaling the rows would apply it
    // afterwards. The position is written after this loop and is not scaled.
    for (int r = 0; r < 3; ++r) {
        At(m, r, 0) *= scale.x;
        At(m, r, 1) *= scale.y;
        At(m, r, 2) *= scale.z;
    }
    m.m03 = position.x;
    m.m13 = position.y;
    m.m23 = position.z;
    return m;
}

// Maps each range linearly onto -1..1: left 0 and right 10 give m00 0.2 and m03 -1, so x 0 goes to
// -1 and x 10 to 1. The ends of each range must differ, or the divisions are by zero.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 m;
    m.m00 = 2.0f / (right - left);
    m.m11 = 2.0f / (top - bottom);
    m.m22 = -2.0f / (zFar - zNear);
    m.m03 = -(right + left) / (right - left);
    m.m13 = -(top + bottom) / (top - bottom);
    m.m23 = -(zFar + zNear) / (zFar - zNear);
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Perspective(float fieldOfViewDegrees, float aspect, float zNear, float zFar) {
    // Cotangent of half the vertical angle; 90 degrees gives 1.
    float f = 1.0f / std::tan(fieldOfViewDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 m;
    m.m00 = f / aspect;
    m.m11 = f;
    // With near 1 and far 3 these are -2 and -3. A point at z -1 gets depth -1 with w 1, and one
    // at z -3 gets 3 with w 3, so after the divide they land on -1 and 1.
    m.m22 = -(zFar + zNear) / (zFar - zNear);
    m.m23 = -(2.0f * zFar * zNear) / (zFar - zNear);
    // Makes w equal to -z, so the later divide shrinks distant points. m33 stays zero for the same
    // reason.
    m.m32 = -1.0f;
    return m;
}

// The result is built in its own matrix, so a and b may be the same object or the one being
// assigned to.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += At(a, r, k) * At(b, k, c);
            At(m, r, c) = sum;
        }
    }
    return m;
}

Vector4 operator*(const Matrix4x4& m, Vector4 v) {
    return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
            m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
            m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
            m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p.x, p.y, p.z, 1.0f);
    // A point with w 0 has no finite image, so the undivided coordinates are returned instead of
    // infinities.
    if (r.w == 0.0f) return {r.x, r.y, r.z};
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}

// Matches MultiplyPoint for affine matrices without the divide; for a perspective matrix the
// results differ.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

// Leaves out the fourth column, so translation has no effect. The result keeps any scaling and
// isn't normalised.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 t;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) At(t, c, r) = At(*this, r, c);
    }
    return t;
}

namespace {

// The 2x2 minors of the top two rows (s) and the bottom two rows (c) that both the
// determinant and the inverse are built from.
struct Minors {
    // Numbers 0 to 5 stand for the column pairs 01, 02, 03, 12, 13 and 23, in both sets.
    float s0, s1, s2, s3, s4, s5;
    float c0, c1, c2, c3, c4, c5;
    float det;
};

Minors MinorsOf(const Matrix4x4& m) {
    auto e = [&m](int r, int c) { return At(m, r, c); };
    Minors n;
    n.s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    n.s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    n.s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    n.s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    n.s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    n.s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    n.c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    n.c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    n.c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    n.c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    n.c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    n.c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    // Each top minor is paired with the bottom minor of the two columns it leaves out, hence s0
    // with c5. For Scale(2, 3, 4), s0 is 6 and c5 is 4, so det is 24.
    n.det = n.s0 * n.c5 - n.s1 * n.c4 + n.s2 * n.c3 + n.s3 * n.c2 - n.s4 * n.c1 + n.s5 * n.c0;
    return n;
}

}  // namespace

float Matrix4x4::determinant() const { return MinorsOf(*this).det; }

Matrix4x4 Matrix4x4::inverse() const {
    auto e = [this](int r, int c) { return At(*this, r, c); };
    const Minors n = MinorsOf(*this);
    // The test is for exactly zero, so a nearly singular matrix is still inverted and can give
    // very large entries. Overflow and NaN also end here.
    if (n.det == 0.0f || !std::isfinite(n.det)) return zero();
    const float k = 1.0f / n.det;
    Matrix4x4 r;
    // Each entry is a cofactor of the transposed position divided by the determinant. The first
    // two columns use the bottom minors and the last two the top ones. For Scale(2, 3, 4), this
    // entry is 3 * 4 / 24 = 0.5.
    At(r, 0, 0) = (e(1, 1) * n.c5 - e(1, 2) * n.c4 + e(1, 3) * n.c3) * k;
    At(r, 0, 1) = (-e(0, 1) * n.c5 + e(0, 2) * n.c4 - e(0, 3) * n.c3) * k;
    At(r, 0, 2) = (e(3, 1) * n.s5 - e(3, 2) * n.s4 + e(3, 3) * n.s3) * k;
    At(r, 0, 3) = (-e(2, 1) * n.s5 + e(2, 2) * n.s4 - e(2, 3) * n.s3) * k;
    At(r, 1, 0) = (-e(1, 0) * n.c5 + e(1, 2) * n.c2 - e(1, 3) * n.c1) * k;
    At(r, 1, 1) = (e(0, 0) * n.c5 - e(0, 2) * n.c2 + e(0, 3) * n.c1) * k;
    At(r, 1, 2) = (-e(3, 0) * n.s5 + e(3, 2) * n.s2 - e(3, 3) * n.s1) * k;
    At(r, 1, 3) = (e(2, 0) * n.s5 - e(2, 2) * n.s2 + e(2, 3) * n.s1) * k;
    At(r, 2, 0) = (e(1, 0) * n.c4 - e(1, 1) * n.c2 + e(1, 3) * n.c0) * k;
    At(r, 2, 1) = (-e(0, 0) * n.c4 + e(0, 1) * n.c2 - e(0, 3) * n.c0) * k;
    At(r, 2, 2) = (e(3, 0) * n.s4 - e(3, 1) * n.s2 + e(3, 3) * n.s0) * k;
    At(r, 2, 3) = (-e(2, 0) * n.s4 + e(2, 1) * n.s2 - e(2, 3) * n.s0) * k;
    At(r, 3, 0) = (-e(1, 0) * n.c3 + e(1, 1) * n.c1 - e(1, 2) * n.c0) * k;
    At(r, 3, 1) = (e(0, 0) * n.c3 - e(0, 1) * n.c1 + e(0, 2) * n.c0) * k;
    At(r, 3, 2) = (-e(3, 0) * n.s3 + e(3, 1) * n.s1 - e(3, 2) * n.s0) * k;
    At(r, 3, 3) = (e(2, 0) * n.s3 - e(2, 1) * n.s1 + e(2, 2) * n.s0) * k;
    return r;
}

// Compares exactly, so a product that is off by rounding, such as a matrix times its inverse, may
// not count as identity.
bool Matrix4x4::isIdentity() const { return *this == identity(); }

std::string Matrix4x4::ToString() const {
    std::string out;
    for (int r = 0; r < 4; ++r) {
        Vector4 row = GetRow(r);
        std::string text = row.ToString();
        // Drops the parentheses of the vector text; the identity's first line reads "1.0, 0.0,
        // 0.0, 0.0".
        out += text.substr(1, text.size() - 2) + "\n";
    }
    return out;
}

}  // namespace engine
