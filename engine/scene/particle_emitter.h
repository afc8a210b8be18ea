// ParticleEmitter: the legacy emitter. While `emit` is on it emits between minEmission and
// maxEmission particles a second; Emit() emits such a count at once. A particle lives between
// minEnergy and maxEnergy seconds and starts with a size between minSize and maxSize and the
// velocity worldVelocity + localVelocity (turned with the transform) + a random part of up
// to rndVelocity on each axis. On scaled game time; its own random numbers.
#pragma once

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Sprite;

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float energy = 0.0f;  // seconds left
    float startEnergy = 0.0f;
    float size = 1.0f;
    float rotation = 0.0f;
    float angularVelocity = 0.0f;
    Color color = Color::white();
};

class ParticleEmitter : public Component {
    BW_OBJECT(ParticleEmitter, Component)
public:
    ParticleEmitter();
    ParticleEmitter(const ParticleEmitter& other);
    ~ParticleEmitter() override;

    bool enabled() const { return enabled_; }
    void set_enabled(bool value) { enabled_ = value; }
    bool emit() const { return emit_; }
    void set_emit(bool value) { emit_ = value; }
    float minSize() const { return minSize_; }
    void set_minSize(float v) { minSize_ = v; }
    float maxSize() const { return maxSize_; }
    void set_maxSize(float v) { maxSize_ = v; }
    float minEnergy() const { return minEnergy_; }
    void set_minEnergy(float v) { minEnergy_ = v; }
    float maxEnergy() const { return maxEnergy_; }
    void set_maxEnergy(float v) { maxEnergy_ = v; }
    float minEmission() const { return minEmission_; }
    void set_minEmission(float v) { minEmission_ = v; }
    float maxEmission() const { return maxEmission_; }
    void set_maxEmission(float v) { maxEmission_ = v; }
    Vector3 worldVelocity() const { return worldVelocity_; }
    void set_worldVelocity(Vector3 v) { worldVelocity_ = v; }
    Vector3 localVelocity() const { return localVelocity_; }
    void set_localVelocity(Vector3 v) { localVelocity_ = v; }
    Vector3 rndVelocity() const { return rndVelocity_; }
    void set_rndVelocity(Vector3 v) { rndVelocity_ = v; }
    // Particles in world space (default) or the transform's.
    bool useWorldSpace() const { return useWorldSpace_; }
    void set_useWorldSpace(bool v) { useWorldSpace_ = v; }

    // The picture each particle shows (a plain square without one).
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void set_sprite(std::shared_ptr<Sprite> value) { sprite_ = std::move(value); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Particles with no energy left are dropped.
    void set_particles(std::vector<Particle> value);

    // A random count in [minEmission, maxEmission] / `count` particles, now.
    void Emit();
    void Emit(int count);
    void ClearParticles() { particles_.clear(); }

    // Advances by `deltaTime` seconds now (the frame pass calls this; tests may too).
    void Simulate(float deltaTime);

private:
    void EmitOne();
    float Between(float a, float b);

    bool enabled_ = true;
    bool emit_ = true;
    float minSize_ = 0.1f, maxSize_ = 0.1f;
    float minEnergy_ = 3.0f, maxEnergy_ = 3.0f;
    float minEmission_ = 50.0f, maxEmission_ = 50.0f;
    Vector3 worldVelocity_, localVelocity_, rndVelocity_;
    bool useWorldSpace_ = true;
    std::uint32_t rng_;
    double emitCarry_ = 0.0;
    std::shared_ptr<Sprite> sprite_;
    std::vector<Particle> particles_;
};

}  // namespace engine
