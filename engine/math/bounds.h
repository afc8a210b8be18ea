// An axis-aligned box given by its centre and half-size (extents).
#pragma once

#include "engine/math/vector3.h"

#include <string>

namespace engine {

// Stores a box as centre and half-size and derives its corners on demand, so the two forms cannot
// drift apart. The containment and overlap tests compare those corners axis by axis, and growing
// to include something goes through SetMinMax, which rewrites both fields.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // The box of the given full size around center.
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    void set_size(Vector3 s) { extents = s * 0.5f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(Vector3 minimum, Vector3 maximum) {
        // Corners (0, 0, 0) and (4, 2, 2) give extents (2, 1, 1) and the same centre. The centre
        // is computed from the new extents, so they must be set first.
        extents = (maximum - minimum) * 0.5f;
        center = minimum + extents;
    }

    // Faces included.
    bool Contains(Vector3 p) const {
        // A negative extent puts lo above hi on that axis, and then no point passes.
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    bool Intersects(const Bounds& o) const {
        // Boxes overlap only if their ranges meet on all three axes; merely touching counts.
        Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    // The current box stays included, so start from a box at the first point when fitting a set.
    void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        // Two opposite corners are enough because the box is axis-aligned.
        Encapsulate(b.center - b.extents);
        Encapsulate(b.center + b.extents);
    }
    // Grows the size by amount in every direction's total (extents by half of it).
    void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    Vector3 ClosestPoint(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y), Mathf::Clamp(p.z, lo.z, hi.z)};
    }
    // Zero for a point inside or on a face, since clamping leaves it where it is.
    float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }

    std::string ToString() const { return "Center: " + center.ToString() + ", Extents: " + extents.ToString(); }

    friend bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
    friend bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }
};

}  // namespace engine
