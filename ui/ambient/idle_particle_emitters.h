// IdleParticleEmitters: the stage's particle emitters that emit only while the game is in idle
// mode. The game clock switches them on when idle mode begins and off when it ends.
#pragma once

#include "engine/scene/particle_emitter.h"
#include "engine/script/mono_behaviour.h"

#include <vector>

class IdleParticleEmitters : public engine::MonoBehaviour {
    BW_OBJECT(IdleParticleEmitters, engine::MonoBehaviour)
public:
    // The scene's instance, published in Awake.
    static engine::Ref<IdleParticleEmitters> Instance;

    // Wired by the scene.
    std::vector<engine::Ref<engine::ParticleEmitter>> emitters;

    IdleParticleEmitters() = default;
    IdleParticleEmitters(const IdleParticleEmitters& other) : MonoBehaviour(other), emitters(other.emitters) {}

    void Awake() override;
    // Emission on (off) for every emitter, in order.
    void StartEmitting();
    void StopEmitting();
};
