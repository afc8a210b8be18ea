/*
 * Converts rotations between quaternions, Euler angles, axis and angle, and direction vectors, and
 * interpolates between them. Most operations pass their input or result through Normalize, which
 * replaces a zero or non-finite quaternion with the identity, so degenerate input yields no
 * rotation instead of NaN. Since q and -q are the same rotation, the interpolation and angle code
 * first picks the nearer sign. Euler and eulerAngles must agree on the order z, x, y; changing one
 * requires changing the other.
 */
#include "engine/math/quaternion.h"

#include "engine/runtime/errors.h"

#include <cmath>

namespace engine {

namespace {

float& Component(Quaternion& q, int index) {
    switch (index) {
        case 0: return q.x;
        case 1: return q.y;
        case 2: return q.z;
        case 3: return q.w;
        default: throw IndexOutOfRangeError("Invalid Quaternion index " + std::to_string(index));
    }
}

// Degrees into [0, 360), with values a hair below 360 and -0 reading as 0.
float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself, and -0 equals 0; both are rewritten
    // as plain 0.
    if (wrapped >= 360.0f || wrapped == 0.0f) wrapped = 0.0f;
    return wrapped;
}

}  // namespace

float Quaternion::operator[](int index) const { return Component(const_cast<Quaternion&>(*this), index); }
float& Quaternion::operator[](int index) { return Component(*this, index); }

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    float hx = ex * Mathf::Deg2Rad * 0.5f;
    float hy = ey * Mathf::Deg2Rad * 0.5f;
    float hz = ez * Mathf::Deg2Rad * 0.5f;
    Quaternion qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    Quaternion qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    Quaternion qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    // The rightmost factor acts first, so this order is what makes z apply before x and x before
    // y.
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    float m = axis.magnitude();
    if (m < 1E-06f) return identity();
    float half = angle * Mathf::Deg2Rad * 0.5f;
    // Dividing by the length normalises the axis in the same step: 90 degrees about (0, 2, 0)
    // gives s 0.354, so y is 0.707.
    float s = std::sin(half) / m;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    // Negating all four parts keeps the rotation but brings the angle into 0..180.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    // This is the sine of the half angle, the length of the vector part. Max keeps rounding from
    // putting a negative number under the root.
    float s = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
    angle = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    // With almost no turn the axis is undefined and the division would blow up, so a fixed axis
    // with angle 0 is reported.
    if (s < 1E-06f) {
        axis = Vector3::right();
        angle = 0.0f;
    } else {
        axis = Vector3(q.x / s, q.y / s, q.z / s);
    }
}

Quaternion Quaternion::FromToRotation(Vector3 fromDirection, Vector3 toDirection) {
    Vector3 a = fromDirection.normalized();
    Vector3 b = toDirection.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return identity();
    float d = Vector3::Dot(a, b);
    if (d < -0.999999f) {
        // Opposite directions: turn half a circle about any axis perpendicular to a.
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        // The first cross product vanishes when a lies along x; up is then perpendicular to it.
        if (axis.sqrMagnitude() < 1E-06f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin and 1 + d is 1 + cos, which are in the ratio of the half
    // angle's sine and cosine. From x to y this is (0, 0, 1, 1), normalised to 90 degrees about z.
    // Near opposite directions both shrink to zero, hence the branch above.
    return Normalize(Quaternion(c.x, c.y, c.z, 1.0f + d));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    Vector3 r = Vector3::Cross(upwards, f).normalized();
    if (r == Vector3::zero()) {
        // Looking along the up vector: any right works; keep the rotation from +z.
        return FromToRotation(Vector3::forward(), f);
    }
    // Recomputed from f and r because upwards need not be perpendicular to forward.
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f, turned into a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // The trace equals 4w^2 - 1, so a positive one means w is over 0.5 and can be divided by. The
    // other branches divide by the largest of x, y and z instead; s is four times the chosen
    // component.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        // A half turn about y has m11 1 and m00 and m22 -1, so s is 4 and y comes out as 1.
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalize(q);
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = Normalize(*this);
    // Entries of the rotation matrix R = Ry * Rx * Rz that determine the three angles.
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    // Rounding can push the sine just past 1, where asin would return NaN.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sx) < 0.9999995f) {
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        // asin keeps x within 90 degrees of level, so an angle set may read back as an equivalent
        // one: Euler(100, 0, 0) returns (80, 180, 180).
        ex = std::asin(sx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock (pitch of +-90 degrees): put the whole turn into y.
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        ex = sx > 0.0f ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
        // Here y and z turn about the same line, so only their combination is known: Euler(90, 50,
        // 20) reads back as (90, 30, 0).
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal, and the cap keeps acos in range.
    float d = Mathf::Min(std::fabs(Dot(Normalize(a), Normalize(b))), 1.0f);
    // Angles below about 0.16 degrees count as 0, because acos is imprecise near 1.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n < 1E-12f) return identity();
    // Dividing by the squared length gives a true inverse even when q isn't of unit length.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(Quaternion q) {
    float m = std::sqrt(Dot(q, q));
    // The negated comparison also catches NaN, which fails every ordering test; isfinite catches
    // overflow.
    if (!(m >= 1E-06f) || !std::isfinite(m)) return identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = Normalize(a);
    b = Normalize(b);
    float d = Dot(a, b);
    // A negative dot means the long way round; flipping b keeps its rotation and selects the
    // shorter arc.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) approaches zero as a divisor, and a straight blend is
    // practically the same.
    if (d > 0.9995f) return LerpUnclamped(a, b, t);
    float theta = std::acos(Mathf::Min(d, 1.0f));
    float s = std::sin(theta);
    // The weights move at constant angular speed: with theta 60 degrees and t 0.5 both are 0.577.
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    // Repeated here because callers can reach this without going through SlerpUnclamped.
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    // Snaps to the goal and avoids dividing by zero below.
    if (angle == 0.0f) return to;
    // The step becomes a fraction of the whole arc: 30 of 90 degrees gives t 1/3. Min prevents
    // overshoot, while a negative step turns away from the goal.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

}  // namespace engine
