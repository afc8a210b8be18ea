// An axis-aligned rectangle of floats: position (x, y) of its minimum corner and its size.
#pragma once

#include "engine/math/mathf.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

#include <string>

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect zero() { return {}; }
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    Vector2 position() const { return {x, y}; }
    void set_position(Vector2 p) { x = p.x; y = p.y; }
    Vector2 size() const { return {width, height}; }
    void set_size(Vector2 s) { width = s.x; height = s.y; }
    Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    void set_center(Vector2 c) { x = c.x - width / 2.0f; y = c.y - height / 2.0f; }
    Vector2 min() const { return {xMin(), yMin()}; }
    void set_min(Vector2 v) { set_xMin(v.x); set_yMin(v.y); }
    Vector2 max() const { return {xMax(), yMax()}; }
    void set_max(Vector2 v) { set_xMax(v.x); set_yMax(v.y); }

    // The edges are the smaller and larger of the two corners, so a negative size works.
    float xMin() const { return Mathf::Min(x, x + width); }
    float yMin() const { return Mathf::Min(y, y + height); }
    float xMax() const { return Mathf::Max(x, x + width); }
    float yMax() const { return Mathf::Max(y, y + height); }
    // Moving one edge keeps the opposite edge in place.
    void set_xMin(float v) { float old = xMax(); x = v; width = old - x; }
    void set_yMin(float v) { float old = yMax(); y = v; height = old - y; }
    void set_xMax(float v) { width = v - x; }
    void set_yMax(float v) { height = v - y; }

    // Minimum edges inclusive, maximum edges exclusive; z of a 3D point is ignored.
    bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    bool Contains(Vector3 p) const { return Contains(Vector2(p.x, p.y)); }
    bool Overlaps(const Rect& other) const {
        return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
    }

    // Point for normalised coordinates (0,0 the minimum corner, 1,1 the maximum), and back.
    static Vector2 NormalizedToPoint(const Rect& r, Vector2 n) {
        return {Mathf::Lerp(r.x, r.xMax(), n.x), Mathf::Lerp(r.y, r.yMax(), n.y)};
    }
    static Vector2 PointToNormalized(const Rect& r, Vector2 p) {
        return {Mathf::InverseLerp(r.x, r.xMax(), p.x), Mathf::InverseLerp(r.y, r.yMax(), p.y)};
    }

    std::string ToString() const;

    friend bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

}  // namespace engine
