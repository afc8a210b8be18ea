// Raycasters of the event system for objects in the scene: Physics2DRaycaster finds 2D
// colliders (sprites) under a pointer, PhysicsRaycaster 3D colliders, both through the camera
// on the same game object, nearest first, on the camera's culling layers that eventMask keeps.
// A result behind a sprite renderer sorts by that renderer's sorting layer and order.
#pragma once

#include "engine/scene/camera.h"
#include "engine/ui/raycaster.h"

namespace engine {

class PhysicsRaycaster : public BaseRaycaster {
    BW_OBJECT(PhysicsRaycaster, BaseRaycaster)
    BW_REQUIRE_COMPONENT(Camera)
public:
    PhysicsRaycaster() = default;
    PhysicsRaycaster(const PhysicsRaycaster&) = default;

    // Layers searched, within the camera's culling mask (default all).
    int eventMask() const { return eventMask_; }
    void set_eventMask(int value) { eventMask_ = value; }
    int finalEventMask() const;

    Camera* eventCamera() const override;
    float eventCameraDepth() const override;
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;

protected:
    // The ray under a screen point and how far it reaches; false when the point is off the
    // camera's rect.
    bool ComputeRay(Vector2 screenPoint, Ray& ray, float& distance) const;

private:
    int eventMask_ = -1;
};

class Physics2DRaycaster : public PhysicsRaycaster {
    BW_OBJECT(Physics2DRaycaster, PhysicsRaycaster)
public:
    Physics2DRaycaster() = default;
    Physics2DRaycaster(const Physics2DRaycaster&) = default;

    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
};

}  // namespace engine

