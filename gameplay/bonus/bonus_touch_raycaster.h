// BonusTouchRaycaster: the stage camera's raycaster for the scene objects that take touches
// (the flying bonus's icon). The wheel's input lies on a full-screen overlay canvas, whose
// results would always come first; this raycaster's results sort above that canvas and below
// every canvas of a higher sorting order (the HUD, the interface, the popups), so a press on
// the icon reaches it unless the interface covers it. It searches only the layers of
// eventMask (set to the touch layer by the scene), so no other collider takes a press away
// from the wheel.
//
//   camera->gameObject()->AddComponent<BonusTouchRaycaster>()->set_eventMask(1 << layer);
#pragma once

#include "engine/scene/physics_raycaster.h"

class BonusTouchRaycaster : public engine::PhysicsRaycaster {
    BW_OBJECT(BonusTouchRaycaster, engine::PhysicsRaycaster)
public:
    // The layer of the objects that take touches.
    static constexpr int TouchLayer = 8;

    // Above the stage canvas (order 0), below the HUD (10) and everything over it.
    int sortPriority = 1;

    BonusTouchRaycaster() = default;
    BonusTouchRaycaster(const BonusTouchRaycaster&) = default;

    int sortOrderPriority() const override { return sortPriority; }
};
