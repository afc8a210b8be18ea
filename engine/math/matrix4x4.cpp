#include "engine/math/matrix4x4.h"

#include "engine/runtime/errors.h"

#include <cmath>
#include <cstdio>

namespace engine {
namespace {

float* Elements(Matrix4x4& m) { return &m.m00; }
const float* Elements(const Matrix4x4& m) { return &m.m00; }

void CheckIndex(int row, int column) {
    if (row < 0 || row > 3 || column < 0 || column > 3) throw IndexOutOfRangeError("Invalid matrix index!");
}

}  // namespace

Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
    // The rotation part of a quaternion as a matrix; a zero quaternion gives the identity.
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 m;
    m.m00 = (1.0f - (yy + zz)) * s.x;
    m.m10 = (xy + wz) * s.x;
    m.m20 = (xz - wy) * s.x;
    m.m01 = (xy - wz) * s.y;
    m.m11 = (1.0f - (xx + zz)) * s.y;
    m.m21 = (yz + wx) * s.y;
    m.m02 = (xz + wy) * s.z;
    m.m12 = (yz - wx) * s.z;
    m.m22 = (1.0f - (xx + yy)) * s.z;
    m.m03 = p.x;
    m.m13 = p.y;
    m.m23 = p.z;
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 m = identity();
    m.m00 = 2.0f / (right - left);
    m.m11 = 2.0f / (top - bottom);
    m.m22 = -2.0f / (zFar - zNear);
    m.m03 = -(right + left) / (right - left);
    m.m13 = -(top + bottom) / (top - bottom);
    m.m23 = -(zFar + zNear) / (zFar - zNear);
    return m;
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 m;
    m.m00 = f / aspect;
    m.m11 = f;
    m.m22 = (zFar + zNear) / (zNear - zFar);
    m.m23 = 2.0f * zFar * zNear / (zNear - zFar);
    m.m32 = -1.0f;
    return m;
}

float Matrix4x4::Get(int row, int column) const {
    CheckIndex(row, column);
    return Elements(*this)[row * 4 + column];
}

void Matrix4x4::Set(int row, int column, float value) {
    CheckIndex(row, column);
    Elements(*this)[row * 4 + column] = value;
}

Vector4 Matrix4x4::GetRow(int row) const {
    return {Get(row, 0), Get(row, 1), Get(row, 2), Get(row, 3)};
}

Vector4 Matrix4x4::GetColumn(int column) const {
    return {Get(0, column), Get(1, column), Get(2, column), Get(3, column)};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 t;
    const float* a = Elements(*this);
    float* b = Elements(t);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) b[c * 4 + r] = a[r * 4 + c];
    return t;
}

float Matrix4x4::determinant() const {
    const float* m = Elements(*this);
    auto d3 = [m](int r0, int r1, int r2, int c0, int c1, int c2) {
        auto e = [m](int r, int c) { return m[r * 4 + c]; };
        return e(r0, c0) * (e(r1, c1) * e(r2, c2) - e(r1, c2) * e(r2, c1)) -
               e(r0, c1) * (e(r1, c0) * e(r2, c2) - e(r1, c2) * e(r2, c0)) +
               e(r0, c2) * (e(r1, c0) * e(r2, c1) - e(r1, c1) * e(r2, c0));
    };
    return m[0] * d3(1, 2, 3, 1, 2, 3) - m[1] * d3(1, 2, 3, 0, 2, 3) + m[2] * d3(1, 2, 3, 0, 1, 3) -
           m[3] * d3(1, 2, 3, 0, 1, 2);
}

Matrix4x4 Matrix4x4::inverse() const {
    // Gauss-Jordan elimination with partial pivoting, in double for stability.
    double a[4][8];
    const float* m = Elements(*this);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[r * 4 + c];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (std::fabs(a[pivot][col]) < 1e-12) return zero();
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[col][c], a[pivot][c]);
        double inv = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == col || a[r][col] == 0.0) continue;
            double f = a[r][col];
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    Matrix4x4 out;
    float* o = Elements(out);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) o[r * 4 + c] = static_cast<float>(a[r][c + 4]);
    return out;
}

bool Matrix4x4::isIdentity() const { return *this == identity(); }

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    float x = m00 * p.x + m01 * p.y + m02 * p.z + m03;
    float y = m10 * p.x + m11 * p.y + m12 * p.z + m13;
    float z = m20 * p.x + m21 * p.y + m22 * p.z + m23;
    float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
    if (w == 0.0f) return {x, y, z};
    float inv = 1.0f / w;
    return {x * inv, y * inv, z * inv};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 out;
    const float* x = Elements(a);
    const float* y = Elements(b);
    float* o = Elements(out);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            o[r * 4 + c] = x[r * 4] * y[c] + x[r * 4 + 1] * y[4 + c] + x[r * 4 + 2] * y[8 + c] + x[r * 4 + 3] * y[12 + c];
    return out;
}

Vector4 operator*(const Matrix4x4& m, Vector4 v) {
    return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w, m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
            m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w, m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    const float* x = Elements(a);
    const float* y = Elements(b);
    for (int i = 0; i < 16; ++i)
        if (x[i] != y[i]) return false;
    return true;
}

std::string Matrix4x4::ToString() const {
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "%.5f\t%.5f\t%.5f\t%.5f\n%.5f\t%.5f\t%.5f\t%.5f\n%.5f\t%.5f\t%.5f\t%.5f\n%.5f\t%.5f\t%.5f\t%.5f\n",
                  m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
    return buf;
}

}  // namespace engine
