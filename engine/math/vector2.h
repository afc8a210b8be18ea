// A 2D vector of floats: positions and sizes in the UI, texture coordinates, drag deltas.
#pragma once

#include "engine/math/mathf.h"

#include <string>

namespace engine {

// Holds two floats by value and does its arithmetic component by component. The static functions
// and binary operators return new vectors, while Set, Normalize and the compound assignments
// overwrite the object. Length is the shared base: magnitude() feeds normalized(), Distance and
// MoveTowards, and normalized() in turn feeds ClampMagnitude and Angle. Equality has a tolerance
// and so is not transitive, which makes it unfit as a basis for hashing or ordering.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    // Component by index (0 x, 1 y); other indices throw IndexOutOfRangeError.
    float operator[](int index) const;
    float& operator[](int index);
    void Set(float newX, float newY) { x = newX; y = newY; }

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return Mathf::Sqrt(x * x + y * y); }
    // Unit vector in the same direction, or zero for a vector too short to normalise.
    Vector2 normalized() const {
        float m = magnitude();
        // Dividing by the length gives length 1: (3, 4) has m = 5 and becomes (0.6, 0.8).
        return m > 1E-05f ? Vector2(x / m, y / m) : zero();
    }
    void Normalize() { *this = normalized(); }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Values of t outside 0..1 extrapolate: from x = 0 to x = 10, t = 1.5 gives 15, where Lerp
    // stops at 10.
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
        Vector2 d = target - current;
        float m = d.magnitude();
        // Returning the target itself prevents overshoot and rounding drift on the last step. The
        // zero test matters for a negative maxDistanceDelta, where the first test fails and the
        // division below would be by zero.
        if (m <= maxDistanceDelta || m == 0.0f) return target;
        return current + d / m * maxDistanceDelta;
    }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        // Comparing squares spares short vectors the square root. (3, 4) with maxLength 2 has 25 >
        // 4 and becomes (1.2, 1.6).
        return v.sqrMagnitude() > maxLength * maxLength ? v.normalized() * maxLength : v;
    }
    static Vector2 Reflect(Vector2 direction, Vector2 normal) {
        // The normal must have unit length, as it is not normalised here. (1, -1) against (0, 1)
        // has dot -1, so (0, 2) is added and the result is (1, 1).
        return -2.0f * Dot(normal, direction) * normal + direction;
    }
    // Unsigned angle in degrees between the two directions.
    static float Angle(Vector2 from, Vector2 to) {
        // Rounding can push the dot product of two unit vectors just past 1, where the arc cosine
        // is undefined, hence the clamp. A zero vector gives dot 0 and so 90 degrees.
        return Mathf::Acos(Mathf::Clamp(Dot(from.normalized(), to.normalized()), -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }

    std::string ToString() const;

    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
    friend Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
    friend Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
    Vector2& operator+=(Vector2 b) { return *this = *this + b; }
    Vector2& operator-=(Vector2 b) { return *this = *this - b; }
    Vector2& operator*=(float d) { return *this = *this * d; }
    Vector2& operator/=(float d) { return *this = *this / d; }
    // Equal when closer than 1e-5 (squared distance below 1e-10).
    friend bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 9.99999944E-11f; }
    friend bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }
};

}  // namespace engine
