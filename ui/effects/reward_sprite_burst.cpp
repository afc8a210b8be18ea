/*
 * Moves the effect before starting its particles, and counts the burst even when no particle
 * system is wired.
 */
#include "ui/effects/reward_sprite_burst.h"

#include "engine/core/transform.h"

engine::Ref<RewardSpriteBurst> RewardSpriteBurst::Instance;

void RewardSpriteBurst::PlayAt(engine::Vector3 position) {
    transform()->set_position(position);
    if (extraParticles) extraParticles->Play(true);
    ++bursts_;
}

void RewardSpriteBurst::Celebrate() {
    if (Instance) Instance->Play();
}
