// GlowEffect: an image effect on a camera that adds a soft glow: the picture is halved six
// times, each level downsampled from the one before and blurred twice (across, then down),
// and the composite pass lays the six levels over the picture.
//
//   camera->gameObject()->AddComponent<GlowEffect>();    // the shader is GlowShaderName's
//   glow->firstParameter = 0.05f; glow->secondParameter = 0.1f;
//
// Start checks support: without image effects, render textures or the half-float colour
// format it copies the picture unchanged. The material's strengths are e^parameter - 1; the
// blur offset of level i is f x (j + spread / 2) for its two blurs j = 0, 1, f being 0.5 for
// levels 0 and 1, 0.75 for level 2 and 1 above. Temporary textures come from the pool and go
// back after use. The shader "Beatwheel/Glow" has four passes of our own: 0 composite, 1
// downsample, 2 and 3 the two blurs; disabling the effect destroys its material.
#pragma once

#include "engine/render/image_effects.h"
#include "engine/scene/material.h"

#include <array>
#include <memory>

class GlowEffect : public engine::render::ImageEffect {
    BW_OBJECT(GlowEffect, engine::render::ImageEffect)
public:
    static constexpr const char* GlowShaderName = "Beatwheel/Glow";
    static constexpr int Levels = 6;
    static constexpr const char* StrengthProperty = "_GlowStrength";
    static constexpr const char* BoostProperty = "_GlowBoost";
    static constexpr const char* OffsetProperty = "_BlurOffset";
    static constexpr const char* OverlayProperty = "_Overlay";
    static constexpr std::array<const char*, Levels> LevelProperties = {"_Level0", "_Level1", "_Level2",
                                                                         "_Level3", "_Level4", "_Level5"};
    enum Pass { Composite = 0, Downsample = 1, BlurAcross = 2, BlurDown = 3 };

    float firstParameter = 0.05f;
    std::shared_ptr<engine::Shader> shader;
    std::shared_ptr<engine::Texture2D> overlay;
    float secondParameter = 0.05f;
    float spread = 4.0f;

    // The glow's shader with its four passes, one object for the process.
    static std::shared_ptr<engine::Shader> GlowShader();

    GlowEffect() = default;
    GlowEffect(const GlowEffect& other)
        : ImageEffect(other), firstParameter(other.firstParameter), shader(other.shader), overlay(other.overlay),
          secondParameter(other.secondParameter), spread(other.spread) {}

    void Start() override;
    void OnDisable() override;
    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;
    bool get_Supported() const { return supported_; }
    const std::shared_ptr<engine::Material>& get_Material() const { return material_; }

private:
    void CheckSupport();
    void CreateMaterial();

    std::shared_ptr<engine::Material> material_;
    bool supported_ = false;
};
