/*
 * Implements components whose Awake or Start fetches what Update or a later call then uses.
 * ShakeEffect and DeactivateAfterAnimation finish by disabling themselves, while TintGroup and
 * ColliderSwitch wait for a caller. ArcText hooks into mesh building instead: Text lays the glyphs
 * out flat first, then each vertex is bent.
 */
#include "ui/behaviours/small_behaviours.h"

#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/random/random.h"
#include "foundation/number_util.h"
#include "foundation/scene_util.h"

#include <cmath>

engine::Ref<ColliderSwitch> ColliderSwitch::Instance;

void TintGroup::SetTint(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    const engine::Color colour(engine::Color32(r, g, b, a));
    for (const auto& sprite : sprites) sprite->set_color(colour);
    for (const auto& system : particleSystems) system->set_startColor(colour);
}

// Taken once and in world space, so an object moved elsewhere after Awake still goes back to this
// place when the shake ends.
void ShakeEffect::Awake() { homePosition_ = transform()->position(); }

void ShakeEffect::OnEnable() { StartCoroutine(StopAfterDuration()); }

engine::Coroutine ShakeEffect::StopAfterDuration() {
    co_yield engine::WaitForSeconds(duration);
    set_enabled(false);
}

void ShakeEffect::Update() {
    // With the default amplitude of 0.01 the bound is 0.1 units per axis and frame.
    const float bound = StepScale * amplitude;
    const float dx = engine::Random::Range(-bound, bound);
    const float dy = engine::Random::Range(-bound, bound);
    transform()->set_position(transform()->position() + engine::Vector3{dx, dy, 0.0f});
}

void ShakeEffect::OnDisable() { transform()->set_position(homePosition_); }

void AspectScaledToggle::Start() {
    const float s = NumberUtil::LerpByAspect(ScaleAt4By3, ScaleAt16By9);
    transform()->set_localScale({s, s, s});
}

void AspectScaledToggle::Show() {
    if (target) target->SetActive(true);
}

void AspectScaledToggle::Hide() {
    if (target) target->SetActive(false);
}

void DeactivateAfterAnimation::Start() {
    animation_ = gameObject()->GetComponent<engine::Animation>();
    if (!animation_) {
        engine::Debug::LogError(MissingAnimation);
        set_enabled(false);  // no Update before it goes at the end of the frame
        engine::Object::Destroy(engine::Ref<engine::Object>(this));
    }
}

void DeactivateAfterAnimation::Update() {
    // Start disables the component when it finds no animation, so an empty reference here means it
    // was lost afterwards.
    if (!animation_) throw engine::NullReferenceError("DeactivateAfterAnimation: the animation is gone");
    if (animation_->isPlaying()) return;
    // The component stays disabled when the object is activated again; otherwise the next Update
    // could find nothing playing and hide it at once.
    set_enabled(false);
    gameObject()->SetActive(false);
}

void ColliderSwitch::Awake() {
    collider_ = gameObject()->GetComponent<engine::Collider>();
    Instance = this;
}

void ColliderSwitch::SetEnabled(bool on) {
    SceneUtil::Log("collider switch");
    // The reference is filled in Awake, so a call before that throws too.
    if (!collider_) throw engine::NullReferenceError("ColliderSwitch: its object has no collider");
    collider_->set_enabled(on);
}

engine::Vector3 ArcText::Bend(engine::Vector3 v) {
    const float r = radiusScale * radius;
    // The cached values start at -1, which differs from the default radii, so the first call
    // computes the circumference.
    if (radiusScale != cachedRadiusScale_ || radius != cachedRadius_) {
        cachedRadiusScale_ = radiusScale;
        cachedRadius_ = radius;
        cachedCircumference_ = 2.0f * engine::Mathf::PI * r;
    }
    const engine::Quaternion q = engine::Quaternion::AngleAxis(-360.0f * v.x / cachedCircumference_, {0.0f, 0.0f, 1.0f});
    // With the defaults r is 50 and the circumference about 314.16. A vertex at (78.54, 0) turns
    // by -90 degrees to (50, 0), and the shift down by r puts it at (50, -50). At x = 0 nothing
    // turns, and the shift leaves y unchanged.
    return q * (engine::Vector3{0.0f, 1.0f, 0.0f} * (r + v.y)) + engine::Vector3{0.0f, -r, 0.0f};
}

void ArcText::OnFillVBO(std::vector<engine::UIVertex>& vbo) {
    Text::OnFillVBO(vbo);
    for (engine::UIVertex& v : vbo) v.position = Bend(v.position);
}
