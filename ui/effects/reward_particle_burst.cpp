/*
 * Plays the particle system, then rewrites its live particles' velocities once from a coroutine;
 * isPlaying_ bars another burst until that rewrite is done.
 */
#include "ui/effects/reward_particle_burst.h"

#include "engine/random/random.h"

#include <vector>

engine::Ref<RewardParticleBurst> RewardParticleBurst::Instance;

void RewardParticleBurst::Awake() { Instance = this; }

void RewardParticleBurst::PlayAt(engine::Vector3 position) {
    if (isPlaying_) return;
    transform()->set_position(position);
    particles->Play(true);
    isPlaying_ = true;
    StartCoroutine(FlingRoutine());
}

engine::Coroutine RewardParticleBurst::FlingRoutine() {
    co_yield engine::WaitForSeconds(flingDelay);
    std::vector<engine::ParticleSystem::Particle> live;
    const int count = particles->GetParticles(live);
    // With the defaults each velocity is multiplied by 25 to 50: flingSpeed 50 times the drawn
    // factor.
    for (int i = 0; i < count; ++i)
        live[std::size_t(i)].velocity = live[std::size_t(i)].velocity * (flingSpeed * engine::Random::Range(MinFling, MaxFling));
    particles->SetParticles(live, count);
    isPlaying_ = false;
}
