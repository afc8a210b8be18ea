// 3D colliders and ray casts against them. There is no simulation: colliders are shapes on
// game objects that rays can hit (touches on 3D objects).
//
// A collider counts while it is enabled and its game object is active. A ray that starts
// inside a collider does not hit it.
#pragma once

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/math/ray.h"
#include "engine/math/vector3.h"

#include <vector>

namespace engine {

class Collider;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Ref<Collider> collider;

    Ref<Transform> transform() const;
};

class Collider : public Component {
    BW_OBJECT(Collider, Component)
public:
    ~Collider() override;

    bool enabled() const { return enabled_; }
    void set_enabled(bool value) { enabled_ = value; }
    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool value) { isTrigger_ = value; }
    // The world-space box around the shape.
    virtual Bounds bounds() const = 0;
    // This collider alone, whether or not it is enabled.
    virtual bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const = 0;

protected:
    Collider();
    Collider(const Collider& other);

private:
    bool enabled_ = true;
    bool isTrigger_ = false;
};

// A box of `size` around `center`, in the game object's local space.
class BoxCollider : public Collider {
    BW_OBJECT(BoxCollider, Collider)
public:
    BoxCollider() = default;
    BoxCollider(const BoxCollider&) = default;

    Vector3 center() const { return center_; }
    void set_center(Vector3 value) { center_ = value; }
    Vector3 size() const { return size_; }
    void set_size(Vector3 value) { size_ = value; }

    Bounds bounds() const override;
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};

// A sphere around `center` (local space) of `radius` times the largest world scale axis.
class SphereCollider : public Collider {
    BW_OBJECT(SphereCollider, Collider)
public:
    SphereCollider() = default;
    SphereCollider(const SphereCollider&) = default;

    Vector3 center() const { return center_; }
    void set_center(Vector3 value) { center_ = value; }
    float radius() const { return radius_; }
    void set_radius(float value) { radius_ = value; }

    Bounds bounds() const override;
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = -1;

    // The nearest hit within maxDistance on the layers of layerMask (bit n: layer n).
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers);
};

}  // namespace engine
