/*
 * Moves and lights the decorations of the ambient scene. Start draws each object's random axes,
 * speeds and phases once; Update then computes position and rotation directly from the engine's
 * time instead of adding up steps, so the frame rate does not change the path. PulsingLight also
 * depends on AmbientSceneController, whose blended colour it reads each frame.
 */
#include "ui/ambient/ambient_behaviours.h"

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/random/random.h"
#include "engine/time/time.h"
#include "ui/ambient/ambient_scene_controller.h"

#include <cmath>

using engine::Random;
using engine::Vector3;

namespace {

Vector3 RandomUnit() {
    const Vector3 v{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
    // A vector too short to normalise gives zero, which callers get as an axis that does not turn
    // or an offset at the origin.
    return v.magnitude() > 1e-5f ? v.normalized() : Vector3{};
}

}  // namespace

void SortingOrderSetter::Apply(const engine::Ref<engine::Renderer>& renderer, const std::string& layerName, int order) {
    if (!renderer) return;
    renderer->set_sortingLayerName(layerName);
    renderer->set_sortingOrder(order);
}

void OrbitingFloater::Start() { orbitAxis_ = RandomUnit(); }

float OrbitingFloater::Radius(float time) {
    // wave runs from 1 to 0 and back in 30 s, and cubing it keeps the radius near the small end
    // for longer: 50 at 0 s, 19.375 at 7.5 s (0.125 * 35 + 15) and 15 at 15 s.
    const float wave = std::cos(time * engine::Mathf::PI / 15.0f) * 0.5f + 0.5f;
    return wave * wave * wave * 35.0f + 15.0f;
}

void OrbitingFloater::Update() {
    const float time = engine::Time::time();
    transform()->set_position(engine::Quaternion::Euler(orbitAxis_ * (time * 25.0f)) * Vector3{0.0f, Radius(time), 0.0f});
    // Must follow the move, since the direction to the origin depends on the new position.
    transform()->LookAt(Vector3{});
}

void PulsingLight::Start() {
    transform()->set_localScale(UniformVector(1.5f));
    speed_ = Random::Range(4.0f, 8.0f);
    phase_ = Random::Range(0.0f, 6.2831855f);
}

void PulsingLight::Update() {
    const engine::Ref<AmbientSceneController>& controller = AmbientSceneController::Instance;
    if (!controller) return;
    const engine::Color b = controller->get_Blended();
    const engine::Color c = engine::Color::Lerp({1.0f - b.r, 1.0f - b.g, 1.0f - b.b, b.a}, engine::Color::white(), 0.1f);
    // s stays between 0.02 and 1, so the squared pulse dims the colour strongly but never to zero.
    const float s = std::sin(engine::Time::time() * speed_ + phase_) * 0.49f + 0.51f;
    const engine::Color lit = c * (s * s);
    if (auto r = gameObject()->GetComponent<engine::Renderer>()) r->material()->SetColor(AmbientSceneController::ColorProperty, lit);
    if (auto light = gameObject()->GetComponent<engine::Light>()) light->set_color(lit);
}

void DriftingShape::Start() {
    spinAxis_ = RandomUnit();
    offset_ = RandomUnit() * Random::Range(16.5f, 18.0f);
    // Z is at least 0.5, so this vector can be normalised without the zero check of RandomUnit.
    orbitAxis_ = Vector3{Random::Range(-1.1f, 1.0f), Random::Range(0.0f, 0.1f), Random::Range(0.5f, 1.0f)}.normalized();
    orbitSpeed_ = Random::Range(10.0f, 20.0f);
    spinSpeed_ = Random::Range(1.0f, 90.0f);
    transform()->set_localScale(UniformVector(Random::Range(1.0f, 2.0f)));
}

void DriftingShape::Update() {
    const float time = engine::Time::time();
    const engine::Quaternion q = engine::Quaternion::Euler(orbitAxis_ * (time * orbitSpeed_));
    const float m = offset_.magnitude();
    // The shape's own distance delays both swings. s1 repeats about every 6.3 s and s2 about every
    // 8 s, so they drift out of step.
    const float s1 = std::sin(time - m / 10.0f) * 0.5f + 0.5f;
    const float s2 = std::sin(time * SwingConstant * 0.25f - m / 10.0f) * 0.5f + 0.5f;
    const Vector3 turned = q * offset_;
    // Both swings lie between 0 and 1, so the position is at most three offsets from the origin: 3
    // * 18 = 54.
    transform()->set_position(turned + offset_ * s1 + turned * s2);
    transform()->set_rotation(engine::Quaternion::Euler(spinAxis_ * (time * spinSpeed_)));
}

// Start invokes this by its name through the table filled in Methods, so a rename must change both
// strings too.
void DestroyAfterDelay::DestroyNow() {
    if (detachChildren) transform()->DetachChildren();
    engine::Object::Destroy(gameObject());
}
