// SpriteBurstEffect: a burst of sprite copies at a position: each copy starts after its own
// delay, grows along scaleCurve and turns from fromColor to toColor along colorCurve, and
// disappears. RewardSpriteBurst is the scene's one burst for a granted reward, with an extra
// particle system played with it (callers that speak of a celebration burst use this class).
//
//   RewardSpriteBurst::Instance->Play();                  // at the origin
//   effect->PlayAt(target->position());
//
// A burst while one runs is ignored. The first burst sorts the start delays and makes one
// copy per delay (under the effect, collapsed); every burst resets the copies (active, scale
// 0, fromColor), moves the effect to the position and starts the copies in ascending delay
// order. A copy steps every stepSeconds by stepSeconds / duration until its time reaches 1
// (25 steps with the defaults, as the float adds up), then hides; the burst is over
// `duration` after the last copy started.
#pragma once

#include "engine/core/game_object.h"
#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/renderer.h"
#include "engine/script/mono_behaviour.h"

#include <vector>

class SpriteBurstEffect : public engine::MonoBehaviour {
    BW_OBJECT(SpriteBurstEffect, engine::MonoBehaviour)
public:
    float duration = 0.5f;
    engine::Ref<engine::GameObject> copyPrefab;
    std::vector<float> startDelays;
    engine::Color32 fromColor{255, 255, 255, 255};
    engine::Color32 toColor{255, 255, 255, 255};
    engine::AnimationCurve colorCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve scaleCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float scale = 1.0f;
    float stepSeconds = 0.02f;

    SpriteBurstEffect() = default;
    SpriteBurstEffect(const SpriteBurstEffect& other)
        : MonoBehaviour(other), duration(other.duration), copyPrefab(other.copyPrefab), startDelays(other.startDelays),
          fromColor(other.fromColor), toColor(other.toColor), colorCurve(other.colorCurve), scaleCurve(other.scaleCurve),
          scale(other.scale), stepSeconds(other.stepSeconds) {}

    virtual void Play() { PlayAt({0.0f, 0.0f, 0.0f}); }
    virtual void PlayAt(engine::Vector3 position);

    bool get_IsBusy() const { return isBusy_; }
    const std::vector<engine::Ref<engine::Transform>>& get_Copies() const { return copies_; }
    // The copies in the order they started in the last burst.
    const std::vector<int>& get_StartOrder() const { return startOrder_; }

private:
    void Prepare();
    engine::Coroutine BurstRoutine();
    engine::Coroutine CopyRoutine(int index);

    std::vector<float> intervals_;
    std::vector<engine::Ref<engine::Transform>> copies_;
    std::vector<engine::Ref<engine::SpriteRenderer>> copyRenderers_;
    std::vector<int> startOrder_;
    bool isPrepared_ = false;
    bool isBusy_ = false;
};

class RewardSpriteBurst : public SpriteBurstEffect {
    BW_OBJECT(RewardSpriteBurst, SpriteBurstEffect)
public:
    static engine::Ref<RewardSpriteBurst> Instance;

    engine::Ref<engine::ParticleSystem> extraParticles;

    RewardSpriteBurst() = default;
    RewardSpriteBurst(const RewardSpriteBurst& other) : SpriteBurstEffect(other), extraParticles(other.extraParticles) {}

    void Awake() override;
    void Play() override { PlayAt({0.0f, 0.0f, 0.0f}); }
    void PlayAt(engine::Vector3 position) override;
    // Play on the scene's instance; a scene without one celebrates nothing.
    static void Celebrate() {
        if (Instance) Instance->Play();
    }
};
