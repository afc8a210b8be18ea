// A 3D vector of floats: positions, scales, directions and Euler angles of transforms.
#pragma once

#include "engine/math/mathf.h"
#include "engine/math/vector2.h"

#include <string>

namespace engine {

// Holds three floats by value, with componentwise arithmetic and the geometric operations built on
// dot products and lengths. The static Normalize does the work for both normalized() and the
// in-place Normalize(), and ProjectOnPlane is what Project leaves over. Static functions return
// new vectors, while Set, the member Scale and Normalize() change the object. Conversion to and
// from Vector2 is implicit, so a value can lose its z without a cast at the call.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // A 2D vector widens with z = 0 and a 3D one narrows by dropping z, both implicitly.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
    // (1, 2, 3) sent through Vector2 and back returns as (1, 2, 0). As both directions are
    // implicit, an expression such as Vector3 + Vector2 fits the operators of both types equally
    // well and does not compile until one side is converted explicitly.
    constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    // Component by index (0 x, 1 y, 2 z); other indices throw IndexOutOfRangeError.
    float operator[](int index) const;
    float& operator[](int index);
    void Set(float newX, float newY, float newZ) { x = newX; y = newY; z = newZ; }

    // Cheaper than magnitude() when lengths are only compared, but the limit must then be squared
    // too.
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return Mathf::Sqrt(x * x + y * y + z * z); }
    // Unit vector in the same direction, or zero for a vector too short to normalise.
    Vector3 normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }

    static Vector3 Normalize(Vector3 v) {
        float m = v.magnitude();
        // The threshold keeps tiny lengths, whose direction is mostly rounding noise, and zero
        // itself out of the division.
        return m > 1E-05f ? v / m : zero();
    }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b) {
        // The order of the arguments sets the sign: Cross(right, up) is (0, 0, 1), which is
        // forward, and swapping them gives back. Parallel vectors give zero.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static float Magnitude(Vector3 v) { return v.magnitude(); }
    static float SqrMagnitude(Vector3 v) { return v.sqrMagnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
        Vector3 d = target - current;
        float m = d.magnitude();
        // A step that would reach or pass the target lands exactly on it, so repeated calls end in
        // an exact match. The zero test protects the division below when maxDistanceDelta is
        // negative, which otherwise moves away from the target.
        if (m <= maxDistanceDelta || m == 0.0f) return target;
        return current + d / m * maxDistanceDelta;
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Changes this vector in place, unlike the static two-argument overload, which leaves both
    // inputs alone.
    void Scale(Vector3 b) { x *= b.x; y *= b.y; z *= b.z; }
    static Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        // A vector within the limit is returned unchanged, without a square root or any rounding.
        return v.sqrMagnitude() > maxLength * maxLength ? v.normalized() * maxLength : v;
    }
    static Vector3 Project(Vector3 v, Vector3 onNormal) {
        // The squared length of onNormal; dividing by it below means onNormal need not be a unit
        // vector. Projecting (3, 4, 0) on (2, 0, 0) gives d = 4 and dot 6, so (12, 0, 0) / 4 = (3,
        // 0, 0).
        float d = Dot(onNormal, onNormal);
        return d < Mathf::Epsilon ? zero() : onNormal * Dot(v, onNormal) / d;
    }
    // Removes the part along the normal: (3, 4, 0) with normal (2, 0, 0) leaves (0, 4, 0). For a
    // zero normal Project returns zero, so v comes back unchanged.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
    static Vector3 Reflect(Vector3 direction, Vector3 normal) {
        // Unlike Project, this does not divide by the normal's squared length, so the caller must
        // pass a unit normal. (1, -1, 0) against up becomes (1, 1, 0).
        return -2.0f * Dot(normal, direction) * normal + direction;
    }
    // Unsigned angle in degrees between the two directions.
    static float Angle(Vector3 from, Vector3 to) {
        // The clamp keeps rounding from taking the dot product outside the range of the arc
        // cosine. If either input is too short to normalise, the dot is 0 and the angle 90
        // degrees.
        return Mathf::Acos(Mathf::Clamp(Dot(from.normalized(), to.normalized()), -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }

    std::string ToString() const;

    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    friend Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
    friend Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
    Vector3& operator+=(Vector3 b) { return *this = *this + b; }
    Vector3& operator-=(Vector3 b) { return *this = *this - b; }
    Vector3& operator*=(float d) { return *this = *this * d; }
    Vector3& operator/=(float d) { return *this = *this / d; }
    // Equal when closer than 1e-5 (squared distance below 1e-10).
    friend bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 9.99999944E-11f; }
    friend bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }
};

}  // namespace engine
