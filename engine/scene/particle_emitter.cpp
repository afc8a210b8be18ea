/*
 * Creates particles with random energy, size and velocity, then moves and ages them until their
 * energy runs out. Simulate drives a step: it updates the live particles first, then turns the
 * emission rate into a whole number of new ones through Emit and EmitOne. Random draws share the
 * emitter's own rng_, and construction and destruction keep it registered with the scene passes.
 */
#include "engine/scene/particle_emitter.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/particle_random.h"
#include "engine/scene/scene_passes.h"

#include <algorithm>
#include <cmath>

namespace engine {

ParticleEmitter::ParticleEmitter() : rng_(detail::NextParticleSeed()) { detail::ScenePasses::Track(this); }

ParticleEmitter::ParticleEmitter(const ParticleEmitter& o)
    : Component(o),
      enabled_(o.enabled_),
      emit_(o.emit_),
      minSize_(o.minSize_),
      maxSize_(o.maxSize_),
      minEnergy_(o.minEnergy_),
      maxEnergy_(o.maxEnergy_),
      minEmission_(o.minEmission_),
      maxEmission_(o.maxEmission_),
      worldVelocity_(o.worldVelocity_),
      localVelocity_(o.localVelocity_),
      rndVelocity_(o.rndVelocity_),
      useWorldSpace_(o.useWorldSpace_),
      rng_(detail::NextParticleSeed()),
      sprite_(o.sprite_) {
    detail::ScenePasses::Track(this);
}

ParticleEmitter::~ParticleEmitter() { detail::ScenePasses::Untrack(this); }

float ParticleEmitter::Between(float a, float b) { return a + (b - a) * detail::Unit(rng_); }

void ParticleEmitter::set_particles(std::vector<Particle> value) {
    value.erase(std::remove_if(value.begin(), value.end(), [](const Particle& p) { return p.energy <= 0.0f; }),
                value.end());
    particles_ = std::move(value);
}

// Reads the owner's transform without a check, so callers go through Emit(int), which returns
// early when there is no owner.
void ParticleEmitter::EmitOne() {
    Transform* t = owner()->rawTransform();
    Particle p;
    p.energy = p.startEnergy = Between(minEnergy_, maxEnergy_);
    p.size = Between(minSize_, maxSize_);
    Vector3 rnd((detail::Unit(rng_) * 2 - 1) * rndVelocity_.x, (detail::Unit(rng_) * 2 - 1) * rndVelocity_.y,
                (detail::Unit(rng_) * 2 - 1) * rndVelocity_.z);
    Vector3 velocity = worldVelocity_ + t->TransformDirection(localVelocity_) + rnd;
    if (useWorldSpace_) {
        p.position = t->position();
        p.velocity = velocity;
    } else {
        // The velocity was summed in world space, so it is turned into the emitter's space here;
        // the position keeps its default instead of the transform's.
        p.velocity = t->InverseTransformDirection(velocity);
    }
    particles_.push_back(p);
}

void ParticleEmitter::Emit() {
    int lo = static_cast<int>(std::floor(minEmission_)), hi = static_cast<int>(std::floor(maxEmission_));
    if (hi < lo) std::swap(lo, hi);
    // Both ends are included: limits 2.7 and 5.2 floor to 2 and 5, and the remainder by 4 adds 0
    // to 3. The + 1 also keeps the divisor from being zero.
    int n = lo + static_cast<int>(detail::XorShift(rng_) % static_cast<std::uint32_t>(hi - lo + 1));
    Emit(n);
}

void ParticleEmitter::Emit(int count) {
    if (!owner()) return;
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleEmitter::Simulate(float deltaTime) {
    if (deltaTime <= 0.0f) return;
    std::size_t keep = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.energy -= deltaTime;
        if (p.energy <= 0.0f) continue;
        p.position += p.velocity * deltaTime;
        p.rotation += p.angularVelocity * deltaTime;
        // Survivors slide down over expired ones in order; keep never passes i, so no unread
        // particle is overwritten.
        particles_[keep++] = p;
    }
    particles_.resize(keep);
    // Switching emission off stops new particles only; those alive have already been moved and
    // aged above.
    if (!emit_ || !enabled_) return;
    // The fraction carries over so low rates still emit: at 50 a second and steps of 0.03, the
    // first gives 1.5 and emits 1, the next reaches 2.0 and emits 2.
    emitCarry_ += deltaTime * Between(minEmission_, maxEmission_);
    int n = static_cast<int>(std::floor(emitCarry_));
    emitCarry_ -= n;
    Emit(n);
}

}  // namespace engine
