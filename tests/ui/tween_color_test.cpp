// Colour fades: 8-bit blends truncated per channel, ten steps with the defaults, the exact end
// colour; and the renderer put in front.
#include "ui/tweens/renderer_sort_order.h"
#include "ui/tweens/sprite_color_fade.h"

#include "engine/testing/world.h"

#include <gtest/gtest.h>

using engine::AnimationCurve;
using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::Ref;

namespace {

constexpr float Frame = 0.02f;

class ColorFadeTest : public ::testing::Test {
protected:
    engine::testing::World world;
};

TEST_F(ColorFadeTest, SpriteFadeBlendsBytesAndEndsOnTheEndColour) {
    auto go = GameObject::Create("Glow");
    auto fade = go->AddComponent<SpriteColorFade>();
    fade->target = go->AddComponent<engine::SpriteRenderer>();
    fade->SetColors(Color32{0, 0, 0, 255}, Color32{255, 100, 10, 0}, 0.2f);
    fade->curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.99f);
    fade->ApplyFromColor();
    EXPECT_EQ(fade->target->color(), Color(Color32{0, 0, 0, 255}));

    fade->Play();
    world.Step(Frame);  // the delay of 0 lasts a frame
    world.Step(Frame);
    // 0.099 of the way: 25.2, 9.9, 0.99 and 229.8, each truncated.
    EXPECT_EQ(fade->target->color(), Color(Color32{25, 9, 0, 229}));
    int changes = 1;
    Color last = fade->target->color();
    for (int i = 0; i < 12; ++i) {
        world.Step(Frame);
        if (fade->target->color() != last) ++changes;
        last = fade->target->color();
    }
    EXPECT_EQ(changes, 10);
    EXPECT_EQ(fade->target->color(), Color(Color32{255, 100, 10, 0}));
}

TEST_F(ColorFadeTest, RendererSortOrderPutsTheRendererInFront) {
    auto go = GameObject::Create("Overlay");
    go->SetActive(false);
    auto renderer = go->AddComponent<engine::SpriteRenderer>();
    go->AddComponent<RendererSortOrder>();
    go->SetActive(true);
    EXPECT_EQ(renderer->sortingOrder(), RendererSortOrder::FrontOrder);
}

}  // namespace
