// The frame pass that advances animators, legacy animations and particles: once per frame
// after LateUpdate (the AfterUpdate frame hook), in that order, each in creation order.
#pragma once

namespace engine {
class Animator;
class Animation;
class ParticleSystem;
class ParticleEmitter;
}  // namespace engine

namespace engine::detail {

class ScenePasses {
public:
    static void Track(Animator* a);
    static void Untrack(Animator* a);
    static void Track(Animation* a);
    static void Untrack(Animation* a);
    static void Track(ParticleSystem* p);
    static void Untrack(ParticleSystem* p);
    static void Track(ParticleEmitter* p);
    static void Untrack(ParticleEmitter* p);
    // One pass (the frame hook runs this).
    static void Run();
};

}  // namespace engine::detail
