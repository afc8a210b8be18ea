/*
 * Draws small UI scenes into a frame buffer and checks chosen pixels, plus one whole picture
 * against a stored golden image. Each test builds a canvas and its graphics from the fixture's
 * helpers, then calls Draw, which updates the canvases before rendering. The fixture's screen is
 * 320 x 480, the same as the scaler's reference size, so one canvas unit is one pixel and a
 * graphic placed at (x, y) from the canvas's centre lies around pixel (160 + x, 240 + y), with y
 * going up. The expected coordinates in the tests follow from that. Tests with a camera or
 * world-space canvas choose the camera's size so that one world unit is 100 pixels.
 */
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/graphics/sprite.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderer.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

#include "render_golden.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace engine;
using engine::render::FrameBuffer;


// A disc, lighter towards the top.
std::shared_ptr<Sprite> DiscSprite() {
    const int side = 64;
    auto t = std::make_shared<Texture2D>(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float dx = (x + 0.5f) / side - 0.5f, dy = (y + 0.5f) / side - 0.5f;
            // The distance inward from the circle's edge, in pixels, divided by 2: alpha climbs
            // from 0 at the edge to 1 two pixels in, which gives a soft rim. Corner pixels come
            // out negative and clamp to 0.
            float a = std::clamp((0.5f - std::sqrt(dx * dx + dy * dy)) * side / 2.0f, 0.0f, 1.0f);
            float v = 0.6f + 0.4f * float(y) / side;
            t->SetPixel(x, y, Color(v, v, v, a));
        }
    t->Apply();
    return Sprite::Create(t, Rect(0, 0, side, side), {0.5f, 0.5f});
}

// A 24 x 24 rounded panel with a light 2-pixel rim, sliced 8 pixels in from each edge.
std::shared_ptr<Sprite> PanelSprite() {
    const int side = 24;
    auto t = std::make_shared<Texture2D>(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Clamping gives the nearest point of the inner square from 8 to 16, so the distance
            // to it makes straight sides and corners of radius 8 with one formula.
            float cx = std::clamp(x + 0.5f, 8.0f, 16.0f), cy = std::clamp(y + 0.5f, 8.0f, 16.0f);
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            float a = std::clamp(8.0f - d, 0.0f, 1.0f);
            // Along a side, the first two pixels have distances 7.5 and 6.5 and get the light rim;
            // the third, at exactly 5.5, is already dark. The outermost has alpha 0.5.
            float rim = d > 5.5f ? 1.0f : 0.45f;
            t->SetPixel(x, y, Color(rim, rim, rim, a));
        }
    t->Apply();
    // The border of 8 equals the corner radius, so slicing keeps the round corners whole and
    // stretches only the 8 pixels between them.
    return Sprite::Create(t, Rect(0, 0, side, side), {0.5f, 0.5f}, 100.0f, 0, SpriteMeshType::FullRect,
                          Vector4(8, 8, 8, 8));
}

// Shades its graphic from white at the bottom to pink at the top.
class VerticalGradient : public BaseVertexEffect {
    BW_OBJECT(VerticalGradient, BaseVertexEffect)
public:
    // Needs two passes, because a vertex's shade depends on the height of the whole graphic.
    // Between y 10 and 30, a vertex at 20 gets t = 0.5, halfway from white to pink. The vertex
    // colour is replaced, not multiplied, so the graphic's own colour is lost.
    void ModifyVertices(std::vector<UIVertex>& verts) override {
        float lo = 1e9f, hi = -1e9f;
        for (auto& v : verts) {
            lo = std::min(lo, v.position.y);
            hi = std::max(hi, v.position.y);
        }
        for (auto& v : verts) {
            // With all vertices at one height the range is zero; the test avoids dividing by it
            // and leaves them white.
            float t = hi > lo ? (v.position.y - lo) / (hi - lo) : 0.0f;
            v.color = Color32(Color::Lerp(Color::white(), Color(1.0f, 0.3f, 0.6f), t));
        }
    }
};

class RenderCanvasTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetResolution(320, 480); }
    // The screen size is global, so it is set back here for tests that run later, also when a test
    // changed it again itself.
    void TearDown() override { Screen::SetResolution(640, 1136); }

    // The reference resolution equals the fixture's screen, so the scale is 1 until a test changes
    // the screen size.
    Ref<RectTransform> MakeCanvas(int order = 0) {
        auto go = GameObject::Create<RectTransform, Canvas, CanvasScaler>("Canvas");
        go->GetComponent<Canvas>()->set_sortingOrder(order);
        auto scaler = go->GetComponent<CanvasScaler>();
        scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->set_referenceResolution({320, 480});
        return go->GetComponent<RectTransform>();
    }

    // A child rect of `size` whose centre is `at` from the parent's centre.
    template <class G>
    Ref<G> Make(const Ref<RectTransform>& parent, const char* name, Vector2 at, Vector2 size) {
        auto go = GameObject::Create<RectTransform>(name);
        auto rt = go->GetComponent<RectTransform>();
        // Passing false keeps the rect's local values instead of its world placement. The parent
        // is set first, so that the size and position that follow are relative to it.
        rt->SetParent(parent, false);
        rt->set_sizeDelta(size);
        rt->set_anchoredPosition(at);
        return go->AddComponent<G>();
    }

    FrameBuffer Draw() {
        // No frame loop runs in these tests, so pending layout and canvas changes have to be
        // brought up to date by hand before rendering.
        Canvas::ForceUpdateCanvases();
        FrameBuffer f;
        renderer.Render(f);
        return f;
    }

    // Declared before the renderer, so it is built first and destroyed last.
    engine::testing::World world;
    engine::render::SceneRenderer renderer;
};

TEST_F(RenderCanvasTest, GoldenImagesTextAndAMaskedScrollView) {
    auto camGo = GameObject::Create("Camera");
    auto cam = camGo->AddComponent<Camera>();
    cam->set_clearFlags(CameraClearFlags::SolidColor);
    cam->set_backgroundColor(Color(0.12f, 0.1f, 0.2f));
    auto canvas = MakeCanvas();

    auto disc = DiscSprite();
    auto tinted = Make<Image>(canvas, "Tinted", {-100, 170}, {90, 90});
    tinted->set_sprite(disc);
    tinted->set_color(Color(1.0f, 0.55f, 0.2f, 0.85f));

    auto filled = Make<Image>(canvas, "Filled", {0, 170}, {90, 90});
    filled->set_sprite(disc);
    filled->set_type(Image::Type::Filled);
    filled->set_fillAmount(0.5f);

    auto bar = Make<Image>(canvas, "Bar", {100, 170}, {90, 90});
    bar->set_sprite(disc);
    bar->set_type(Image::Type::Filled);
    bar->set_fillMethod(Image::FillMethod::Horizontal);
    bar->set_fillAmount(0.5f);
    bar->set_color(Color(0.4f, 0.9f, 0.5f));

    auto panel = PanelSprite();
    auto sliced = Make<Image>(canvas, "Sliced", {0, 80}, {260, 56});
    sliced->set_sprite(panel);
    sliced->set_type(Image::Type::Sliced);
    sliced->set_color(Color(0.35f, 0.55f, 0.95f));
    // Parented to the panel, so {0, 0} is the panel's centre and not the canvas's.
    auto label = Make<Text>(sliced->rectTransform(), "Label", {0, 0}, {240, 40});
    label->set_text("Play <color=#ffe060>now</color>");
    label->set_fontSize(26);
    label->set_alignment(TextAnchor::MiddleCenter);
    label->set_color(Color::white());

    auto line = Make<Text>(canvas, "Line", {0, 20}, {300, 36});
    line->set_text("1,234,567 coins");
    line->set_fontSize(24);
    line->set_alignment(TextAnchor::MiddleCenter);
    line->set_color(Color::white());
    // The effect goes on the text's own object and overrides the white set just above.
    line->owner()->AddComponent<VerticalGradient>();

    // A scroll view: a viewport masking a column of rows, scrolled part way.
    auto view = Make<Image>(canvas, "ScrollView", {0, -140}, {240, 180});
    view->set_color(Color(0.05f, 0.05f, 0.08f, 1.0f));
    auto viewport = Make<Image>(view->rectTransform(), "Viewport", {0, 0}, {220, 160});
    viewport->set_sprite(panel);
    viewport->set_type(Image::Type::Sliced);
    auto mask = viewport->owner()->AddComponent<Mask>();
    // The viewport's panel still cuts out the rows but is not painted itself, so the scroll view's
    // dark colour shows wherever no row covers it.
    mask->set_showMaskGraphic(false);
    auto contentGo = GameObject::Create<RectTransform>("Content");
    auto content = contentGo->GetComponent<RectTransform>();
    content->SetParent(viewport->rectTransform(), false);
    content->set_sizeDelta({220, 8 * 44});
    // Moved down by 30, the 352-high column reaches from -206 to 146 around the viewport's centre,
    // past its edges at -80 and 80 on both sides, so rows are cut at top and bottom.
    content->set_anchoredPosition({0, -30});
    for (int i = 0; i < 8; ++i) {
        // Row centres run from 154 down to -154 in steps of 44. The rows are 40 high, which leaves
        // gaps of 4.
        auto row = Make<Image>(content, "Row", {0, 8 * 44 / 2.0f - 22 - 44.0f * i}, {220, 40});
        row->set_color(Color::HSVToRGB(float(i) / 8.0f, 0.6f, 0.8f));
        auto text = Make<Text>(row->rectTransform(), "RowText", {0, 0}, {190, 36});
        text->set_text("Song " + std::to_string(i + 1));
        text->set_fontSize(20);
        text->set_alignment(TextAnchor::MiddleLeft);
        text->set_color(Color(0.1f, 0.1f, 0.1f));
    }
    auto scroll = view->owner()->AddComponent<ScrollRect>();
    scroll->set_content(content);
    scroll->set_viewport(viewport->rectTransform());

    FrameBuffer f = Draw();
    // A loose lower bound: the scene has 24 graphics, but some rows lie wholly outside the
    // viewport.
    EXPECT_GT(renderer.lastStats().graphics, 15);

    // The rows end at the viewport's edge (a 220 x 160 box around (160, 100)) and follow its
    // rounded corners. (0.05 of the scroll view's colour is 12 in the vertices' bytes.)
    const int vx0 = 160 - 110, vy0 = 100 - 80, vy1 = 100 + 80;
    // The scroll view spans y 10 to 190 and the viewport y 20 to 180, so 3 pixels beyond the
    // viewport's edge is still inside the scroll view.
    EXPECT_EQ(f.GetPixel(160, vy1 + 3), Color32(12, 12, 20, 255));  // the scroll view's own colour
    // Pixel y 177 is 77 above the viewport's centre, within the second row, which covers 60 to 100
    // before it is cut.
    EXPECT_NE(f.GetPixel(160, vy1 - 3), Color32(12, 12, 20, 255));  // a row, inside
    EXPECT_EQ(f.GetPixel(160, vy0 - 3), Color32(12, 12, 20, 255));
    EXPECT_EQ(f.GetPixel(vx0 + 1, vy1 - 1), Color32(12, 12, 20, 255));  // the rounded corner
    EXPECT_TRUE(bwtest::MatchesGolden(f, "canvas_widgets"));
}

TEST_F(RenderCanvasTest, CanvasesDrawOverTheCamerasBySortingOrderInHierarchyOrder) {
    auto camGo = GameObject::Create("Camera");
    auto cam = camGo->AddComponent<Camera>();
    cam->set_clearFlags(CameraClearFlags::SolidColor);
    cam->set_backgroundColor(Color(0, 0, 0.2f));
    // The front canvas is made first, so drawing in order of creation would put it underneath and
    // fail the check at x 200.
    auto front = MakeCanvas(5);
    auto back = MakeCanvas(1);
    auto a = Make<Image>(back, "A", {0, 0}, {100, 100});  // x 110..210
    a->set_color(Color::red());
    auto b = Make<Image>(front, "B", {80, 0}, {100, 100});  // x 190..290
    b->set_color(Color::blue());
    // A child draws over its parent, a later sibling over both.
    auto child = Make<Image>(a->rectTransform(), "Child", {-30, 0}, {10, 10});  // x 125..135
    child->set_color(Color::green());
    auto sibling = Make<Image>(back, "Sibling", {-45, 0}, {10, 10});  // x 110..120
    sibling->set_color(Color::white());
    FrameBuffer f = Draw();
    EXPECT_EQ(f.GetPixel(200, 240), Color32(0, 0, 255, 255));    // the front canvas on top
    EXPECT_EQ(f.GetPixel(115, 240), Color32(255, 255, 255, 255));  // the sibling over A
    EXPECT_EQ(f.GetPixel(130, 240), Color32(0, 255, 0, 255));    // the child over its parent
    EXPECT_EQ(f.GetPixel(150, 240), Color32(255, 0, 0, 255));
    // 0.2 of blue is 51 in bytes.
    EXPECT_EQ(f.GetPixel(20, 20), Color32(0, 0, 51, 255));       // the camera below them all

    // A canvas group's alpha fades everything below it; a disabled graphic draws nothing.
    auto group = back->owner()->AddComponent<CanvasGroup>();
    group->set_alpha(0.5f);
    b->set_enabled(false);
    f = Draw();
    // Half red gives 128, and half of the camera's blue 51 shows through as 25. The point lies
    // outside both the child and the sibling.
    EXPECT_EQ(f.GetPixel(150, 240), Color32(128, 0, 25, 255));
    // Only B covered x 250, so with it disabled the camera's colour is back.
    EXPECT_EQ(f.GetPixel(250, 240), Color32(0, 0, 51, 255));
}

TEST_F(RenderCanvasTest, RectMaskClipsAndUnmaskableGraphicsIgnoreIt) {
    auto canvas = MakeCanvas();
    auto clipGo = GameObject::Create<RectTransform, RectMask2D>("Clip");
    auto clip = clipGo->GetComponent<RectTransform>();
    clip->SetParent(canvas, false);
    // The clip covers x 110 to 210, while the image inside would reach from 10 to 310. The checks
    // at 205 and 215 lie on either side of its right edge.
    clip->set_sizeDelta({100, 100});
    Make<Image>(clip, "Wide", {0, 0}, {300, 20});
    auto free = Make<Image>(clip, "Free", {0, 40}, {300, 10});
    free->set_maskable(false);
    FrameBuffer f = Draw();
    EXPECT_EQ(f.GetPixel(160 + 45, 240), Color32(255, 255, 255, 255));
    EXPECT_EQ(f.GetPixel(160 + 55, 240), Color32(0, 0, 0, 255));
    // At x 260, well outside the clip, the strip still draws because it is not maskable.
    EXPECT_EQ(f.GetPixel(160 + 100, 280), Color32(255, 255, 255, 255));
}

TEST_F(RenderCanvasTest, AMaskWhoseGraphicIsInvisibleHidesWhatIsBelowIt) {
    auto canvas = MakeCanvas();
    auto maskImage = Make<Image>(canvas, "Mask", {0, 0}, {100, 100});
    maskImage->owner()->AddComponent<Mask>();
    Make<Image>(maskImage->rectTransform(), "Inside", {0, 0}, {50, 50})->set_color(Color::red());
    // Establishes that the child shows through a visible mask, so the black pixel further down can
    // only come from the alpha change.
    EXPECT_EQ(Draw().GetPixel(160, 240), Color32(255, 0, 0, 255));
    maskImage->set_color(Color(1, 1, 1, 0));
    EXPECT_EQ(Draw().GetPixel(160, 240), Color32(0, 0, 0, 255));
}

TEST_F(RenderCanvasTest, CameraCanvasesDrawThroughTheirCameraAmongItsSprites) {
    auto camGo = GameObject::Create("Camera");
    camGo->transform()->set_position({0, 0, -10});
    auto cam = camGo->AddComponent<Camera>();
    cam->set_orthographic(true);
    // This is half the view's height: 480 pixels over 4.8 units.
    cam->set_orthographicSize(2.4f);  // 100 pixels a unit
    cam->set_clearFlags(CameraClearFlags::SolidColor);
    cam->set_backgroundColor(Color::black());
    auto canvasRt = MakeCanvas();
    auto canvas = canvasRt->owner()->GetComponent<Canvas>();
    canvas->set_renderMode(RenderMode::ScreenSpaceCamera);
    // The camera stands at z -10, so the canvas plane is at z 10, behind the sprite at z 0.
    canvas->set_planeDistance(20);
    canvas->set_worldCamera(cam);
    Make<Image>(canvasRt, "Right", {100, 0}, {40, 40})->set_color(Color::red());
    // A sprite nearer the camera than the canvas's plane, over its image.
    auto tex = std::make_shared<Texture2D>(4, 4);
    std::vector<Color> px(16, Color::blue());
    tex->SetPixels(px);
    tex->Apply();
    auto spriteGo = GameObject::Create("Sprite");
    spriteGo->transform()->set_position({1.1f, 0, 0});
    auto sprite = spriteGo->AddComponent<SpriteRenderer>();
    // 4 texels at 20 a unit are 0.2 units. Centred at 1.1, the sprite covers x 260 to 280, the
    // right half of the image's 240 to 280.
    sprite->set_sprite(Sprite::Create(tex, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 20));  // 20 x 20 pixels
    FrameBuffer f = Draw();
    // x 245 is on the image but left of the sprite, so it tests the canvas alone.
    EXPECT_EQ(f.GetPixel(160 + 100 - 15, 240), Color32(255, 0, 0, 255));  // the image, 100 pixels right
    EXPECT_EQ(f.GetPixel(160 + 110, 240), Color32(0, 0, 255, 255));       // under the nearer sprite
    EXPECT_EQ(f.GetPixel(160, 240), Color32(0, 0, 0, 255));
    // Sorted above the sprite, the canvas covers it.
    canvas->set_sortingOrder(1);
    EXPECT_EQ(Draw().GetPixel(160 + 110, 240), Color32(255, 0, 0, 255));
    // A camera that does not see the canvas's layer leaves it out.
    cam->set_cullingMask(~1);
    EXPECT_EQ(Draw().GetPixel(160 + 100 - 15, 240), Color32(0, 0, 0, 255));
}

TEST_F(RenderCanvasTest, WorldSpaceCanvasesStandInTheScene) {
    auto camGo = GameObject::Create("Camera");
    camGo->transform()->set_position({0, 0, -10});
    auto cam = camGo->AddComponent<Camera>();
    cam->set_orthographic(true);
    cam->set_orthographicSize(2.4f);  // 100 pixels a unit
    cam->set_clearFlags(CameraClearFlags::SolidColor);
    cam->set_backgroundColor(Color::black());
    auto go = GameObject::Create<RectTransform, Canvas>("WorldCanvas");
    go->GetComponent<Canvas>()->set_renderMode(RenderMode::WorldSpace);
    auto rt = go->GetComponent<RectTransform>();
    rt->set_sizeDelta({100, 100});
    rt->set_position({-1, 0, 0});
    // This canvas has no scaler, so its size on screen comes from this scale and the camera: 100 x
    // 0.005 is 0.5 units, or 50 pixels.
    rt->set_localScale({0.005f, 0.005f, 1});  // 100 canvas units are half a world unit
    Make<Image>(rt, "Panel", {0, 0}, {100, 100})->set_color(Color::green());
    FrameBuffer f = Draw();
    EXPECT_EQ(f.GetPixel(160 - 100, 240), Color32(0, 255, 0, 255));
    // The panel reaches 25 pixels from its centre at x 60, so an offset of 23 is inside it and 28
    // is outside.
    EXPECT_EQ(f.GetPixel(160 - 100 + 23, 240 + 23), Color32(0, 255, 0, 255));
    EXPECT_EQ(f.GetPixel(160 - 100 + 28, 240), Color32(0, 0, 0, 255));
}

TEST_F(RenderCanvasTest, TheUiFollowsTheScreenSizeThroughTheScaler) {
    auto canvas = MakeCanvas();
    Make<Image>(canvas, "Square", {0, 0}, {160, 160});
    FrameBuffer f = Draw();
    EXPECT_EQ(f.GetPixel(160 + 78, 240), Color32(255, 255, 255, 255));
    EXPECT_EQ(f.GetPixel(160 + 82, 240), Color32(0, 0, 0, 255));
    // Twice the screen: the scaler doubles the canvas, the square covers twice the pixels.
    Screen::SetResolution(640, 960);
    f = Draw();
    EXPECT_EQ(f.width(), 640);
    // The doubled square reaches 160 pixels from the centre. Without the scaling it would end at
    // 80, and this pixel at 156 would be black.
    EXPECT_EQ(f.GetPixel(320 + 156, 480), Color32(255, 255, 255, 255));
    EXPECT_EQ(f.GetPixel(320 + 164, 480), Color32(0, 0, 0, 255));
}

}  // namespace
