// FloatingTextSpawner: the scene's spawner of the floating currency texts that fly to the HUD's
// counters: the tap income from a tap area to the coin counter, or any text from a world
// position to the coin counter (target 0), or the plain icon to the second counter (any other
// target). An arrival at the coin counter makes it react: its glow brightens and it bumps.
//
//   FloatingTextSpawner::Instance->CacheTargets(true);   // the panels moved: read again
//   FloatingTextSpawner::Instance->ShowCurrencyFrom(onArrive, column);
//   FloatingTextSpawner::Instance->Show("+5", onArrive, 1, start);   // the icon to counter 1
//
// Glow: each arrival adds GlowStep to the glow's strength (at most GlowCap); while above 0 it
// falls by GlowFade every GlowFadeSeconds, the glow graphic showing (1, 1, 1, strength), so
// quick arrivals keep it bright. Bump: each arrival restarts it from scale 1: every
// BumpStepSeconds t grows by BumpStepSeconds / bumpDuration; while t <= BumpPeakUntil the
// scale is the largest 1 + (bumpPeakScale - 1) x bumpCurve(t) so far; the coin counter and its
// part take that scale every step, and 1 once t reaches 1 (six steps with the defaults).
//
// CacheTargets reads the locator once (the first show), or again when forced; without a
// HudLocator instance it is a null-reference failure. The items (FloatingText, from
// itemPrefab) are reused: Start makes the first, and a show while every item flies makes
// one more, named ItemName followed by its number.
#pragma once

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"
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
    static constexpr float GlowStep = 0.2f;
    static constexpr float GlowCap = 1.2f;
    static constexpr float GlowFade = 0.1f;
    static constexpr float GlowFadeSeconds = 0.1f;
    static constexpr float BumpStepSeconds = 0.04f;
    // The bump's scale grows only up to this time fraction.
    static constexpr double BumpPeakUntil = 0.55;

    // Wired by the scene: the item prefab (its root carries a FloatingText) and the start
    // points of the tap flights, one per third of the screen.
    std::shared_ptr<engine::Prefab> itemPrefab;
    std::vector<engine::Ref<engine::Transform>> sources;
    // The counter's bump: its shape over the time fraction, its peak and its length.
    engine::AnimationCurve bumpCurve = engine::AnimationCurve(
        {engine::Keyframe(0.0f, 0.0f), engine::Keyframe(0.3f, 1.0f), engine::Keyframe(1.0f, 0.0f)});
    float bumpPeakScale = 1.2f;
    float bumpDuration = 0.2f;

    FloatingTextSpawner() = default;
    FloatingTextSpawner(const FloatingTextSpawner& other)
        : MonoBehaviour(other), itemPrefab(other.itemPrefab), sources(other.sources), bumpCurve(other.bumpCurve),
          bumpPeakScale(other.bumpPeakScale), bumpDuration(other.bumpDuration) {}

    void Awake() override;
    // Makes the first item.
    void Start() override;

    // The boosted stage income ("+" and three digits) from sources[sourceIndex] to the coin
    // counter; onArrive runs when it gets there. An index past the sources is the last one's.
    void ShowCurrencyFrom(Callback onArrive, int sourceIndex);
    // Target 0: `text` from the world position `start` to the coin counter, which reacts on
    // arrival before onArrive runs. Other targets: the plain icon (no text) to the second
    // counter, which does not react.
    void Show(const std::string& text, Callback onArrive, int target, engine::Vector3 start);
    // The coin counter's glow and bump, as on an arrival.
    void ReactToArrival();
    void StopBump();
    float get_GlowAlpha() const { return glowAlpha_; }
    float get_BumpScale() const { return bumpScale_; }
    bool get_BumpRunning() const { return bumpRunning_; }
    const std::vector<engine::Ref<FloatingText>>& get_Items() const { return items_; }

    // Copies the HUD references and records both counters' world positions: once, or again
    // when `force`.
    void CacheTargets(bool force);

    bool get_TargetsCached() const { return targetsCached_; }
    engine::Vector3 get_CoinTarget() const { return coinTarget_; }
    engine::Vector3 get_SecondTarget() const { return secondTarget_; }

private:
    engine::Ref<FloatingText> CreateText();
    void Glow();
    void Bump();
    engine::Coroutine GlowRoutine();
    engine::Coroutine BumpRoutine();

    std::vector<engine::Ref<FloatingText>> items_;
    engine::Ref<engine::Transform> coinCounter_;
    engine::Ref<engine::Transform> secondCounter_;
    engine::Ref<engine::Graphic> glowGraphic_;
    engine::Ref<engine::Transform> coinCounterPart_;
    engine::Vector3 coinTarget_{};
    engine::Vector3 secondTarget_{};
    bool targetsCached_ = false;
    engine::CoroutineHandle glowRoutine_;
    bool glowRunning_ = false;
    float glowAlpha_ = 0.0f;
    engine::CoroutineHandle bumpRoutine_;
    bool bumpRunning_ = false;
    float bumpScale_ = 1.0f;
};
