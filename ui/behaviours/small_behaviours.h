// Small components that prefabs and scenes attach to objects, each driven by its lifecycle
// calls or by listeners wired in the scene:
//   TintGroup               SetTint(r, g, b, a): the colour on every sprite renderer and as
//                           start colour of every particle system of the group
//   ShakeEffect             enable it to shake: every frame the object moves by a random step
//                           of up to 10 x amplitude on x and y (a random walk), and `duration`
//                           seconds after each enable the component disables itself and the
//                           object returns to where it stood at Awake
//   AspectScaledToggle      scales its object by LerpByAspect(0.77, 1) at Start; Show / Hide
//                           switch the target (when set) on and off
//   DeactivateAfterAnimation  deactivates its object once its legacy animation stops playing;
//                           without an animation it logs an error and removes itself
//   ColliderSwitch          the scene's one switch of its object's collider (SetEnabled)
//   ArcText                 a text whose glyphs follow a circle of radius radiusScale x radius
//                           arching upward: a vertex at (x, y) turns by -360 x / C degrees
//                           about the circle's centre R below the baseline (C = 2 pi R, cached)
//   EventRelay              Fire raises onFire; FireFalse / FireTrue raise onSwitch
#pragma once

#include "engine/scene/animation.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/physics.h"
#include "engine/scene/renderer.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

#include <cstdint>
#include <vector>

class TintGroup : public engine::MonoBehaviour {
    BW_OBJECT(TintGroup, engine::MonoBehaviour)
public:
    std::vector<engine::Ref<engine::SpriteRenderer>> sprites;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;

    TintGroup() = default;
    TintGroup(const TintGroup& other) : MonoBehaviour(other), sprites(other.sprites), particleSystems(other.particleSystems) {}

    void SetTint(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
};

class ShakeEffect : public engine::MonoBehaviour {
    BW_OBJECT(ShakeEffect, engine::MonoBehaviour)
public:
    // The step's bound is StepScale x amplitude on each axis.
    static constexpr float StepScale = 10.0f;

    float amplitude = 0.01f;
    float duration = 0.1f;

    ShakeEffect() = default;
    ShakeEffect(const ShakeEffect& other) : MonoBehaviour(other), amplitude(other.amplitude), duration(other.duration) {}

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    engine::Vector3 get_HomePosition() const { return homePosition_; }

private:
    engine::Coroutine StopAfterDuration();
    engine::Vector3 homePosition_{};
};

class AspectScaledToggle : public engine::MonoBehaviour {
    BW_OBJECT(AspectScaledToggle, engine::MonoBehaviour)
public:
    static constexpr float ScaleAt4By3 = 0.77f;
    static constexpr float ScaleAt16By9 = 1.0f;

    static void Methods(engine::MethodTable<AspectScaledToggle>& t) {
        t.Add("Show", &AspectScaledToggle::Show);
        t.Add("Hide", &AspectScaledToggle::Hide);
    }

    engine::Ref<engine::GameObject> target;

    AspectScaledToggle() = default;
    AspectScaledToggle(const AspectScaledToggle& other) : MonoBehaviour(other), target(other.target) {}

    void Start() override;
    void Show();
    void Hide();
};

class DeactivateAfterAnimation : public engine::MonoBehaviour {
    BW_OBJECT(DeactivateAfterAnimation, engine::MonoBehaviour)
public:
    static constexpr const char* MissingAnimation = "DeactivateAfterAnimation: its object has no animation";

    DeactivateAfterAnimation() = default;
    DeactivateAfterAnimation(const DeactivateAfterAnimation& other) : MonoBehaviour(other) {}

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Animation> animation_;
};

class ColliderSwitch : public engine::MonoBehaviour {
    BW_OBJECT(ColliderSwitch, engine::MonoBehaviour)
public:
    static engine::Ref<ColliderSwitch> Instance;

    ColliderSwitch() = default;
    ColliderSwitch(const ColliderSwitch& other) : MonoBehaviour(other) {}

    void Awake() override;
    void SetEnabled(bool on);

private:
    engine::Ref<engine::Collider> collider_;
};

class ArcText : public engine::Text {
    BW_OBJECT(ArcText, engine::Text)
public:
    float radiusScale = 0.5f;
    float radius = 100.0f;

    ArcText() = default;
    ArcText(const ArcText& other) : Text(other), radiusScale(other.radiusScale), radius(other.radius) {}

    // Where the arc puts a vertex at (x, y), for the current radius.
    engine::Vector3 Bend(engine::Vector3 vertex);
    float get_Circumference() const { return cachedCircumference_; }

protected:
    void OnFillVBO(std::vector<engine::UIVertex>& vbo) override;

private:
    float cachedRadiusScale_ = -1.0f;
    float cachedRadius_ = -1.0f;
    float cachedCircumference_ = -1.0f;
};

class EventRelay : public engine::MonoBehaviour {
    BW_OBJECT(EventRelay, engine::MonoBehaviour)
public:
    class SwitchEvent : public engine::UIEvent<bool> {};

    static void Methods(engine::MethodTable<EventRelay>& t) {
        t.Add("Fire", &EventRelay::Fire);
        t.Add("FireFalse", &EventRelay::FireFalse);
        t.Add("FireTrue", &EventRelay::FireTrue);
    }

    engine::UIEvent<> onFire;
    SwitchEvent onSwitch;

    EventRelay() = default;
    EventRelay(const EventRelay& other) : MonoBehaviour(other), onFire(other.onFire), onSwitch(other.onSwitch) {}

    void Fire() { onFire.Invoke(); }
    void FireFalse() { onSwitch.Invoke(false); }
    void FireTrue() { onSwitch.Invoke(true); }
};
