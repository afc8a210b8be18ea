// RewardParticleBurst: the scene's burst of particles where a reward is collected (the flying
// bonus's coins, the offline earnings). One burst at a time: PlayAt moves the effect there and
// plays its particles; flingDelay seconds later every live particle is flung outwards (its
// velocity times flingSpeed times a draw from [0.5, 1]) and the next burst may come. A
// PlayAt while a burst waits for its fling is ignored.
//
//   RewardParticleBurst::Instance->PlayAt(bonus->position());
#pragma once

#include "engine/math/vector3.h"
#include "engine/scene/particle_system.h"
#include "engine/script/mono_behaviour.h"

class RewardParticleBurst : public engine::MonoBehaviour {
    BW_OBJECT(RewardParticleBurst, engine::MonoBehaviour)
public:
    static constexpr float FlingMinFactor = 0.5f;
    static constexpr float FlingMaxFactor = 1.0f;

    static engine::Ref<RewardParticleBurst> Instance;

    // Wired by the scene.
    engine::Ref<engine::ParticleSystem> particles;
    float flingDelay = 1.0f;
    float flingSpeed = 50.0f;

    RewardParticleBurst() = default;
    RewardParticleBurst(const RewardParticleBurst& other)
        : MonoBehaviour(other), particles(other.particles), flingDelay(other.flingDelay), flingSpeed(other.flingSpeed) {}

    void Awake() override { Instance = this; }

    void PlayAt(engine::Vector3 position);
    void PlayAtOrigin() { PlayAt(engine::Vector3::zero()); }
    bool get_IsPlaying() const { return isPlaying_; }

private:
    engine::Coroutine FlingRoutine();

    bool isPlaying_ = false;
};
