// FloatingTextSpawner: the scene's spawner of the floating currency texts that fly to the HUD's
// counters. This build holds the HUD targets, taken from the HudLocator and cached as world
// positions, and the tap's flight: the current tap income flying from a tap area to the coin
// counter, which calls back on arrival.
//
//   FloatingTextSpawner::Instance->CacheTargets(true);   // the panels moved: read again
//   FloatingTextSpawner::Instance->ShowCurrencyFrom(onArrive, column);
//
// CacheTargets reads the locator once (the first show), or again when forced; without a
// HudLocator instance it is a null-reference failure. The items (FloatingText, from
// itemPrefab) are reused: Start makes the first, and a show while every item flies makes
// one more, named ItemName followed by its number.
#pragma once

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/graphic.h"
#include "foundation/callbacks.h"
#include "ui/effects/floating_text.h"

#include <memory>
#include <string>
#include <vector>

class FloatingTextSpawner : public engine::MonoBehaviour {
    BW_OBJECT(FloatingTextSpawner, engine::MonoBehaviour)
public:
    static engine::Ref<FloatingTextSpawner> Instance;

    static constexpr const char* ItemName = "FloatingText";
    // Before the tap income's abbreviation, which has this many digits.
    static constexpr const char* IncomePrefix = "+";
    static constexpr int IncomeDigits = 3;

    // Wired by the scene: the item prefab (its root carries a FloatingText) and the start
    // points of the tap flights, one per third of the screen.
    std::shared_ptr<engine::Prefab> itemPrefab;
    std::vector<engine::Ref<engine::Transform>> sources;

    FloatingTextSpawner() = default;
    FloatingTextSpawner(const FloatingTextSpawner& other)
        : MonoBehaviour(other), itemPrefab(other.itemPrefab), sources(other.sources) {}

    void Awake() override;
    // Makes the first item.
    void Start() override;

    // The boosted stage income ("+" and three digits) from sources[sourceIndex] to the coin
    // counter; onArrive runs when it gets there. An index past the sources is the last one's.
    void ShowCurrencyFrom(Callback onArrive, int sourceIndex);
    // `text` from the world position `start` to the coin counter (target 0).
    void Show(const std::string& text, Callback onArrive, int target, engine::Vector3 start);
    const std::vector<engine::Ref<FloatingText>>& get_Items() const { return items_; }

    // Copies the HUD references and records both counters' world positions: once, or again
    // when `force`.
    void CacheTargets(bool force);

    bool get_TargetsCached() const { return targetsCached_; }
    engine::Vector3 get_CoinTarget() const { return coinTarget_; }
    engine::Vector3 get_SecondTarget() const { return secondTarget_; }

private:
    engine::Ref<FloatingText> CreateText();

    std::vector<engine::Ref<FloatingText>> items_;
    engine::Ref<engine::Transform> coinCounter_;
    engine::Ref<engine::Transform> secondCounter_;
    engine::Ref<engine::Graphic> glowGraphic_;
    engine::Ref<engine::Transform> coinCounterPart_;
    engine::Vector3 coinTarget_{};
    engine::Vector3 secondTarget_{};
    bool targetsCached_ = false;
};
