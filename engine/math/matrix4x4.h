// A 4x4 matrix of floats for points in 3D: transforms, camera views and projections, and the
// immediate-mode GUI's scaling. Elements are named mRC (row R, column C); a point is a column
// vector, so M * p applies M to p and A * B applies B first.
#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

#include <string>

namespace engine {

struct Matrix4x4 {
    float m00 = 0, m01 = 0, m02 = 0, m03 = 0;
    float m10 = 0, m11 = 0, m12 = 0, m13 = 0;
    float m20 = 0, m21 = 0, m22 = 0, m23 = 0;
    float m30 = 0, m31 = 0, m32 = 0, m33 = 0;

    static Matrix4x4 zero() { return {}; }
    static Matrix4x4 identity() {
        Matrix4x4 m;
        m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
        return m;
    }
    // Translation, then rotation, then scale applied to a point: T * R * S.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Translate(Vector3 v) { return TRS(v, Quaternion::identity(), Vector3::one()); }
    static Matrix4x4 Rotate(Quaternion q) { return TRS(Vector3::zero(), q, Vector3::one()); }
    static Matrix4x4 Scale(Vector3 v) { return TRS(Vector3::zero(), Quaternion::identity(), v); }
    // Projections to clip space with x, y and z in -1..1 (z -1 at the near plane).
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    static Matrix4x4 Perspective(float fieldOfViewDegrees, float aspect, float zNear, float zFar);

    // Element by row and column (0..3); other indices throw IndexOutOfRangeError.
    float Get(int row, int column) const;
    void Set(int row, int column, float value);
    Vector4 GetRow(int row) const;
    Vector4 GetColumn(int column) const;

    Matrix4x4 inverse() const;  // zero when the matrix cannot be inverted
    Matrix4x4 transpose() const;
    float determinant() const;
    bool isIdentity() const;

    // A point with the projective divide; a point ignoring the bottom row; a direction.
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    friend Vector4 operator*(const Matrix4x4& m, Vector4 v);
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
    friend bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

    std::string ToString() const;
};

}  // namespace engine
