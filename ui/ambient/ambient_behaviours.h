// The ambient scene's decorations, each moved by the engine's lifecycle calls on scaled time
// (angles in degrees), and the sorting helper the stage's characters use:
//   SortingOrderSetter::Apply   sets a live renderer's sorting layer, then its order
//   OrbitingFloater    circles the origin about a random axis at 25 degrees a second, its
//                      radius breathing between 15 and 50 every 30 s, looking at the origin
//   PulsingLight       its material and light take the controller's colour inverted, 10 %
//                      towards white, times a pulse of its own speed and phase (no controller
//                      yet: the frame leaves them as they are)
//   DriftingShape      drifts around the origin on a random orbit, spinning about its own axis
//   DestroyAfterDelay  destroys its object `delay` seconds after Start (children first
//                      detached when asked)
#pragma once

#include "engine/scene/light.h"
#include "engine/scene/renderer.h"
#include "engine/script/mono_behaviour.h"

#include <string>

class SortingOrderSetter {
public:
    static void Apply(const engine::Ref<engine::Renderer>& renderer, const std::string& layerName, int order);
};

class OrbitingFloater : public engine::MonoBehaviour {
    BW_OBJECT(OrbitingFloater, engine::MonoBehaviour)
public:
    OrbitingFloater() = default;
    OrbitingFloater(const OrbitingFloater& other) : MonoBehaviour(other) {}
    void Start() override;
    void Update() override;
    // The orbit's radius at that time.
    static float Radius(float time);
    engine::Vector3 get_OrbitAxis() const { return orbitAxis_; }

private:
    engine::Vector3 orbitAxis_{};
};

class PulsingLight : public engine::MonoBehaviour {
    BW_OBJECT(PulsingLight, engine::MonoBehaviour)
public:
    PulsingLight() = default;
    PulsingLight(const PulsingLight& other) : MonoBehaviour(other) {}
    void Start() override;
    void Update() override;
    static engine::Vector3 UniformVector(float v) { return {v, v, v}; }

private:
    float speed_ = 0.0f;
    float phase_ = 0.0f;
};

class DriftingShape : public engine::MonoBehaviour {
    BW_OBJECT(DriftingShape, engine::MonoBehaviour)
public:
    // Not pi: the shape's second swing was tuned with this number.
    static constexpr float SwingConstant = 3.1415265f;

    DriftingShape() = default;
    DriftingShape(const DriftingShape& other) : MonoBehaviour(other) {}
    void Start() override;
    void Update() override;
    static engine::Vector3 UniformVector(float v) { return {v, v, v}; }

private:
    engine::Vector3 spinAxis_{};
    float spinSpeed_ = 0.0f;
    engine::Vector3 offset_{};
    engine::Vector3 orbitAxis_{};
    float orbitSpeed_ = 0.0f;
};

class DestroyAfterDelay : public engine::MonoBehaviour {
    BW_OBJECT(DestroyAfterDelay, engine::MonoBehaviour)
public:
    static void Methods(engine::MethodTable<DestroyAfterDelay>& t) { t.Add("DestroyNow", &DestroyAfterDelay::DestroyNow); }

    float delay = 1.0f;
    bool detachChildren = false;

    DestroyAfterDelay() = default;
    DestroyAfterDelay(const DestroyAfterDelay& other) : MonoBehaviour(other), delay(other.delay), detachChildren(other.detachChildren) {}
    void Start() override { Invoke("DestroyNow", delay); }
    void DestroyNow();
};
