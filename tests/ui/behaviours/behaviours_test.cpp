// Small behaviours and the text and layout components.
#include "engine/core/application.h"
#include "engine/graphics/texture2d.h"
#include "engine/runtime/errors.h"
#include "engine/testing/world.h"
#include "ui/behaviours/small_behaviours.h"
#include "ui/behaviours/text_layout.h"
#include "ui/navigation/screen_navigator.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

// Drives small components directly or through world steps and compares the resulting positions,
// sizes and sprites with worked values. Mesh effects are called on vertex arrays made by the test,
// so no text has to be rendered. Components that react in Start or on each frame are configured
// first and then stepped. The screen size and the navigator's offset are static, so the fixture
// restores both after each test, and tests that depend on them set them before stepping.
class BehavioursTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Screen::SetResolution(640, 1136);
        ScreenNavigator::contentY = 0.0f;
    }
    engine::testing::World world;
};

// Four vertices at x = 0 for each character of `text` (a line feed has its quad too), spread
// by LetterSpacing; returns each quad's x.
std::vector<float> Spread(const char* text, engine::TextAnchor anchor, float spacing) {
    auto go = GameObject::Create<engine::RectTransform, engine::Text>("Label");
    auto label = go->GetComponent<engine::Text>();
    label->set_text(text);
    label->set_fontSize(40);
    label->set_alignment(anchor);
    auto effect = go->AddComponent<LetterSpacing>();
    effect->set_Spacing(spacing);
    // The vertices start at zero, so whatever x comes out is the shift the effect applied. Every
    // fourth one is read, the first of its quad.
    std::vector<engine::UIVertex> verts(std::string(text).size() * 4);
    effect->ModifyVertices(verts);
    std::vector<float> xs;
    for (std::size_t i = 0; i < verts.size(); i += 4) xs.push_back(verts[i].position.x);
    return xs;
}

TEST_F(BehavioursTest, LetterSpacingSpreadsEachLineByItsAlignment) {
    // A spacing of 10 at font size 40 comes to 4 units a character, so the third character moves 2
    // * 4 = 8.
    EXPECT_EQ(Spread("abcd", engine::TextAnchor::UpperLeft, 10.0f)[2], 8.0f);
    EXPECT_EQ(Spread("abcd", engine::TextAnchor::UpperLeft, 0.0f), std::vector<float>(4, 0.0f));
    // Five characters have four gaps, 16 units in all; centring puts half on each side, from -8 to
    // 8.
    const std::vector<float> centred = Spread("abcde", engine::TextAnchor::MiddleCenter, 10.0f);
    EXPECT_EQ(centred.front(), -8.0f);
    EXPECT_EQ(centred.back(), 8.0f);
    // Right alignment keeps the last character in place and pushes the earlier ones left, here by
    // one gap of 4.
    EXPECT_EQ(Spread("ab", engine::TextAnchor::LowerRight, 10.0f), (std::vector<float>{-4.0f, 0.0f}));
    // Two lines: the line feed takes a quad, the second line starts again from 0.
    EXPECT_EQ(Spread("ab\ncd", engine::TextAnchor::UpperLeft, 10.0f), (std::vector<float>{0.0f, 4.0f, 0.0f, 0.0f, 4.0f}));
    EXPECT_EQ(LetterSpacing::MenuOrder, 14);
}

TEST_F(BehavioursTest, LetterSpacingStopsAtTheFirstCharacterWithoutAQuad) {
    auto go = GameObject::Create<engine::RectTransform, engine::Text>("Label");
    go->GetComponent<engine::Text>()->set_text("abcdef");
    go->GetComponent<engine::Text>()->set_fontSize(40);
    auto effect = go->AddComponent<LetterSpacing>();
    effect->set_Spacing(10.0f);
    // That is 14 vertices for six characters. The fourth character would need vertices 12 to 15,
    // and 14 and 15 don't exist.
    std::vector<engine::UIVertex> verts(3 * 4 + 2);  // three whole quads and a part
    effect->ModifyVertices(verts);
    // The first vertex of the third quad is still moved, by 2 * 4 = 8, while vertex 12 in the
    // incomplete quad stays at 0.
    EXPECT_EQ(verts[8].position.x, 8.0f);
    EXPECT_EQ(verts[12].position.x, 0.0f);
}

struct AspectCase {
    int width, height;
    float added;
};

TEST_F(BehavioursTest, AspectHeightFitterAddsByTheScreensShape) {
    // The addition grows with height over width: none at 1024 / 768 = 1.333, about 317 at 1.775
    // and about 319 at 1.778.
    const AspectCase cases[] = {{1080, 1920, 319.2084f}, {768, 1024, 0.0f}, {640, 1136, 317.2133f}};
    for (const AspectCase& c : cases) EXPECT_NEAR(AspectHeightFitter::ExtraHeight(c.width, c.height), c.added, 0.1f) << c.width;
    engine::Screen::SetResolution(1080, 1920);
    auto rect = GameObject::Create<engine::RectTransform>("Panel")->GetComponent<engine::RectTransform>();
    rect->set_sizeDelta({100.0f, 200.0f});
    auto reference = GameObject::Create<engine::RectTransform>("Ref")->GetComponent<engine::RectTransform>();
    reference->set_sizeDelta({100.0f, 400.0f});
    auto fitter = GameObject::Create("Fitter")->AddComponent<AspectHeightFitter>();
    fitter->rects = {rect};
    fitter->reference = reference;
    fitter->target = GameObject::Create("Target")->transform();
    // The screen size, rects, reference and target are all in place before this step, in which the
    // fitter applies them.
    world.Step();
    // The panel's own 200 plus the 319.2084 added for a 1080 by 1920 screen.
    EXPECT_NEAR(rect->sizeDelta().y, 519.2084f, 1e-3f);
    EXPECT_EQ(fitter->target->localPosition().y, -180.0f);
}

struct FollowCase {
    float offset;
    float height;
};

TEST_F(BehavioursTest, HeightFollowerFollowsTheNavigatorsOffset) {
    auto go = GameObject::Create<engine::RectTransform>("Page");
    auto follower = go->AddComponent<HeightFollower>();
    follower->baseHeight = 100.0f;
    world.Step();
    const auto rect = go->GetComponent<engine::RectTransform>();
    // The collapsed height is the base of 100 plus an offset of -1347, although the navigator's
    // offset is 0 at this point.
    EXPECT_EQ(rect->sizeDelta().y, -1247.0f);  // collapsed at Start
    // The height is base + offset + 50, so 20 gives 170 and 0 gives 150. Exactly -1347 is the
    // collapsed case and leaves the 50 out: 100 - 1347 = -1247, while its neighbours -1346 and
    // -1348 give -1196 and -1198. Successive offsets must differ, because a repeated one is not
    // applied.
    const FollowCase cases[] = {{20.0f, 170.0f}, {-1347.0f, -1247.0f}, {-1346.0f, -1196.0f}, {-1348.0f, -1198.0f}, {0.0f, 150.0f}};
    for (const FollowCase& c : cases) {
        ScreenNavigator::contentY = c.offset;
        world.Step();
        EXPECT_EQ(rect->sizeDelta().y, c.height) << c.offset;
    }
    // A height written from outside shows whether the follower touches the rect again; the offset
    // is still 0 from the last case.
    rect->set_sizeDelta({0.0f, 5.0f});
    world.Step();  // the same offset: nothing applied
    EXPECT_EQ(rect->sizeDelta().y, 5.0f);
}

TEST_F(BehavioursTest, AShakeWalksForItsDurationAndEndsAtHome) {
    auto go = GameObject::Create("Icon");
    go->transform()->set_position({1.0f, 2.0f, 0.0f});
    auto shake = go->AddComponent<ShakeEffect>();
    shake->set_enabled(false);
    shake->set_enabled(true);
    world.Step(0.02f);
    const Vector3 moved = go->transform()->position();
    EXPECT_NE(moved, Vector3(1.0f, 2.0f, 0.0f));
    // One step may move x by at most 0.1; the small extra allows for float rounding near 1.
    EXPECT_LE(std::fabs(moved.x - 1.0f), 0.1f + 1e-6f);
    // Five more steps of 0.02 s take the shake past its end. It then switches itself off and
    // restores the position exactly, with no drift left over.
    world.RunFor(0.1f, 0.02f);
    EXPECT_FALSE(shake->enabled());
    EXPECT_EQ(go->transform()->position(), Vector3(1.0f, 2.0f, 0.0f));
}

TEST_F(BehavioursTest, ArcTextBendsTheBaselineOntoACircle) {
    auto text = GameObject::Create<engine::RectTransform>("Arc")->AddComponent<ArcText>();
    EXPECT_EQ(text->Bend({0.0f, 0.0f, 0.0f}), Vector3(0.0f, 0.0f, 0.0f));
    const float c = text->get_Circumference();
    EXPECT_NEAR(c, 2.0f * 3.14159274f * 50.0f, 1e-3f);
    const Vector3 wrapped = text->Bend({c, 0.0f, 0.0f});  // once round: back where x = 0 is
    EXPECT_NEAR(wrapped.x, 0.0f, 1e-3f);
    EXPECT_NEAR(wrapped.y, 0.0f, 1e-3f);
    // With a radius of 50 the circle's centre is at (0, -50), so a quarter of the way round is
    // (50, -50).
    const Vector3 quarter = text->Bend({c / 4.0f, 0.0f, 0.0f});  // clockwise: to the right, down
    EXPECT_NEAR(quarter.x, 50.0f, 1e-3f);
    EXPECT_NEAR(quarter.y, -50.0f, 1e-3f);
    text->radius = 200.0f;
    // Called for its effect on the circumference, which follows a changed radius once Bend has
    // run; the result isn't needed. A radius field of 200 gives a circle of radius 100.
    text->Bend({1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(text->get_Circumference(), 2.0f * 3.14159274f * 100.0f, 1e-3f);
}

TEST_F(BehavioursTest, RandomSpritesAvoidTheShownOneAndKeepItWhenNoneIsLeft) {
    auto tex = std::make_shared<engine::Texture2D>(2, 2);
    auto a = engine::Sprite::Create(tex, {0, 0, 2, 2}, {0.5f, 0.5f}, 100.0f);
    auto b = engine::Sprite::Create(tex, {0, 0, 2, 2}, {0.5f, 0.5f}, 100.0f);
    auto go = GameObject::Create<engine::RectTransform, engine::Image>("Face");
    auto pick = go->AddComponent<RandomImageSprite>();
    pick->image = go->GetComponent<engine::Image>();
    pick->image->set_sprite(a);
    pick->sprites = {a, b};
    // With two sprites and the shown one excluded, the random choice has a single candidate, so
    // the outcome alternates b, a, b, a, b and the test is repeatable.
    for (int i = 0; i < 5; ++i) {
        pick->PickAny();
        EXPECT_EQ(pick->image->sprite(), i % 2 == 0 ? b : a);
    }
    pick->defaultSprite = a;  // shown b; a is the default: nothing passes
    pick->PickOther();
    EXPECT_EQ(pick->image->sprite(), b);
    pick->sprites = {b};
    // The only candidate is already shown, so the image keeps it.
    pick->PickAny();
    EXPECT_EQ(pick->image->sprite(), b);
    pick->ResetSprite();
    EXPECT_EQ(pick->image->sprite(), a);
}

TEST_F(BehavioursTest, TintsTogglesSwitchesAndRelays) {
    auto sprite = GameObject::Create<engine::SpriteRenderer>("S")->GetComponent<engine::SpriteRenderer>();
    auto group = GameObject::Create("Group")->AddComponent<TintGroup>();
    group->SetTint(1, 2, 3, 4);  // empty: nothing
    group->sprites = {sprite};
    // Components are bytes, so 255 turns into 1.0 in the renderer's colour.
    group->SetTint(255, 0, 0, 255);
    EXPECT_EQ(sprite->color(), engine::Color(1.0f, 0.0f, 0.0f, 1.0f));

    auto toggle = GameObject::Create("Toggle")->AddComponent<AspectScaledToggle>();
    toggle->Show();  // no target: nothing
    toggle->target = GameObject::Create("Target");
    toggle->Hide();
    EXPECT_FALSE(toggle->target->activeSelf());

    auto colliderGo = GameObject::Create<engine::BoxCollider>("Stage");
    auto collider = colliderGo->AddComponent<ColliderSwitch>();
    // The instance is set as soon as the component is added, before any step.
    EXPECT_EQ(ColliderSwitch::Instance.get(), collider.get());
    collider->SetEnabled(false);
    EXPECT_FALSE(colliderGo->GetComponent<engine::Collider>()->enabled());
    auto bare = GameObject::Create("Bare")->AddComponent<ColliderSwitch>();
    // An object without a collider gives the switch nothing to act on, and that is an error here,
    // unlike the empty tint group and the toggle without a target.
    EXPECT_THROW(bare->SetEnabled(true), engine::NullReferenceError);

    auto relay = GameObject::Create("Relay")->AddComponent<EventRelay>();
    relay->Fire();  // no listeners: nothing
    std::vector<bool> got;
    relay->onSwitch.AddListener(engine::Delegate<void(bool)>([&](bool v) { got.push_back(v); }));
    relay->FireTrue();
    relay->FireFalse();
    // Each call must reach the listener once, in order and with its own value.
    EXPECT_EQ(got, (std::vector<bool>{true, false}));

    auto done = GameObject::Create("Done")->AddComponent<DeactivateAfterAnimation>();
    world.Step();
    EXPECT_TRUE(world.Logged(engine::LogType::Error, DeactivateAfterAnimation::MissingAnimation));
    // Without an animation to wait for, the component logs the error and is gone after the first
    // step, so the reference tests false.
    EXPECT_FALSE(done);
}

}  // namespace
