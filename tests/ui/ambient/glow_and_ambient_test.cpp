// The camera's image effects as the renderer runs them, the glow's levels, particles drawn
// among the sprites, and the ambient behaviours.
#include "engine/core/application.h"
#include "engine/render/image_effects.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/particle_system.h"
#include "engine/testing/world.h"
#include "ui/ambient/ambient_behaviours.h"
#include "ui/ambient/ambient_scene_controller.h"
#include "ui/ambient/glow_effect.h"

#include <gtest/gtest.h>

using engine::Color32;
using engine::GameObject;
using engine::Ref;

namespace {

// Renders frames at 64 by 64 from an orthographic camera with a solid background, and checks
// single pixels, the recorded blits and the state of components. The fixture sets the screen,
// empties the blit list and builds the camera; a test then adds what it examines and either calls
// Render for a fresh frame or steps the world to let time pass. The inverting effect gives the
// first test a result that can be worked out per pixel. Resolution, format support and the blit
// list are static state, so the order of resetting, enabling and rendering matters.
class Invert : public engine::render::ImageEffect {
    BW_OBJECT(Invert, engine::render::ImageEffect)
public:
    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override {
        engine::Graphics::Blit(source, destination);
        // Alpha is set to 255 rather than inverted, so the result stays opaque: the background
        // (51, 102, 153) becomes (204, 153, 102).
        for (Color32& c : destination.mutablePixels()) c = Color32(255 - c.r, 255 - c.g, 255 - c.b, 255);
    }
};

class AmbientTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetResolution(64, 64);
        engine::Graphics::ClearBlits();
        engine::RenderTexture::ClearTemporaryPool();
        auto go = GameObject::Create("Main Camera");
        go->set_tag("MainCamera");
        go->transform()->set_position({0.0f, 0.0f, -10.0f});
        camera = go->AddComponent<engine::Camera>();
        camera->set_orthographic(true);
        camera->set_clearFlags(engine::CameraClearFlags::SolidColor);
        // In bytes this is 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153, the colour the
        // tests below expect where nothing is drawn.
        camera->set_backgroundColor({0.2f, 0.4f, 0.6f, 1.0f});
    }
    void TearDown() override {
        // Screen size and format support outlive the fixture, so both are put back for the tests
        // that run after it.
        engine::Screen::SetResolution(640, 1136);
        engine::SystemInfo::Reset();
    }
    engine::render::FrameBuffer Render() {
        engine::render::FrameBuffer frame;
        engine::render::SceneRenderer(1).Render(frame);
        return frame;
    }
    engine::testing::World world;
    Ref<engine::Camera> camera;
};

TEST_F(AmbientTest, ACamerasImageEffectReplacesWhatItDrew) {
    // Taken before the effect is attached, as the reference for the inverted frame.
    Color32 plain = Render().GetPixel(10, 10);
    camera->gameObject()->AddComponent<Invert>();
    Color32 inverted = Render().GetPixel(10, 10);
    EXPECT_EQ(inverted.r, 255 - plain.r);
    EXPECT_EQ(inverted.b, 255 - plain.b);
    EXPECT_EQ(engine::RenderTexture::temporaryInUse(), 0);  // every texture went back
}

TEST_F(AmbientTest, GlowWithoutSupportCopiesAndWithItBlitsSixHalvingLevels) {
    auto glow = camera->gameObject()->AddComponent<GlowEffect>();
    // Support is withdrawn before the step in which the glow starts, so it comes up unsupported.
    engine::SystemInfo::SetRenderTextureFormatSupport(static_cast<int>(engine::RenderTextureFormat::ARGBHalf), false);
    world.Step();
    EXPECT_FALSE(glow->get_Supported());
    const Color32 copied = Render().GetPixel(10, 10);
    EXPECT_EQ(copied, Color32(51, 102, 153, 255));
    ASSERT_EQ(engine::Graphics::blits().size(), 1u);
    // Pass -1 marks the plain copy; the glow's own passes are named by its constants.
    EXPECT_EQ(engine::Graphics::blits()[0].pass, -1);

    engine::SystemInfo::Reset();
    glow->set_enabled(false);  // its material goes
    EXPECT_EQ(glow->get_Material(), nullptr);
    glow->set_enabled(true);
    // Start is called by hand, so the glow looks at the restored format support without another
    // frame.
    glow->Start();
    ASSERT_TRUE(glow->get_Supported());
    // Drops the copy recorded above; otherwise the count of 6 * 5 + 1 = 31 would be off by one.
    engine::Graphics::ClearBlits();
    const Color32 lit = Render().GetPixel(10, 10);
    const auto& blits = engine::Graphics::blits();
    ASSERT_EQ(blits.size(), 6u * 5u + 1u);
    // Half the 64-pixel screen; the levels then measure 32, 16, 8, 4, 2 and 1.
    int side = 32;
    for (int level = 0; level < 6; ++level) {
        // A level owns five consecutive entries, beginning with its downsample: level 2 starts at
        // index 10 and is 8 wide. The composite follows them all, at index 30.
        const auto& down = blits[std::size_t(level) * 5];
        EXPECT_EQ(down.pass, GlowEffect::Downsample) << level;
        EXPECT_EQ(down.destinationWidth, side) << level;
        EXPECT_EQ(blits[std::size_t(level) * 5 + 1].pass, GlowEffect::BlurAcross);
        EXPECT_EQ(blits[std::size_t(level) * 5 + 2].pass, GlowEffect::BlurDown);
        side = std::max(side / 2, 1);
    }
    EXPECT_EQ(blits.back().pass, GlowEffect::Composite);
    EXPECT_GT(lit.b, copied.b);  // the glow brightens
    EXPECT_EQ(engine::RenderTexture::temporaryInUse(), 0);
}

TEST_F(AmbientTest, LiveParticlesDrawInTheirColourAtTheirPlace) {
    // Half the view's height, so 2 units cover 64 pixels, or 32 pixels a unit. A particle at x =
    // 0.5 lands at 32 + 16 = 48; pixel 16 is its mirror image and shows background.
    camera->set_orthographicSize(1.0f);
    auto go = GameObject::Create<engine::ParticleSystem>("Sparks");
    auto system = go->GetComponent<engine::ParticleSystem>();
    system->set_playOnAwake(false);
    system->Emit({0.5f, 0.0f, 0.0f}, {}, 0.5f, 10.0f, Color32(255, 0, 0, 255));
    const auto frame = Render();
    EXPECT_EQ(frame.GetPixel(48, 32), Color32(255, 0, 0, 255));  // x = 0.5 of a 2-unit view
    EXPECT_EQ(frame.GetPixel(16, 32), Color32(51, 102, 153, 255));
}

TEST_F(AmbientTest, SortingAppliesOnlyToALiveRenderer) {
    auto r = GameObject::Create<engine::SpriteRenderer>("Character")->GetComponent<engine::SpriteRenderer>();
    SortingOrderSetter::Apply(r, "Characters", 7);
    EXPECT_EQ(r->sortingLayerName(), "Characters");
    EXPECT_EQ(r->sortingOrder(), 7);
    // The reference outlives its renderer here, and Apply has to do nothing with it instead of
    // throwing.
    engine::Object::DestroyImmediate(r->gameObject());
    EXPECT_NO_THROW(SortingOrderSetter::Apply(r, "Default", 1));
}

TEST_F(AmbientTest, ThePaletteStepsEveryEightSecondsAndKeysStayInTheirRanges) {
    auto controller = GameObject::Create("Ambient")->AddComponent<AmbientSceneController>();
    auto light = GameObject::Create("Light")->AddComponent<PulsingLight>();
    world.Step();
    EXPECT_EQ(controller->get_PaletteIndex(), 0);
    world.RunFor(8.1f, 0.1f);
    EXPECT_EQ(controller->get_PaletteIndex(), 1);
    // Three more steps of about 8.1 s take 24.3 s, which fits in 24.5; the index goes 1, 2, 3 and
    // back to 0.
    world.RunFor(24.5f, 0.1f);  // each step ends on the frame after the timer passes 8 s
    EXPECT_EQ(controller->get_PaletteIndex(), 0);  // four entries: back after four steps
    EXPECT_EQ(OrbitingFloater::Radius(0.0f), 50.0f);
    EXPECT_EQ(OrbitingFloater::Radius(15.0f), 15.0f);
    EXPECT_EQ(light->transform()->localScale().x, 1.5f);
}

}  // namespace
