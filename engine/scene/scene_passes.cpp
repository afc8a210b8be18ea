/*
 * Advances the tracked components once per frame, one class after another. Track adds a component
 * to its class's list and makes sure the frame hook exists; the hook calls Run, which goes through
 * each list with Each. For animators, animations and particle systems, Run compares the object's
 * active state with the mark left by the last pass, so that work tied to activation or
 * deactivation happens once per change.
 */
#include "engine/scene/scene_passes.h"

#include "engine/core/frame_hooks.h"
#include "engine/log/log.h"
#include "engine/scene/animation.h"
#include "engine/scene/animator.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/tracked.h"
#include "engine/time/time.h"

#include <exception>

namespace engine {

// The frame pass reads and writes the activation marks of the components it runs.
struct ScenePassAccess {
    static bool& WasActive(Animator* a) { return a->wasActive_; }
    static bool& WasActive(Animation* a) { return a->wasActive_; }
    static bool& WasActive(ParticleSystem* p) { return p->wasActive_; }
};

namespace detail {
namespace {

void InstallHook() {
    // A function-local static is initialised once, so the hook is added a single time however many
    // components are tracked.
    static const bool installed = [] {
        AddFrameHook(FramePhase::AfterUpdate, [] { ScenePasses::Run(); });
        return true;
    }();
    (void)installed;
}

// Runs `step` on each live tracked component (a step may create or destroy others).
template <class T, class F>
void Each(F step) {
    // Kept between passes for its capacity. It is swapped into a local list, so a nested call for
    // the same class cannot disturb the list being walked, and the clear drops the refs left from
    // the last pass.
    static std::vector<Ref<T>> scratch;
    std::vector<Ref<T>> list;
    list.swap(scratch);
    list.clear();
    // Copied first, since a step may change All(). Components added during the pass wait for the
    // next one, and those destroyed are skipped below.
    for (T* c : Tracked<T>::All()) list.emplace_back(c);
    for (auto& ref : list) {
        T* c = ref.get();
        if (!c || !InScene(c)) continue;
        try {
            step(c);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
    list.swap(scratch);
}

}  // namespace

void ScenePasses::Track(Animator* a) {
    InstallHook();
    Tracked<Animator>::Add(a);
}
void ScenePasses::Untrack(Animator* a) { Tracked<Animator>::Remove(a); }
void ScenePasses::Track(Animation* a) {
    InstallHook();
    Tracked<Animation>::Add(a);
}
void ScenePasses::Untrack(Animation* a) { Tracked<Animation>::Remove(a); }
void ScenePasses::Track(ParticleSystem* p) {
    InstallHook();
    Tracked<ParticleSystem>::Add(p);
}
void ScenePasses::Untrack(ParticleSystem* p) { Tracked<ParticleSystem>::Remove(p); }
void ScenePasses::Track(ParticleEmitter* p) {
    InstallHook();
    Tracked<ParticleEmitter>::Add(p);
}
void ScenePasses::Untrack(ParticleEmitter* p) { Tracked<ParticleEmitter>::Remove(p); }

void ScenePasses::Run() {
    float dt = Time::deltaTime();
    float realDt = Time::unscaledDeltaTime();
    Each<Animator>([&](Animator* a) {
        bool active = a->owner()->activeInHierarchy();
        bool& was = ScenePassAccess::WasActive(a);
        if (!active) {
            // Only the first pass after deactivation rebinds. Disabling the component alone does
            // not, as enabled() is checked only for the update.
            if (was) a->Rebind();
            was = false;
            return;
        }
        was = true;
        if (a->enabled()) a->Update(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? realDt : dt);
    });
    Each<Animation>([&](Animation* a) {
        bool active = a->owner()->activeInHierarchy();
        bool& was = ScenePassAccess::WasActive(a);
        if (!active) {
            if (was) a->Stop();
            was = false;
            return;
        }
        if (!was) {
            was = true;
            if (a->playAutomatically() && !a->isPlaying() && a->enabled()) a->Play();
            return;  // starts this frame; time runs from the next
        }
        if (a->enabled()) a->Update(dt);
    });
    Each<ParticleSystem>([&](ParticleSystem* p) {
        bool active = p->owner()->activeInHierarchy();
        bool& was = ScenePassAccess::WasActive(p);
        if (!active) {
            if (was) {
                p->Stop(false);
                p->Clear(false);
            }
            was = false;
            return;
        }
        if (!was) {
            was = true;
            // Unlike an animation, a system started here is also simulated in this same pass.
            if (p->playOnAwake()) p->Play(false);
        }
        // Playback speed scales the step: 0.02 s at speed 2 simulates 0.04 s.
        p->Simulate(dt * p->playbackSpeed());
    });
    Each<ParticleEmitter>([&](ParticleEmitter* p) {
        // Emitters have no activation mark: on an inactive object they are just not advanced, and
        // this pass clears nothing.
        if (p->owner()->activeInHierarchy()) p->Simulate(dt);
    });
}

}  // namespace detail
}  // namespace engine
