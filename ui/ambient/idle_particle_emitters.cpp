/*
 * Switches emission for the whole wired list at once; callers reach it through Instance, which
 * holds the object whose Awake ran last.
 */
#include "ui/ambient/idle_particle_emitters.h"

engine::Ref<IdleParticleEmitters> IdleParticleEmitters::Instance;

void IdleParticleEmitters::Awake() { Instance = this; }

void IdleParticleEmitters::StartEmitting() {
    for (const engine::Ref<engine::ParticleEmitter>& emitter : emitters) emitter->set_emit(true);
}

void IdleParticleEmitters::StopEmitting() {
    for (const engine::Ref<engine::ParticleEmitter>& emitter : emitters) emitter->set_emit(false);
}
