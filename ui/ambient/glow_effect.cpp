/*
 * Renders the glow in plain C++: each pass is a function that fills a destination's pixel array
 * from a source. GlowShader bundles the passes once, and a material private to the effect carries
 * their values, so OnRenderImage sets properties and then blits with a pass number. A frame walks
 * down a chain of shrinking levels, blurring each, and composites them with the source. Start has
 * to run first: until CheckSupport finds what it needs, a frame is only copied.
 */
#include "ui/ambient/glow_effect.h"

#include "engine/core/application.h"

#include <algorithm>
#include <cmath>

using engine::Color;
using engine::Material;
using engine::RenderTexture;
using engine::Texture2D;

namespace {

// Pass 1: a box filter of the four source pixels under each destination pixel.
void PaintDownsample(const Texture2D& source, Texture2D& destination, const Material&) {
    const int w = destination.width(), h = destination.height();
    std::vector<engine::Color32>& out = destination.mutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sampling at pixel centres gives the averaging: when 8 pixels become 4, x = 0 has u =
            // 0.125, which is source position 1.0, the border of pixels 0 and 1, so both weigh the
            // same.
            const float u = (float(x) + 0.5f) / float(w), v = (float(y) + 0.5f) / float(h);
            out[std::size_t(y) * std::size_t(w) + std::size_t(x)] = engine::Color32(source.GetPixelBilinear(u, v));
        }
}

// Passes 2 and 3: three taps along one axis, `offset` source pixels apart.
void Blur(const Texture2D& source, Texture2D& destination, const Material& material, bool across) {
    const int w = destination.width(), h = destination.height();
    const float offset = material.GetFloat(GlowEffect::OffsetProperty);
    // Texture coordinates run from 0 to 1, so the offset in pixels is divided by the source's
    // size; the other axis stays at 0.
    const float du = across ? offset / float(std::max(1, source.width())) : 0.0f;
    const float dv = across ? 0.0f : offset / float(std::max(1, source.height()));
    std::vector<engine::Color32>& out = destination.mutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (float(x) + 0.5f) / float(w), v = (float(y) + 0.5f) / float(h);
            // The weights add up to 1, so an evenly lit area keeps its brightness.
            const Color c = source.GetPixelBilinear(u - du, v - dv) * 0.25f + source.GetPixelBilinear(u, v) * 0.5f +
                            source.GetPixelBilinear(u + du, v + dv) * 0.25f;
            out[std::size_t(y) * std::size_t(w) + std::size_t(x)] = engine::Color32(c);
        }
}

// Pass 0: the picture plus the six levels, weighted by the two strengths (the second for the
// wider levels), plus the overlay when one is bound.
void PaintComposite(const Texture2D& source, Texture2D& destination, const Material& material) {
    const int w = destination.width(), h = destination.height();
    const float first = material.GetFloat(GlowEffect::StrengthProperty);
    const float second = material.GetFloat(GlowEffect::BoostProperty);
    std::shared_ptr<engine::Texture> levels[GlowEffect::Levels];
    for (int i = 0; i < GlowEffect::Levels; ++i) levels[i] = material.GetTexture(GlowEffect::LevelProperties[std::size_t(i)]);
    const auto overlay = std::dynamic_pointer_cast<Texture2D>(material.GetTexture(GlowEffect::OverlayProperty));
    std::vector<engine::Color32>& out = destination.mutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (float(x) + 0.5f) / float(w), v = (float(y) + 0.5f) / float(h);
            Color c = source.GetPixelBilinear(u, v);
            // Levels 0 to 2 take the first strength and 3 to 5 the second; a level that is unbound
            // or not a Texture2D adds nothing.
            for (int i = 0; i < GlowEffect::Levels; ++i)
                if (auto level = std::dynamic_pointer_cast<Texture2D>(levels[i]))
                    c = c + level->GetPixelBilinear(u, v) * (i < 3 ? first : second);
            if (overlay) c = c + overlay->GetPixelBilinear(u, v) * first;
            c.a = 1.0f;
            // The sum can pass 1, so 0.9 + 0.3 is cut to 1 before it is packed.
            out[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                engine::Color32(Color(std::min(c.r, 1.0f), std::min(c.g, 1.0f), std::min(c.b, 1.0f), 1.0f));
        }
}

}  // namespace

std::shared_ptr<engine::Shader> GlowEffect::GlowShader() {
    static const std::shared_ptr<engine::Shader> glow = [] {
        auto s = engine::Shader::Find(GlowShaderName);
        std::vector<engine::Shader::Pass> passes;
        // The order has to match the Pass enum, because a blit picks its pass by index.
        passes.emplace_back(&PaintComposite);
        passes.emplace_back(&PaintDownsample);
        passes.emplace_back([](const Texture2D& a, Texture2D& b, const Material& m) { Blur(a, b, m, true); });
        passes.emplace_back([](const Texture2D& a, Texture2D& b, const Material& m) { Blur(a, b, m, false); });
        s->SetPasses(std::move(passes));
        return s;
    }();
    return glow;
}

void GlowEffect::Start() { CheckSupport(); }

void GlowEffect::CreateMaterial() {
    // An existing material is kept, so calling this every frame builds only one; after OnDisable
    // the next call makes a new one. A shader set beforehand takes precedence over the shared one.
    if (material_) return;
    if (!shader) shader = GlowShader();
    material_ = std::make_shared<Material>(shader);
    material_->set_hideFlags(engine::HideFlags::HideAndDontSave);
}

void GlowEffect::CheckSupport() {
    supported_ = true;
    CreateMaterial();
    if (!engine::SystemInfo::supportsImageEffects() || !engine::SystemInfo::supportsRenderTextures() ||
        !engine::SystemInfo::SupportsRenderTextureFormat(static_cast<int>(engine::RenderTextureFormat::ARGBHalf)))
        supported_ = false;
}

void GlowEffect::OnDisable() { material_.reset(); }

void GlowEffect::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    if (!supported_) {
        engine::Graphics::Blit(source, destination);
        return;
    }
    CreateMaterial();
    // A parameter of 0 gives strength 0, which removes its levels from the picture; 0.05 gives
    // about 0.051.
    material_->SetFloat(StrengthProperty, std::exp(firstParameter) - 1.0f);
    material_->SetFloat(BoostProperty, std::exp(secondParameter) - 1.0f);
    source.set_filterMode(engine::FilterMode::Bilinear);
    int w = source.width() / 2, h = source.height() / 2;
    const Texture2D* previous = &source;
    std::shared_ptr<RenderTexture> previousTemp;
    std::vector<std::shared_ptr<RenderTexture>> bound;
    for (int i = 0; i < Levels; ++i) {
        // Halving a small picture reaches zero: a width of 8 gives 4, 2, 1, then 0, which is
        // lifted back to 1.
        w = std::max(w, 1);
        h = std::max(h, 1);
        auto level = RenderTexture::GetTemporary(w, h, 0, source.format());
        engine::Graphics::Blit(*previous, *level, *material_, Downsample);
        const float f = i < 2 ? 0.5f : i == 2 ? 0.75f : 1.0f;
        for (int j = 0; j < 2; ++j) {
            // With a spread of 4, level 0 blurs at offsets 1 and 1.5, level 2 at 1.5 and 2.25, and
            // levels 3 to 5 at 2 and 3.
            material_->SetFloat(OffsetProperty, f * (float(j) + spread * 0.5f));
            auto across = RenderTexture::GetTemporary(w, h, 0, source.format());
            engine::Graphics::Blit(*level, *across, *material_, BlurAcross);
            // The level can go back to the pool here because its blurred content is now in
            // `across`; the second blit writes it into a fresh texture.
            RenderTexture::ReleaseTemporary(level);
            level = RenderTexture::GetTemporary(w, h, 0, source.format());
            engine::Graphics::Blit(*across, *level, *material_, BlurDown);
            RenderTexture::ReleaseTemporary(across);
        }
        material_->SetTexture(LevelProperties[std::size_t(i)], level);
        // Holding the level here keeps the raw `previous` pointer valid while the next level is
        // downsampled from it.
        bound.push_back(level);
        previous = level.get();
        w /= 2;
        h /= 2;
    }
    // The levels stay bound through the composite; then they go back to the pool.
    material_->SetTexture(OverlayProperty, overlay);
    engine::Graphics::Blit(source, destination, *material_, Composite);
    for (const auto& level : bound) RenderTexture::ReleaseTemporary(level);
    // Unbinding keeps the material from holding textures that the pool may hand out again.
    for (const char* name : LevelProperties) material_->SetTexture(name, nullptr);
}
