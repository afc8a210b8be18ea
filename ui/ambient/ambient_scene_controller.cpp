/*
 * Runs the ambient scene: cycles a palette, tints the core, halo and light with it, and lets the
 * keyboard adjust the glow and the time scale. RegisterScene registers the two decoration prefabs
 * and a scene builder that wires them into the controller. Start then spawns the decorations and
 * publishes Instance, through which PulsingLight reads the blended colour. Each Update works out
 * the colours, turns the object, advances the palette timer and passes the key-driven values to
 * the camera's GlowEffect.
 */
#include "ui/ambient/ambient_scene_controller.h"

#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/time/time.h"
#include "ui/ambient/ambient_behaviours.h"
#include "ui/art/interface_sprites.h"
#include "ui/art/sprite_registry.h"

#include <cmath>

using engine::Color;
using engine::GameObject;
using engine::Input;
using engine::KeyCode;

// Null until a controller's Start has run, so readers must check it, as PulsingLight does. A later
// controller's Start replaces it.
engine::Ref<AmbientSceneController> AmbientSceneController::Instance;

// The order here is the order of the cycle, which wraps from the last colour to the first.
const std::array<Color, 4>& AmbientSceneController::Palette() {
    static const std::array<Color, 4> palette = {Color(1.0f, 120.0f / 255.0f, 13.0f / 255.0f, 1.0f),
                                                 Color(155.0f / 255.0f, 1.0f, 30.0f / 255.0f, 1.0f),
                                                 Color(84.0f / 255.0f, 163.0f / 255.0f, 1.0f, 1.0f),
                                                 Color(1.0f, 47.0f / 255.0f, 0.0f, 1.0f)};
    return palette;
}

void AmbientSceneController::Start() {
    // All three colours start equal, so the first blend stands still on the first palette entry.
    target_ = Palette()[0];
    previous_ = target_;
    blended_ = target_;
    rotation = engine::Quaternion::identity();
    // A prefab that is not set ends its loop at once, leaving the scene without those decorations.
    for (int i = 0; i < FirstCount && firstPrefab; ++i) engine::Object::Instantiate(firstPrefab);
    for (int i = 0; i < SecondCount && secondPrefab; ++i) engine::Object::Instantiate(secondPrefab);
    const engine::Ref<engine::Camera> camera = engine::Camera::main();
    if (camera) camera->set_backgroundColor({0.08f, 0.08f, 0.08f, 1.0f});
    Instance = this;
    if (camera) glow_ = camera->gameObject()->GetComponent<GlowEffect>();
}

void AmbientSceneController::UpdateColors() {
    // On a switch the timer restarts, so t is 0 and the blend begins exactly at the old target.
    if (paletteTimer_ >= PaletteSeconds) {
        paletteTimer_ = 0.0f;
        paletteIndex_ = (paletteIndex_ + 1) % static_cast<int>(Palette().size());
        previous_ = target_;
        target_ = Palette()[std::size_t(paletteIndex_)];
    }
    // The factor is 0.625 a second: halfway after 0.8 s, complete after 1.6 s, then held until the
    // next switch. A PaletteSeconds below 1.6 would make the colour jump, because previous_ takes
    // the full target and not the blend reached.
    const float t = engine::Mathf::Clamp(paletteTimer_ * 0.125f * 5.0f, 0.0f, 1.0f);
    blended_ = Color::Lerp(previous_, target_, t);
    const float wave = std::sin(engine::Time::time()) * 0.48f + 0.52f;
    // wave lies between 0.04 and 1; the fourth power turns it into short flashes with long dark
    // spells. At its middle, 0.52, the pulse is only about 0.07.
    const float pulse = wave * wave * wave * wave;
    if (tinted) tinted->material()->SetColor(ColorProperty, blended_ * pulse);
    if (auto light = gameObject()->GetComponent<engine::Light>()) light->set_color(blended_ * pulse);
    if (inverseTinted)
        inverseTinted->material()->SetColor(
            InverseColorProperty,
            Color::Lerp({1.0f - blended_.r, 1.0f - blended_.g, 1.0f - blended_.b, 0.0f}, Color::white(), 0.1f));
}

void AmbientSceneController::HandleKeys() {
    // Dividing by the time scale gives real seconds, so the keys respond equally fast in slow
    // motion: a deltaTime of 0.01 at scale 0.5 becomes 0.02. At scale 0 the step is 0, which
    // avoids the division.
    const float dt = engine::Time::timeScale() > 0.0f ? engine::Time::deltaTime() / engine::Time::timeScale() : 0.0f;
    float scale = engine::Time::timeScale();
    if (Input::GetKey(KeyCode::RightArrow)) glowParamA += 0.2f * dt;
    if (Input::GetKey(KeyCode::LeftArrow)) glowParamA -= 0.2f * dt;
    if (Input::GetKey(KeyCode::UpArrow)) glowParamB += 0.4f * dt;
    if (Input::GetKey(KeyCode::DownArrow)) glowParamB -= 0.4f * dt;
    if (Input::GetKey(KeyCode::Period)) scale += 0.5f * dt;
    if (Input::GetKey(KeyCode::Comma)) scale -= 0.5f * dt;
    glowParamA = engine::Mathf::Clamp(glowParamA, 0.0f, 0.4f);
    glowParamB = engine::Mathf::Clamp(glowParamB, 0.0f, 0.95f);
    // The scale is written back each frame, so a value set elsewhere is pulled into 0.1 to 1, and
    // a scale of 0 becomes 0.1.
    scale = engine::Mathf::Clamp(scale, 0.1f, 1.0f);
    // Comes after the held keys and the clamps, so the reset wins over an arrow pressed in the
    // same frame; its values must lie within the ranges above.
    if (Input::GetKeyDown(KeyCode::Space)) {
        glowParamA = 0.05f;
        glowParamB = 0.1f;
        scale = 1.0f;
    }
    engine::Time::set_timeScale(scale);
}

void AmbientSceneController::Update() {
    UpdateColors();
    rotation = engine::Quaternion::Euler(0.0f, engine::Time::time() * 20.0f, 0.0f);
    // A vector of length 40 turning about X once every 18 s: the object spins at 40 degrees a
    // second, shared between Y and Z in changing parts.
    const engine::Vector3 spin = engine::Quaternion::Euler(engine::Time::time() * 20.0f, 0.0f, 0.0f) * engine::Vector3{0.0f, 40.0f, 0.0f};
    transform()->Rotate(spin * engine::Time::deltaTime());
    // Advanced after UpdateColors, so a frame's colours use the time gathered up to the frame
    // before.
    paletteTimer_ += engine::Time::deltaTime();
    HandleKeys();
    // Follows HandleKeys so that a key press shows in the same frame. glow_ is null when Start
    // found no camera or no GlowEffect on it.
    if (glow_) {
        glow_->firstParameter = glowParamA;
        glow_->secondParameter = glowParamB;
    }
}

namespace {

engine::Ref<GameObject> Decoration(const char* name, const char* spriteName, Color colour) {
    auto go = GameObject::Create<engine::SpriteRenderer>(name);
    auto renderer = go->GetComponent<engine::SpriteRenderer>();
    // The sprite is looked up once, at creation; without a registry the object keeps its renderer
    // and colour but gets no sprite.
    if (SpriteRegistry::instance) renderer->set_sprite(SpriteRegistry::instance->GetSprite(spriteName));
    renderer->set_color(colour);
    return go;
}

}  // namespace

void AmbientSceneController::RegisterScene() {
    engine::Prefabs::Register(FloaterPrefab, [] {
        auto go = Decoration("Floater", InterfaceSprites::AmbientOrb, Color(1.0f, 1.0f, 1.0f, 0.8f));
        go->AddComponent<OrbitingFloater>();
        return go;
    });
    engine::Prefabs::Register(ShapePrefab, [] {
        auto go = Decoration("Shape", InterfaceSprites::AmbientShard, Color(0.8f, 0.9f, 1.0f, 0.9f));
        // PulsingLight looks for a Light on its own object, so the shape needs one to cast its
        // colour.
        go->AddComponent<engine::Light>();
        go->AddComponent<DriftingShape>();
        go->AddComponent<PulsingLight>();
        return go;
    });
    engine::Scenes::Register(SceneName, [] {
        // Created before the core and the halo, because Decoration asks for the registry while it
        // builds them.
        GameObject::Create<SpriteRegistry>("SpriteRegistry");
        auto cameraGo = GameObject::Create("Main Camera");
        cameraGo->set_tag("MainCamera");
        cameraGo->transform()->set_position({0.0f, 0.0f, -80.0f});
        auto camera = cameraGo->AddComponent<engine::Camera>();
        camera->set_clearFlags(engine::CameraClearFlags::SolidColor);
        // With the camera 80 from the origin and the shapes at most 54 beyond it, the greatest
        // depth is 134, inside this plane.
        camera->set_farClipPlane(200.0f);
        cameraGo->AddComponent<GlowEffect>();
        auto core = Decoration("Core", InterfaceSprites::AmbientOrb, Color::white());
        core->transform()->set_localScale({12.0f, 12.0f, 1.0f});
        auto halo = Decoration("Halo", InterfaceSprites::AmbientRing, Color::white());
        halo->transform()->set_localScale({20.0f, 20.0f, 1.0f});
        auto go = GameObject::Create<engine::Light>("AmbientController");
        auto controller = go->AddComponent<AmbientSceneController>();
        // Looked up when the scene is built, under the names registered above. These fields must
        // be set before the controller's Start, which reads the prefabs to spawn from them.
        controller->firstPrefab = engine::Prefabs::Find(FloaterPrefab);
        controller->secondPrefab = engine::Prefabs::Find(ShapePrefab);
        controller->tinted = core->GetComponent<engine::Renderer>();
        controller->inverseTinted = halo->GetComponent<engine::Renderer>();
    });
}
