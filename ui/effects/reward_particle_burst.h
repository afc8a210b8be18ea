// RewardParticleBurst: the scene's particle burst for a granted reward: it plays at a world
// position and, FlingDelay seconds later, flings its live particles outward (each one's
// velocity times flingSpeed times a factor drawn from 0.5 to 1).
//
//   RewardParticleBurst::Instance->PlayAt(bonus->transform()->position());
//
// One burst at a time: a request while a burst waits for its fling is ignored.
#pragma once

#include "engine/scene/particle_system.h"
#include "engine/script/mono_behaviour.h"

class RewardParticleBurst : public engine::MonoBehaviour {
    BW_OBJECT(RewardParticleBurst, engine::MonoBehaviour)
public:
    static constexpr float MinFling = 0.5f;
    static constexpr float MaxFling = 1.0f;

    static engine::Ref<RewardParticleBurst> Instance;

    engine::Ref<engine::ParticleSystem> particles;
    float flingDelay = 1.0f;
    float flingSpeed = 50.0f;

    RewardParticleBurst() = default;
    RewardParticleBurst(const RewardParticleBurst& other)
        : MonoBehaviour(other), particles(other.particles), flingDelay(other.flingDelay), flingSpeed(other.flingSpeed) {}

    void Awake() override;
    void PlayAt(engine::Vector3 position);
    void PlayAtOrigin() { PlayAt({0.0f, 0.0f, 0.0f}); }
    bool get_IsPlaying() const { return isPlaying_; }

private:
    engine::Coroutine FlingRoutine();
    bool isPlaying_ = false;
};
