/*
 * Builds small scenes of cameras, sprites and text meshes, renders them into a FrameBuffer and
 * checks single pixels, whole frames or a golden picture. The fixture owns a world and a renderer;
 * its helpers put objects into the scene and Draw turns the scene into a frame. Tests that loop
 * over cases open a nested World for each, so the objects of one case stay out of the next. Screen
 * size and sorting layers are static state: the fixture sets the size back after each test, while
 * tests that change the layers restore them themselves.
 */
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/graphics/sprite.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderer.h"
#include "engine/scene/text_mesh.h"
#include "engine/testing/world.h"

#include "render_golden.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace engine;
using engine::render::FrameBuffer;
using engine::render::SceneRenderer;

// With the defaults this is 8 by 8 texels, which MakeSprite's default of 8 texels a unit turns
// into a one-unit square.
std::shared_ptr<Texture2D> SolidTexture(Color c, int w = 8, int h = 8) {
    auto t = std::make_shared<Texture2D>(w, h);
    std::vector<Color> px(std::size_t(w * h), c);
    t->SetPixels(px);
    t->Apply();
    return t;
}

// A disc with a soft edge and a darker left half, so flips and tints show.
std::shared_ptr<Texture2D> DiscTexture(int side) {
    auto t = std::make_shared<Texture2D>(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Texel centres run from -0.5 to 0.5 across the disc, so d is 0.5 at the rim whatever
            // the side.
            float dx = (x + 0.5f) / side - 0.5f, dy = (y + 0.5f) / side - 0.5f;
            float d = std::sqrt(dx * dx + dy * dy);
            // Alpha climbs from 0 at the rim to 1 two texels further in. For side 32, d = 0.4375
            // gives 0.0625 * 32 / 2 = 1.
            float a = std::clamp((0.5f - d) * side / 2.0f, 0.0f, 1.0f);
            float shade = x < side / 2 ? 0.55f : 1.0f;
            t->SetPixel(x, y, Color(shade, shade, shade, a));
        }
    t->Apply();
    return t;
}

class RenderWorldTest : public ::testing::Test {
protected:
    // With the 10 units of MakeCamera, 80 rows make 8 pixels a unit and put the world's origin at
    // pixel (60, 40), the point most tests here probe.
    void SetUp() override { Screen::SetResolution(120, 80); }
    // Also covers the tests that set a size of their own in their body, even when an assertion
    // ends them early.
    void TearDown() override { Screen::SetResolution(640, 1136); }

    // An orthographic camera showing 10 units across the frame's height, centred on 0.
    Ref<Camera> MakeCamera(Color background, float depth = 0) {
        auto go = GameObject::Create("Camera");
        // The camera looks towards greater z, so a sprite at z = -1 is nearer than one at 0, and
        // anything below -10 is behind it.
        go->transform()->set_position({0, 0, -10});
        auto cam = go->AddComponent<Camera>();
        cam->set_orthographic(true);
        // This is half the height of the view, hence 5 for 10 units.
        cam->set_orthographicSize(5);
        cam->set_clearFlags(CameraClearFlags::SolidColor);
        cam->set_backgroundColor(background);
        cam->set_depth(depth);
        return cam;
    }

    // The pivot is the middle of the texture, so the sprite is centred on its position. An 8-texel
    // sprite at the origin covers pixels 56 to 63 across and 36 to 43 up.
    Ref<SpriteRenderer> MakeSprite(const std::shared_ptr<Texture2D>& tex, Vector3 at, float ppu = 8) {
        auto go = GameObject::Create("Sprite");
        go->transform()->set_position(at);
        auto r = go->AddComponent<SpriteRenderer>();
        r->set_sprite(Sprite::Create(tex, Rect(0, 0, float(tex->width()), float(tex->height())), {0.5f, 0.5f}, ppu));
        return r;
    }

    // The frame starts out empty and gets its size from Render. The fixture's renderer is reused
    // from call to call, so whatever it keeps between frames takes part in the tests.
    FrameBuffer Draw() {
        FrameBuffer f;
        renderer.Render(f);
        return f;
    }

    // Members are built in this order and destroyed in reverse, so the world is there before the
    // renderer and outlives it.
    engine::testing::World world;
    SceneRenderer renderer;
};

TEST_F(RenderWorldTest, WithoutCamerasTheFrameIsBlackAtTheScreenSize) {
    FrameBuffer f = Draw();
    EXPECT_EQ(f.width(), 120);
    EXPECT_EQ(f.height(), 80);
    EXPECT_EQ(f.GetPixel(60, 40), Color32(0, 0, 0, 255));
    EXPECT_EQ(renderer.lastStats().cameras, 0);
}

TEST_F(RenderWorldTest, SpritesDrawBySortingLayerThenOrderThenDistance) {
    // Layers are listed from back to front. A layer outranks the order within it: red in Front at
    // -5 still covers blue in Default at 5.
    SortingLayer::SetLayers({"Back", "Default", "Front"});
    struct Case {
        const char* redLayer;
        int redOrder;
        float redZ;
        const char* blueLayer;
        int blueOrder;
        float blueZ;
        bool redOnTop;
    };
    const Case cases[] = {
        {"Default", 0, 0, "Default", 0, 0, false},  // same everything: later in the scene on top
        {"Default", 1, 0, "Default", 0, 0, true},
        {"Front", -5, 0, "Default", 5, 0, true},
        {"Back", 9, 0, "Default", 0, 0, false},
        {"Default", 0, -1, "Default", 0, 0, true},   // nearer the camera
        {"Default", 0, 0, "Default", 0, -1, false},
        {"Default", -1, -3, "Default", 0, 2, false},  // order beats distance
    };
    for (const Case& c : cases) {
        engine::testing::World fresh;
        MakeCamera(Color::black());
        // Red is made before blue in each case, which is what decides the row where all else is
        // equal.
        auto red = MakeSprite(SolidTexture(Color::red()), {0, 0, c.redZ});
        red->set_sortingLayerName(c.redLayer);
        red->set_sortingOrder(c.redOrder);
        auto blue = MakeSprite(SolidTexture(Color::blue()), {0, 0, c.blueZ});
        blue->set_sortingLayerName(c.blueLayer);
        blue->set_sortingOrder(c.blueOrder);
        // Both sprites are opaque and cover this pixel completely, so its colour tells which was
        // drawn last.
        Color32 centre = Draw().GetPixel(60, 40);
        EXPECT_EQ(centre, c.redOnTop ? Color32(255, 0, 0, 255) : Color32(0, 0, 255, 255))
            << c.redLayer << " " << c.redOrder << " " << c.redZ;
    }
    // TearDown does not touch the layers, so the test puts them back for those that follow.
    SortingLayer::SetLayers({"Default"});
}

TEST_F(RenderWorldTest, CamerasClearTheirOwnRectByDepthAndCullByLayer) {
    auto left = MakeCamera(Color(0, 0.5f, 0), 1);
    // Half of 120 pixels puts the split at x = 60, in the middle of the sprite that covers 56 to
    // 63. Pixels 58 and 62 therefore probe the same sprite on either side.
    left->set_rect(Rect(0, 0, 0.5f, 1));
    MakeCamera(Color(0.5f, 0, 0), 0);  // drawn first, under the left one
    // A sprite on layer 8 that only the whole-screen camera sees.
    auto s = MakeSprite(SolidTexture(Color::white()), {0, 0, 0});
    s->owner()->set_layer(8);
    // All layers but 8, so the left camera skips the sprite while the other one keeps the default
    // mask.
    left->set_cullingMask(~(1 << 8));
    FrameBuffer f = Draw();
    // Half intensity is 0.5 * 255 = 127.5, which is expected to round up to 128.
    EXPECT_EQ(f.GetPixel(10, 40), Color32(0, 128, 0, 255));
    EXPECT_EQ(f.GetPixel(110, 40), Color32(128, 0, 0, 255));
    EXPECT_EQ(f.GetPixel(62, 40), Color32(255, 255, 255, 255));  // right of the split: seen
    EXPECT_EQ(f.GetPixel(58, 40), Color32(0, 128, 0, 255));      // left camera cleared over it
    EXPECT_EQ(renderer.lastStats().cameras, 2);

    // A camera that clears depth only keeps what the earlier one drew.
    left->set_clearFlags(CameraClearFlags::Depth);
    EXPECT_EQ(Draw().GetPixel(10, 40), Color32(128, 0, 0, 255));
}

// Each of the three sprites lies over the centre pixel, so any one of them being drawn would turn
// it white.
TEST_F(RenderWorldTest, DisabledAndInactiveRenderersDrawNothing) {
    MakeCamera(Color::black());
    auto a = MakeSprite(SolidTexture(Color::white()), {0, 0, 0});
    a->set_enabled(false);
    auto b = MakeSprite(SolidTexture(Color::white()), {0, 0, 0});
    b->owner()->SetActive(false);
    MakeSprite(SolidTexture(Color::white()), {0, 0, -20});  // behind the camera
    EXPECT_EQ(Draw().GetPixel(60, 40), Color32(0, 0, 0, 255));
}

TEST_F(RenderWorldTest, GoldenSpritesAndTextMesh) {
    // At 12 pixels a unit the view is about 13.3 units wide, enough for discs 4 units across at
    // -4, 0 and 4.
    Screen::SetResolution(160, 120);
    SortingLayer::SetLayers({"Default", "Front"});
    MakeCamera(Color(0.15f, 0.2f, 0.35f));
    auto disc = DiscTexture(32);
    MakeSprite(disc, {-4, 1, 0});
    auto flipped = MakeSprite(disc, {0, 1, 0});
    flipped->set_flipX(true);
    auto tinted = MakeSprite(disc, {4, 1, 0});
    tinted->set_color(Color(1, 0.5f, 0.2f, 0.7f));
    // The stretched disc is 6 units wide and spans x from 1 to 7. It overlaps the middle disc, so
    // its alpha of 0.7 shows as blending, and it runs past the right edge near 6.67, so clipping
    // is in the picture too.
    tinted->owner()->transform()->set_localScale({1.5f, 0.75f, 1});
    auto turned = MakeSprite(SolidTexture(Color(0.3f, 0.9f, 0.4f)), {2, 1.5f, 0}, 4);
    turned->owner()->transform()->set_rotation(Quaternion::Euler(0, 0, 30));
    turned->set_sortingLayerName("Front");

    auto label = GameObject::Create("Label");
    label->transform()->set_position({0, -2.5f, 0});
    label->AddComponent<MeshRenderer>();
    auto text = label->AddComponent<TextMesh>();
    text->set_text("Beat <color=#ffcc00>wheel</color>");
    text->set_fontSize(24);
    text->set_characterSize(0.5f);
    text->set_anchor(TextAnchor::MiddleCenter);
    text->set_alignment(TextAlignment::Center);
    EXPECT_TRUE(bwtest::MatchesGolden(Draw(), "world_sprites"));
    SortingLayer::SetLayers({"Default"});
}

}  // namespace

namespace {

TEST_F(RenderWorldTest, BandsOnSeveralThreadsGiveTheSameFrameAsOne) {
    Screen::SetResolution(200, 700);  // several bands of rows
    MakeCamera(Color(0.2f, 0.3f, 0.4f));
    auto disc = DiscTexture(32);
    // Sizes, angles and heights all vary, with y going from -4.5 to 4.3, so that rotated edges
    // fall across rows along the whole height of the frame.
    for (int i = 0; i < 12; ++i) {
        auto s = MakeSprite(disc, {float(i % 3) - 1.0f, float(i) * 0.8f - 4.5f, 0}, 6.0f + float(i));
        s->owner()->transform()->set_rotation(Quaternion::Euler(0, 0, float(i) * 17.0f));
        // With alpha at 0.75 the sprites blend where they overlap, so a different drawing order in
        // one band would change the colours.
        s->set_color(Color(1, 1 - i / 12.0f, 0.5f, 0.75f));
    }
    auto label = GameObject::Create("Label");
    auto text = label->AddComponent<TextMesh>();
    text->set_text("bands\nof rows");
    text->set_fontSize(30);
    text->set_characterSize(0.3f);
    SceneRenderer one(1), many(8);
    FrameBuffer a, b;
    one.Render(a);
    many.Render(b);
    // Counts all differing pixels, though only the first 8 are printed: the increment happens
    // before the limit is tested.
    int shown = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y) && shown++ < 8)
                ADD_FAILURE() << "differs at " << x << "," << y << ": " << a.GetPixel(x, y).ToString() << " vs "
                              << b.GetPixel(x, y).ToString();
    EXPECT_EQ(shown, 0);
    // The counts must agree as well as the pictures, since a row handled twice need not be visible
    // in the colours.
    EXPECT_EQ(one.lastStats().pixels, many.lastStats().pixels);
}

}  // namespace

namespace {

// Lit pixels of the frame, as a box.
struct Ink {
    // The box starts inside out, so the first lit pixel sets all four sides. If none is found, x1
    // stays -1, which callers can test for.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
// Row yTo is left out, while the sides of the returned box are inclusive. Only red is read, so
// this suits light text on black; faint edge pixels of 128 or less do not count.
Ink InkIn(const FrameBuffer& f, int yFrom, int yTo) {
    Ink ink;
    for (int y = yFrom; y < yTo; ++y)
        for (int x = 0; x < f.width(); ++x)
            if (f.GetPixel(x, y).r > 128) {
                ink.x0 = std::min(ink.x0, x);
                ink.x1 = std::max(ink.x1, x);
                ink.y0 = std::min(ink.y0, y);
                ink.y1 = std::max(ink.y1, y);
            }
    return ink;
}

TEST_F(RenderWorldTest, TextMeshLinesAlignWithinTheBlockAndTheAnchorPlacesIt) {
    struct Case {
        TextAnchor anchor;
        TextAlignment alignment;
    };
    const Case cases[] = {{TextAnchor::UpperLeft, TextAlignment::Left},
                          {TextAnchor::UpperLeft, TextAlignment::Right},
                          {TextAnchor::LowerRight, TextAlignment::Left},
                          {TextAnchor::MiddleCenter, TextAlignment::Center}};
    for (const Case& c : cases) {
        engine::testing::World fresh;
        MakeCamera(Color::black());  // 8 pixels a unit
        auto go = GameObject::Create("Label");
        auto t = go->AddComponent<TextMesh>();
        // Neither letter reaches below the baseline and both are equally tall, so half the height
        // of the ink falls in the gap between the lines.
        t->set_text("WWWW\nI");
        t->set_fontSize(16);
        t->set_characterSize(1.25f);  // a font pixel is a screen pixel
        t->set_anchor(c.anchor);
        t->set_alignment(c.alignment);
        FrameBuffer f = Draw();
        Ink all = InkIn(f, 0, f.height());
        // An empty box would make the middle computed next meaningless, so the test stops here.
        ASSERT_GE(all.x1, 0) << int(c.anchor);
        const int middle = (all.y0 + all.y1) / 2;
        // Rows count upwards, so the first line of text is in the upper half. The + 1 takes in the
        // topmost lit row.
        Ink wide = InkIn(f, middle, all.y1 + 1), narrow = InkIn(f, all.y0, middle);
        const std::string what = std::to_string(int(c.anchor)) + "/" + std::to_string(int(c.alignment));
        // The block by the anchor around the object at (60, 40).
        if (c.anchor == TextAnchor::UpperLeft) {
            EXPECT_GE(all.x0, 59) << what;
            EXPECT_LE(all.y1, 41) << what;
        } else if (c.anchor == TextAnchor::LowerRight) {
            EXPECT_LE(all.x1, 61) << what;
            EXPECT_GE(all.y0, 36) << what;  // the descent of the last line lies below the text
        } else {
            EXPECT_NEAR((all.x0 + all.x1) / 2.0, 60.0, 2.0) << what;
        }
        // The short line by the alignment within the block.
        if (c.alignment == TextAlignment::Left) {
            EXPECT_NEAR(narrow.x0, wide.x0, 2) << what;
        } else if (c.alignment == TextAlignment::Right) {
            EXPECT_NEAR(narrow.x1, wide.x1, 2) << what;
        } else {
            // The sum of both sides is twice the centre, so 3 here means centres within 1.5
            // pixels.
            EXPECT_NEAR(narrow.x0 + narrow.x1, wide.x0 + wide.x1, 3) << what;
        }
    }
}

// A text mesh's layout is kept from frame to frame: after a change to its text or to any
// setting the layout depends on, the next frame must show it as a text made that way.
TEST_F(RenderWorldTest, AChangedTextMeshDrawsAsOneMadeThatWay) {
    struct Case {
        const char* name;
        // A plain function pointer, so the same change can be applied to two separate text meshes.
        void (*change)(TextMesh&);
    };
    const Case cases[] = {
        {"text", [](TextMesh& t) { t.set_text("IIII\nW"); }},
        {"colour", [](TextMesh& t) { t.set_color(Color(1, 0.2f, 0.2f, 1)); }},
        {"font size", [](TextMesh& t) { t.set_fontSize(20); }},
        {"alignment", [](TextMesh& t) { t.set_alignment(TextAlignment::Right); }},
        {"anchor", [](TextMesh& t) { t.set_anchor(TextAnchor::LowerRight); }},
        {"line spacing", [](TextMesh& t) { t.set_lineSpacing(2); }},
        {"rich text off", [](TextMesh& t) { t.set_richText(false); }},
    };
    auto label = [] {
        auto t = GameObject::Create("Label")->AddComponent<TextMesh>();
        // The bold tags make switching rich text off visible, and the short second line does the
        // same for alignment and line spacing.
        t->set_text("W<b>W</b>WW\nI");
        t->set_fontSize(16);
        t->set_characterSize(1.25f);
        return t;
    };
    for (const Case& c : cases) {
        FrameBuffer before, changed, made;
        {
            engine::testing::World fresh;
            MakeCamera(Color::black());
            auto t = label();
            // This frame must come before the change: it makes the renderer lay the text out once,
            // so there is an old layout that could wrongly be reused.
            before = Draw();
            c.change(*t);
            changed = Draw();
        }
        {
            engine::testing::World fresh;
            MakeCamera(Color::black());
            c.change(*label());
            // A new renderer has no earlier frame to draw on, so its picture serves as the
            // reference.
            SceneRenderer other;
            other.Render(made);
        }
        // Without this, a change that had no visible effect would pass the next check even with a
        // stale layout.
        EXPECT_FALSE(changed.pixels() == before.pixels()) << c.name;
        EXPECT_TRUE(changed.pixels() == made.pixels()) << c.name;
    }
}

}  // namespace
