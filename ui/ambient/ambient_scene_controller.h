// AmbientSceneController: the ambient scene's conductor. It spawns the floaters and shapes,
// cycles a palette of four colours (a new entry every PaletteSeconds, blended in over 1.6 s),
// tints two objects and its light with it, turns itself slowly, and lets keys adjust the main
// camera's glow and the time scale: arrows right / left the first glow parameter (0.2 a
// second, 0 .. 0.4), up / down the second (0.4 a second, 0 .. 0.95), full stop / comma the
// time scale (0.5 a second, 0.1 .. 1); Space sets 0.05, 0.1 and 1.
//
//   Scenes::Register(AmbientSceneController::SceneName, AmbientSceneController::BuildScene);
//
// Instance and rotation are published for the pulsing lights.
#pragma once

#include "engine/core/scene.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/scene/renderer.h"
#include "engine/script/mono_behaviour.h"
#include "ui/ambient/glow_effect.h"

#include <array>
#include <memory>

class AmbientSceneController : public engine::MonoBehaviour {
    BW_OBJECT(AmbientSceneController, engine::MonoBehaviour)
public:
    static constexpr const char* SceneName = "Ambient";
    static constexpr const char* FloaterPrefab = "Ambient/Floater";
    static constexpr const char* ShapePrefab = "Ambient/Shape";
    static constexpr const char* ColorProperty = "_Color";
    static constexpr const char* InverseColorProperty = "_TintColor";
    static constexpr int FirstCount = 150;
    static constexpr int SecondCount = 19;
    static constexpr float PaletteSeconds = 8.0f;

    static engine::Ref<AmbientSceneController> Instance;
    static inline engine::Quaternion rotation = engine::Quaternion::identity();

    std::shared_ptr<engine::Prefab> firstPrefab;
    std::shared_ptr<engine::Prefab> secondPrefab;
    engine::Ref<engine::Renderer> tinted;
    engine::Ref<engine::Renderer> inverseTinted;
    float glowParamA = 0.04f;
    float glowParamB = 0.3f;

    AmbientSceneController() = default;
    AmbientSceneController(const AmbientSceneController& other)
        : MonoBehaviour(other), firstPrefab(other.firstPrefab), secondPrefab(other.secondPrefab), tinted(other.tinted),
          inverseTinted(other.inverseTinted), glowParamA(other.glowParamA), glowParamB(other.glowParamB) {}

    void Start() override;
    void Update() override;

    engine::Color get_Blended() const { return blended_; }
    int get_PaletteIndex() const { return paletteIndex_; }
    static const std::array<engine::Color, 4>& Palette();
    // The ambient scene: camera with its glow, light, controller, tinted objects, prefabs.
    static void RegisterScene();

private:
    void UpdateColors();
    void HandleKeys();

    float paletteTimer_ = 0.0f;
    engine::Color target_{};
    engine::Color previous_{};
    engine::Color blended_{};
    int paletteIndex_ = 0;
    engine::Ref<GlowEffect> glow_;
};
