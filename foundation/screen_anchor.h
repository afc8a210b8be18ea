// Records, once when it wakes, where a target lies on the screen and where the screen's
// origin lies in the world; effects read the world origin through the last woken instance.
#pragma once

#include "engine/math/vector3.h"
#include "engine/scene/camera.h"
#include "engine/script/mono_behaviour.h"

class ScreenAnchor : public engine::MonoBehaviour {
    BW_OBJECT(ScreenAnchor, engine::MonoBehaviour)
public:
    // The last instance that woke.
    static engine::Ref<ScreenAnchor> instance;

    // Set in the scene.
    engine::Ref<engine::Camera> anchorCamera;
    engine::Ref<engine::Transform> target;

    // Throws NullReferenceError without a camera or a target.
    void Awake() override;

    // The target's screen position at wake-up (pixels, z its distance from the camera).
    engine::Vector3 get_ScreenPosition() const { return screenPosition; }
    // The world position of the screen point (0, 0, 0) at wake-up.
    engine::Vector3 get_WorldOrigin() const { return worldOrigin; }

    engine::Vector3 screenPosition;
    engine::Vector3 worldOrigin;
};
