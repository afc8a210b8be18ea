/*
 * Clones a prefab under the spawner's transform, and passes an animation event on to the item
 * wheel.
 */
#include "ui/locators/prefab_spawner.h"

#include "engine/log/log.h"
#include "gameplay/item_wheel.h"
#include "ui/tweens/scale_tween.h"

engine::Ref<engine::GameObject> PrefabSpawner::Spawn() {
    if (!prefab) {
        engine::Debug::LogError("PrefabSpawner '" + gameObject()->name() + "': no prefab to spawn");
        return nullptr;
    }
    auto clone = Instantiate(prefab);
    auto t = clone->transform();
    t->SetParent(transform(), false);
    // The local pose is set after parenting, so it replaces whatever position, scale and rotation
    // the prefab brought.
    t->set_localPosition({0.0f, 0.0f, 0.0f});
    t->set_localScale({1.0f, 1.0f, 1.0f});
    t->set_localEulerAngles({0.0f, 0.0f, 0.0f});
    if (auto tween = clone->GetComponent<ScaleTween>()) tween->Play();
    return clone;
}

void WheelAnimatorRelay::Relay() { ItemWheel::Instance->RefreshSlotAnimators(); }
