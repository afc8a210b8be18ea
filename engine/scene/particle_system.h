// ParticleSystem: emits particles that move with their velocity (and gravity), and die when
// their lifetime runs out, on scaled game time. While playing it emits emissionRate particles
// a second for `duration` seconds after `startDelay` (over and over when looping); Emit(count)
// emits at once, playing or not. New particles take the start values (colour, size, speed,
// lifetime) and leave from the shape in a random direction of their own generator, so
// particles never disturb the game's random numbers.
//
// With playOnAwake the system plays when its game object becomes active (unless the game
// already played or stopped it); deactivating the game object stops and clears it.
// Positions and velocities are in the transform's space (Local) or the world's (World).
#pragma once

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Sprite;

enum class ParticleSystemSimulationSpace : int { Local = 0, World = 1 };
// Where particles start and which way they go: from the centre in any direction (Sphere), in
// the x-y plane (Circle), or within `shapeAngle` degrees of the forward axis (Cone); from a
// random point within `shapeRadius` of the centre.
enum class ParticleSystemShapeType : int { Sphere = 0, Circle = 1, Cone = 2 };

class ParticleSystem : public Component {
    BW_OBJECT(ParticleSystem, Component)
public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float lifetime = 0.0f;  // seconds left
        float startLifetime = 0.0f;
        float size = 1.0f;
        float rotation = 0.0f;  // degrees
        float angularVelocity = 0.0f;
        Color32 color{255, 255, 255, 255};
        std::uint32_t randomSeed = 0;
    };

    ParticleSystem();
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override;

    // Settings ----------------------------------------------------------------------------
    float duration() const { return duration_; }
    void set_duration(float value) { duration_ = value; }
    bool loop() const { return loop_; }
    void set_loop(bool value) { loop_ = value; }
    float startDelay() const { return startDelay_; }
    void set_startDelay(float value) { startDelay_ = value; }
    float startLifetime() const { return startLifetime_; }
    void set_startLifetime(float value) { startLifetime_ = value; }
    float startSpeed() const { return startSpeed_; }
    void set_startSpeed(float value) { startSpeed_ = value; }
    float startSize() const { return startSize_; }
    void set_startSize(float value) { startSize_ = value; }
    Color startColor() const { return startColor_; }
    void set_startColor(Color value) { startColor_ = value; }
    float startRotation() const { return startRotation_; }
    void set_startRotation(float value) { startRotation_ = value; }
    float gravityModifier() const { return gravityModifier_; }
    void set_gravityModifier(float value) { gravityModifier_ = value; }
    float emissionRate() const { return emissionRate_; }
    void set_emissionRate(float value) { emissionRate_ = value; }
    bool enableEmission() const { return enableEmission_; }
    void set_enableEmission(bool value) { enableEmission_ = value; }
    int maxParticles() const { return maxParticles_; }
    void set_maxParticles(int value) { maxParticles_ = value; }
    float playbackSpeed() const { return playbackSpeed_; }
    void set_playbackSpeed(float value) { playbackSpeed_ = value; }
    bool playOnAwake() const { return playOnAwake_; }
    void set_playOnAwake(bool value) { playOnAwake_ = value; }
    ParticleSystemSimulationSpace simulationSpace() const { return simulationSpace_; }
    void set_simulationSpace(ParticleSystemSimulationSpace value) { simulationSpace_ = value; }
    ParticleSystemShapeType shapeType() const { return shapeType_; }
    void set_shapeType(ParticleSystemShapeType value) { shapeType_ = value; }
    float shapeAngle() const { return shapeAngle_; }
    void set_shapeAngle(float value) { shapeAngle_ = value; }
    float shapeRadius() const { return shapeRadius_; }
    void set_shapeRadius(float value) { shapeRadius_ = value; }
    // The picture each particle shows (a plain square without one); sorted among the sprites
    // by the object's renderer when it has one.
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void set_sprite(std::shared_ptr<Sprite> value) { sprite_ = std::move(value); }
    std::uint32_t randomSeed() const { return seed_; }
    void set_randomSeed(std::uint32_t value);

    // State ---------------------------------------------------------------------------------
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    // Playing or holding live particles (this system, and its children when asked).
    bool IsAlive(bool withChildren = true) const;
    // Seconds into the current cycle of emission.
    float time() const;
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // Play, Stop, Pause and Clear act on the child systems too unless withChildren is false.
    // Play resumes a paused system and leaves a playing one as it is. Stop ends emission; the
    // live particles fly on until their lifetime ends.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits `count` particles now (up to maxParticles alive).
    void Emit(int count);
    // Emits one particle with these values.
    void Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color32 color);

    // Copies the live particles into `out` (resized to hold them); returns the count.
    int GetParticles(std::vector<Particle>& out) const;
    // Copies up to size() live particles into the array; returns the count copied.
    int GetParticles(Particle* out, int size) const;
    // Replaces the live particles by the first `count` (those with no lifetime left die).
    void SetParticles(const std::vector<Particle>& particles, int count);
    void SetParticles(const Particle* particles, int count);

    // Advances by `deltaTime` seconds now (the frame pass calls this; tests may too).
    void Simulate(float deltaTime);

private:
    friend struct ScenePassAccess;
    template <class F>
    void ForTree(bool withChildren, F f);
    std::uint32_t NextRandom();
    float Random01();
    void EmitOne();
    bool Settled() const;

    float duration_ = 5.0f;
    bool loop_ = true;
    float startDelay_ = 0.0f;
    float startLifetime_ = 5.0f;
    float startSpeed_ = 5.0f;
    float startSize_ = 1.0f;
    Color startColor_ = Color::white();
    float startRotation_ = 0.0f;
    float gravityModifier_ = 0.0f;
    float emissionRate_ = 10.0f;
    bool enableEmission_ = true;
    int maxParticles_ = 1000;
    float playbackSpeed_ = 1.0f;
    bool playOnAwake_ = true;
    ParticleSystemSimulationSpace simulationSpace_ = ParticleSystemSimulationSpace::Local;
    ParticleSystemShapeType shapeType_ = ParticleSystemShapeType::Sphere;
    float shapeAngle_ = 25.0f;
    float shapeRadius_ = 0.0f;
    std::uint32_t seed_;
    std::uint32_t rng_;

    std::shared_ptr<Sprite> sprite_;
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool paused_ = false;
    double elapsed_ = 0.0;  // since Play
    double emitCarry_ = 0.0;
    bool wasActive_ = false;  // seen active by the last frame pass
};

}  // namespace engine
