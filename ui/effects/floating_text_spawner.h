// FloatingTextSpawner: the scene's spawner of the floating currency texts that fly to the HUD's
// counters. This build holds what the screen controller asks of it: the HUD targets, taken
// from the HudLocator and cached as world positions.
//
//   FloatingTextSpawner::Instance->CacheTargets(true);   // the panels moved: read again
//
// CacheTargets reads the locator once (the first show), or again when forced; without a
// HudLocator instance it is a null-reference failure.
#pragma once

#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/graphic.h"

class FloatingTextSpawner : public engine::MonoBehaviour {
    BW_OBJECT(FloatingTextSpawner, engine::MonoBehaviour)
public:
    static engine::Ref<FloatingTextSpawner> Instance;

    FloatingTextSpawner() = default;
    FloatingTextSpawner(const FloatingTextSpawner& other) : MonoBehaviour(other) {}

    void Awake() override;

    // Copies the HUD references and records both counters' world positions: once, or again
    // when `force`.
    void CacheTargets(bool force);

    bool get_TargetsCached() const { return targetsCached_; }
    engine::Vector3 get_CoinTarget() const { return coinTarget_; }
    engine::Vector3 get_SecondTarget() const { return secondTarget_; }

private:
    engine::Ref<engine::Transform> coinCounter_;
    engine::Ref<engine::Transform> secondCounter_;
    engine::Ref<engine::Graphic> glowGraphic_;
    engine::Ref<engine::Transform> coinCounterPart_;
    engine::Vector3 coinTarget_{};
    engine::Vector3 secondTarget_{};
    bool targetsCached_ = false;
};
