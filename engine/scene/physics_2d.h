// 2D colliders (shapes in a game object's local x-y plane) and the point and ray tests of
// touches on sprites. There is no simulation.
//
// A collider counts while it is enabled and its game object is active. Its depth is its
// transform's world z. Where several colliders hold a point, the one of lowest depth (nearest
// a camera looking along +z) wins, and among equal depths the one added last.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/bounds.h"
#include "engine/math/ray.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

#include <vector>

namespace engine {

class Collider2D;
class Transform;

struct RaycastHit2D {
    Vector2 point;
    Vector2 normal;
    float distance = 0.0f;
    Ref<Collider2D> collider;

    Ref<Transform> transform() const;
    explicit operator bool() const { return collider.alive(); }
};

class Collider2D : public Behaviour {
    BW_OBJECT(Collider2D, Behaviour)
public:
    ~Collider2D() override;

    Vector2 offset() const { return offset_; }
    void set_offset(Vector2 value) { offset_ = value; }
    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool value) { isTrigger_ = value; }
    // The world-space box around the shape.
    Bounds bounds() const;
    // Whether the shape holds the world point (this collider alone, enabled or not).
    virtual bool OverlapPoint(Vector2 point) const;

protected:
    Collider2D();
    Collider2D(const Collider2D& other);
    // The shape in local space, offset included: the test, and points whose box bounds it.
    virtual bool ContainsLocal(Vector2 local) const = 0;
    virtual void LocalCorners(std::vector<Vector2>& out) const = 0;

private:
    Vector2 offset_;
    bool isTrigger_ = false;
};

class BoxCollider2D : public Collider2D {
    BW_OBJECT(BoxCollider2D, Collider2D)
public:
    BoxCollider2D() = default;
    BoxCollider2D(const BoxCollider2D&) = default;

    Vector2 size() const { return size_; }
    void set_size(Vector2 value) { size_ = value; }

protected:
    bool ContainsLocal(Vector2 local) const override;
    void LocalCorners(std::vector<Vector2>& out) const override;

private:
    Vector2 size_ = Vector2::one();
};

// A circle of `radius` times the larger of the x and y world scales.
class CircleCollider2D : public Collider2D {
    BW_OBJECT(CircleCollider2D, Collider2D)
public:
    CircleCollider2D() = default;
    CircleCollider2D(const CircleCollider2D&) = default;

    float radius() const { return radius_; }
    void set_radius(float value) { radius_ = value; }

    // The circle stays round under any scale.
    bool OverlapPoint(Vector2 point) const override;

protected:
    bool ContainsLocal(Vector2 local) const override;
    void LocalCorners(std::vector<Vector2>& out) const override;

private:
    float radius_ = 0.5f;
};

// One or more closed paths; a point inside an odd number of them is inside the shape.
class PolygonCollider2D : public Collider2D {
    BW_OBJECT(PolygonCollider2D, Collider2D)
public:
    // A unit square around the origin until paths are set.
    PolygonCollider2D();
    PolygonCollider2D(const PolygonCollider2D&) = default;

    // The first path.
    const std::vector<Vector2>& points() const { return paths_.front(); }
    void set_points(std::vector<Vector2> value);
    int pathCount() const { return static_cast<int>(paths_.size()); }
    // Paths beyond the count become empty; a count below 1 is taken as 1.
    void set_pathCount(int count);
    // Out of range throws ArgumentOutOfRangeError.
    const std::vector<Vector2>& GetPath(int index) const;
    void SetPath(int index, std::vector<Vector2> points);
    int GetTotalPointCount() const;
    // A regular polygon of `sides` around the origin (sides >= 3).
    void CreatePrimitive(int sides, Vector2 scale = Vector2::one(), Vector2 offset = Vector2::zero());

protected:
    bool ContainsLocal(Vector2 local) const override;
    void LocalCorners(std::vector<Vector2>& out) const override;

private:
    std::vector<std::vector<Vector2>> paths_;
};

class Physics2D {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = -1;

    // The collider holding the point (see the top of this file), or null.
    static Ref<Collider2D> OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers,
                                        float minDepth = Mathf::NegativeInfinity, float maxDepth = Mathf::Infinity);
    // Every collider holding the point, in the same order of preference.
    static std::vector<Ref<Collider2D>> OverlapPointAll(Vector2 point, int layerMask = DefaultRaycastLayers,
                                                        float minDepth = Mathf::NegativeInfinity,
                                                        float maxDepth = Mathf::Infinity);
    // A 3D ray against the colliders, each in the plane z = its depth: the nearest hit
    // within `distance` (the hit's distance is along the ray).
    static RaycastHit2D GetRayIntersection(const Ray& ray, float distance = Mathf::Infinity,
                                           int layerMask = DefaultRaycastLayers);
    // Every hit, nearest first.
    static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float distance = Mathf::Infinity,
                                                           int layerMask = DefaultRaycastLayers);
};

}  // namespace engine
