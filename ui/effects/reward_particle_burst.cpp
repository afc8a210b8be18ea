#include "ui/effects/reward_particle_burst.h"

#include "engine/core/transform.h"
#include "engine/random/random.h"

#include <vector>

engine::Ref<RewardParticleBurst> RewardParticleBurst::Instance;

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
    for (int i = 0; i < count; ++i)
        live[static_cast<std::size_t>(i)].velocity *= flingSpeed * engine::Random::Range(FlingMinFactor, FlingMaxFactor);
    particles->SetParticles(live, count);
    isPlaying_ = false;
}
