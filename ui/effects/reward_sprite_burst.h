// RewardSpriteBurst: the scene's celebration when a reward is granted (the end of a tap
// boost, a good card of the reward offer, a video reward of the flying bonus). This build
// holds its particles: Play bursts at the origin, PlayAt at a world position; the sprite
// copies that grow and fade join it later.
//
//   RewardSpriteBurst::Celebrate();              // on the scene's burst, when it has one
//   RewardSpriteBurst::Instance->PlayAt(pos);
//
// PlayAt moves the effect to the position and plays its particle system with its children;
// every burst is counted.
#pragma once

#include "engine/math/vector3.h"
#include "engine/scene/particle_system.h"
#include "engine/script/mono_behaviour.h"

class RewardSpriteBurst : public engine::MonoBehaviour {
    BW_OBJECT(RewardSpriteBurst, engine::MonoBehaviour)
public:
    static engine::Ref<RewardSpriteBurst> Instance;

    // Wired by the scene.
    engine::Ref<engine::ParticleSystem> extraParticles;

    RewardSpriteBurst() = default;
    RewardSpriteBurst(const RewardSpriteBurst& other) : MonoBehaviour(other), extraParticles(other.extraParticles) {}

    void Awake() override { Instance = this; }

    virtual void Play() { PlayAt(engine::Vector3::zero()); }
    virtual void PlayAt(engine::Vector3 position);
    // Play on the scene's instance; a scene without one celebrates nothing.
    static void Celebrate();

    int get_BurstCount() const { return bursts_; }

private:
    int bursts_ = 0;
};
