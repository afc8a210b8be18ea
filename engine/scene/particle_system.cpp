/*
 * Runs the life of a particle system: playing, emitting, moving and dropping its particles.
 * Simulate first ages and moves the live ones, then turns the elapsed emission time into a whole
 * number of EmitOne calls. EmitOne picks a start and a direction from the shape and passes them to
 * the five-value Emit, which appends the particle. Play, Stop, Pause and Clear only change flags,
 * clocks or the list, through ForTree, and Simulate acts on the result. Each system registers with
 * ScenePasses when constructed and must leave again when destroyed.
 */
#include "engine/scene/particle_system.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/particle_random.h"
#include "engine/scene/scene_passes.h"

#include <algorithm>
#include <cmath>

namespace engine {

ParticleSystem::ParticleSystem() : seed_(detail::NextParticleSeed()), rng_(seed_) { detail::ScenePasses::Track(this); }

// A copy takes the settings but starts stopped and without particles. It draws a seed of its own,
// so that it does not repeat the pattern of the original.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other),
      duration_(other.duration_),
      loop_(other.loop_),
      startDelay_(other.startDelay_),
      startLifetime_(other.startLifetime_),
      startSpeed_(other.startSpeed_),
      startSize_(other.startSize_),
      startColor_(other.startColor_),
      startRotation_(other.startRotation_),
      gravityModifier_(other.gravityModifier_),
      emissionRate_(other.emissionRate_),
      enableEmission_(other.enableEmission_),
      maxParticles_(other.maxParticles_),
      playbackSpeed_(other.playbackSpeed_),
      playOnAwake_(other.playOnAwake_),
      simulationSpace_(other.simulationSpace_),
      shapeType_(other.shapeType_),
      shapeAngle_(other.shapeAngle_),
      shapeRadius_(other.shapeRadius_),
      seed_(detail::NextParticleSeed()),
      rng_(seed_),
      sprite_(other.sprite_) {
    detail::ScenePasses::Track(this);
}

ParticleSystem::~ParticleSystem() { detail::ScenePasses::Untrack(this); }

void ParticleSystem::set_randomSeed(std::uint32_t value) {
    seed_ = value;
    // Seeds 0 and 1 give the same sequence, while randomSeed() still returns the value that was
    // set.
    rng_ = value ? value : 1u;
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F f) {
    f(*this);
    if (!withChildren || !owner()) return;
    // The p != this test keeps f from running twice on this system if the search returns it as
    // well.
    for (auto& child : owner()->GetComponentsInChildren<ParticleSystem>(true))
        if (ParticleSystem* p = child.get(); p && p != this) f(*p);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    // A paused system counts as alive even when it holds no particles.
    if (playing_ || paused_ || !particles_.empty()) return true;
    if (!withChildren || !owner()) return false;
    // Each system found is asked with false, so it answers for itself and does not search again.
    for (auto& child : owner()->GetComponentsInChildren<ParticleSystem>(true))
        if (ParticleSystem* p = child.get(); p && p != this && p->IsAlive(false)) return true;
    return false;
}

float ParticleSystem::time() const {
    // elapsed_ includes the delay, so the time stays 0 until the delay is over. With startDelay 1,
    // duration 5 and elapsed_ 8, t is 7: a looping system returns 2, any other returns 5.
    double t = std::max(0.0, elapsed_ - startDelay_);
    if (duration_ <= 0.0f) return 0.0f;
    if (loop_) return static_cast<float>(std::fmod(t, static_cast<double>(duration_)));
    return static_cast<float>(std::min(t, static_cast<double>(duration_)));
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        // Notes the active state at once, so that the frame pass does not take an activation the
        // game has already handled for a new one.
        if (p.owner()) p.wasActive_ = p.owner()->activeInHierarchy();
        // Resuming keeps elapsed_ and emitCarry_, so emission goes on where it halted; only a
        // start from the stopped state resets them.
        if (p.paused_) {
            p.paused_ = false;
            p.playing_ = true;
            return;
        }
        if (p.playing_) return;
        p.playing_ = true;
        p.elapsed_ = 0.0;
        p.emitCarry_ = 0.0;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        if (p.owner()) p.wasActive_ = p.owner()->activeInHierarchy();
        p.playing_ = false;
        // Simulate returns early while paused_ is set, so without this the remaining particles
        // would hang still instead of dying out.
        p.paused_ = false;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        // playing_ stays set during a pause, which is why isPlaying() tests both flags. A stopped
        // system cannot be paused, even if particles are still in flight.
        if (p.playing_) p.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::EmitOne() {
    // Emit makes the same test, but it has to pass here first: the last line of this method writes
    // to back(), which would be another particle if Emit had added none.
    if (static_cast<int>(particles_.size()) >= maxParticles_) return;
    Vector3 dir;
    Vector3 start;
    switch (shapeType_) {
        case ParticleSystemShapeType::Sphere:
            dir = detail::UnitSphere(rng_);
            // The distance is drawn evenly along the radius, so starts lie denser near the centre.
            start = dir * (shapeRadius_ * detail::Unit(rng_));
            break;
        case ParticleSystemShapeType::Circle: {
            float a = detail::Unit(rng_) * Mathf::PI * 2.0f;
            dir = Vector3(std::cos(a), std::sin(a), 0.0f);
            start = dir * (shapeRadius_ * detail::Unit(rng_));
            break;
        }
        case ParticleSystemShapeType::Cone: {
            // An even z between the cosine of the angle and 1 spreads directions evenly over the
            // cone's cap. At 60 degrees z runs from 0.5 to 1; at 0 degrees it is 1, straight along
            // the axis.
            float cosMax = std::cos(std::clamp(shapeAngle_, 0.0f, 90.0f) * Mathf::Deg2Rad);
            float z = cosMax + (1.0f - cosMax) * detail::Unit(rng_);
            float a = detail::Unit(rng_) * Mathf::PI * 2.0f;
            float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            dir = Vector3(r * std::cos(a), r * std::sin(a), z);
            // The square root spreads the starts evenly over the disc; without it they would crowd
            // at the centre.
            float b = detail::Unit(rng_) * Mathf::PI * 2.0f, d = shapeRadius_ * std::sqrt(detail::Unit(rng_));
            start = Vector3(d * std::cos(b), d * std::sin(b), 0.0f);
            break;
        }
    }
    Vector3 velocity = dir * startSpeed_;
    // World particles are converted once, here, so later moves of the transform leave them alone.
    // Local ones keep the shape's own coordinates.
    if (simulationSpace_ == ParticleSystemSimulationSpace::World && owner()) {
        Transform* t = owner()->rawTransform();
        start = t->TransformPoint(start);
        velocity = t->TransformDirection(velocity);
    }
    Emit(start, velocity, startSize_, startLifetime_, Color32(startColor_));
    particles_.back().rotation = startRotation_;
}

void ParticleSystem::Emit(int count) {
    if (owner()) wasActive_ = owner()->activeInHierarchy();
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color32 color) {
    if (static_cast<int>(particles_.size()) >= maxParticles_) return;
    Particle p;
    p.position = position;
    p.velocity = velocity;
    p.size = size;
    p.lifetime = p.startLifetime = lifetime;
    p.color = color;
    // This draw advances the system's generator, so particles emitted by hand change the
    // directions of those that follow.
    p.randomSeed = detail::XorShift(rng_);
    particles_.push_back(p);
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = particles_;
    return static_cast<int>(particles_.size());
}

int ParticleSystem::GetParticles(Particle* out, int size) const {
    int n = std::min(size, static_cast<int>(particles_.size()));
    // A null array or a size of zero or less copies nothing.
    if (!out || n <= 0) return 0;
    std::copy(particles_.begin(), particles_.begin() + n, out);
    return n;
}

void ParticleSystem::SetParticles(const std::vector<Particle>& particles, int count) {
    SetParticles(particles.data(), std::min(count, static_cast<int>(particles.size())));
}

void ParticleSystem::SetParticles(const Particle* particles, int count) {
    // Clearing comes before the null test, so a null array empties the system.
    particles_.clear();
    if (!particles) return;
    // The limit counts entries read, not entries kept: with maxParticles 3 and one dead entry
    // among the first three, two particles remain.
    for (int i = 0; i < count && i < maxParticles_; ++i)
        if (particles[i].lifetime > 0.0f) particles_.push_back(particles[i]);
}

void ParticleSystem::Simulate(float deltaTime) {
    if (paused_ || deltaTime <= 0.0f) return;
    double dt = deltaTime;
    // Age and move what lives.
    float fall = 9.81f * gravityModifier_ * deltaTime;
    // Survivors are moved forward within the same vector in their old order. keep never passes i,
    // so no particle is overwritten before it has been read.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.lifetime -= deltaTime;
        if (p.lifetime <= 0.0f) continue;
        // Velocity changes before position, so the new fall speed already counts in this step. In
        // Local space y is the transform's own axis.
        p.velocity.y -= fall;
        p.position += p.velocity * deltaTime;
        p.rotation += p.angularVelocity * deltaTime;
        particles_[keep++] = p;
    }
    particles_.resize(keep);
    // Stopped systems get this far, so their particles age but no new ones come. Emission follows
    // the ageing, so a new particle first ages in the next step.
    if (!playing_) return;
    // Emit over the part of this step that lies in the emission time.
    double before = elapsed_;
    elapsed_ += dt;
    double from = std::max(before, static_cast<double>(startDelay_));
    double to = loop_ ? elapsed_ : std::min(elapsed_, static_cast<double>(startDelay_) + duration_);
    if (enableEmission_ && to > from) {
        // With startDelay 0.5 and rate 25, a step from 0.4 to 0.6 emits over 0.1 seconds, which
        // gives 2.5: two particles now and 0.5 carried over. Without the carry, low rates at short
        // steps would never emit.
        emitCarry_ += (to - from) * emissionRate_;
        int n = static_cast<int>(std::floor(emitCarry_));
        emitCarry_ -= n;
        for (int i = 0; i < n; ++i) EmitOne();
    }
    // A system that does not loop keeps playing after its emission time until the last particle is
    // gone.
    if (!loop_ && elapsed_ >= static_cast<double>(startDelay_) + duration_ && particles_.empty()) playing_ = false;
}

}  // namespace engine
