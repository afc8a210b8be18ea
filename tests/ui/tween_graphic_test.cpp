// UI graphic fades, the sprite-frame animator and the panel slider.
#include "ui/tweens/graphic_color_fade.h"
#include "ui/tweens/graphic_group_fade.h"
#include "ui/tweens/panel_slider.h"
#include "ui/tweens/sprite_frame_animator.h"

#include "engine/graphics/texture2d.h"
#include "engine/testing/world.h"
#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using engine::AnimationCurve;
using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

// At this step a 0.2 s fade takes ten steps.
constexpr float Frame = 0.02f;
constexpr Color32 Black{0, 0, 0, 255};
constexpr Color32 White{255, 255, 255, 255};

Ref<engine::Image> MakeImage(const char* name) {
    return GameObject::Create<engine::RectTransform>(name)->AddComponent<engine::Image>();
}

class GraphicTweenTest : public ::testing::Test {
protected:
    engine::testing::World world;
};

TEST_F(GraphicTweenTest, ColorFadeEndsOnItsEndColourAndCallsBackOnce) {
    auto fade = GameObject::Create("Fader")->AddComponent<GraphicColorFade>();
    fade->target = MakeImage("Panel");
    fade->SetColors(Black, White, 0.2f);
    // The curve stops at 0.9, which would give 229 per channel. Reaching exact White below proves
    // that the end colour is set outright and not read from the curve.
    fade->curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.9f);
    int done = 0;
    fade->OnDone = Callback([&] { ++done; });
    fade->Play();
    // The first frame goes to the zero delay and the second makes the first of ten steps: 0.1 of
    // the time, 0.09 on the curve, 22.95 per channel.
    world.Steps(2, Frame);
    EXPECT_EQ(fade->target->color(), Color(Color32{22, 22, 22, 255}));  // 255 x 0.09, truncated
    // Two frames plus these nine make eleven: one for the delay and ten for the fade.
    world.Steps(9, Frame);
    EXPECT_EQ(fade->target->color(), Color(White));
    EXPECT_EQ(done, 1);
    // The callback is dropped once it has run, so the second Play below completes without raising
    // the count.
    EXPECT_FALSE(fade->OnDone);
    fade->Play();
    world.Steps(12, Frame);
    EXPECT_EQ(done, 1);
}

TEST_F(GraphicTweenTest, ReverseFadesBackOnceThenRestoresTheColours) {
    auto fade = GameObject::Create("Fader")->AddComponent<GraphicColorFade>();
    fade->target = MakeImage("Panel");
    fade->SetColors(Black, White);
    EXPECT_EQ(fade->duration, 0.2f);  // kept
    // Reversing makes the fade start from White, the colour set as its end, which ApplyFromColor
    // then shows.
    fade->Reverse();
    fade->ApplyFromColor();
    EXPECT_EQ(fade->target->color(), Color(White));
    fade->Play();
    world.Steps(11, Frame);
    EXPECT_EQ(fade->target->color(), Color(Black));
    // A reversal lasts for one run: when it finishes, the flag is cleared and both colours are
    // back in their original places.
    EXPECT_FALSE(fade->reversed);
    EXPECT_EQ(fade->from, Black);
    EXPECT_EQ(fade->to, White);

    fade->SetTransparent();
    // The graphic was black just before, so the white channels do not come from its current
    // colour.
    EXPECT_EQ(fade->target->color(), Color(1, 1, 1, 0));
}

TEST_F(GraphicTweenTest, GroupFadeKeepsItsCallbackForEveryRun) {
    auto group = GameObject::Create("Group")->AddComponent<GraphicGroupFade>();
    group->graphics = {MakeImage("A"), MakeImage("B")};
    group->SetColors(White, Color32{255, 255, 255, 0}, 0.1f);
    int done = 0;
    group->OnDone = Callback([&] { ++done; });
    group->ApplyFromColor();
    for (int run = 1; run <= 2; ++run) {
        group->PlayWithDelay(0.0f);
        // A 0.1 s fade needs five steps; seven frames leave room for the start delay.
        world.Steps(7, Frame);
        // Unlike GraphicColorFade, the group keeps OnDone after a run, so the count follows the
        // run number.
        EXPECT_EQ(done, run);
        for (const auto& g : group->graphics) EXPECT_EQ(g->color(), Color(1, 1, 1, 0));
    }
}

TEST_F(GraphicTweenTest, GroupFadePlaysWhenEnabledIfAsked) {
    auto go = GameObject::Create("Group");
    // Kept inactive during setup so that the enable happens after the colours, graphics and
    // playOnEnable are in place.
    go->SetActive(false);
    auto group = go->AddComponent<GraphicGroupFade>();
    group->graphics = {MakeImage("A")};
    group->SetColors(Black, White, 0.0f);
    group->playOnEnable = true;
    go->SetActive(true);
    // With a duration of zero, one frame is enough to reach the end colour.
    world.Step(Frame);
    EXPECT_EQ(group->graphics[0]->color(), Color(White));
}

// Cuts n sprites of 4x4 from one strip, so for n = 3 they start at x = 0, 4 and 8 in a texture 12
// wide. Each is a separate object, which lets the tests identify a frame by pointer.
std::vector<std::shared_ptr<engine::Sprite>> Frames(int n) {
    auto texture = std::make_shared<engine::Texture2D>(4 * n, 4);
    std::vector<std::shared_ptr<engine::Sprite>> frames;
    for (int i = 0; i < n; ++i)
        frames.push_back(engine::Sprite::Create(texture, engine::Rect(4.0f * i, 0, 4, 4), engine::Vector2{0.5f, 0.5f}));
    return frames;
}

TEST_F(GraphicTweenTest, FrameAnimatorCyclesAndKeepsItsCounterAcrossPlays) {
    auto animator = GameObject::Create("Spinner")->AddComponent<SpriteFrameAnimator>();
    animator->image = MakeImage("Icon");
    animator->frames = Frames(3);
    animator->Play();
    EXPECT_EQ(animator->image->sprite(), animator->frames[0]);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        world.Step(0.15f);
        for (int f = 0; f < 3; ++f)
            if (animator->image->sprite() == animator->frames[f]) seen.push_back(f);
    }
    // Play already showed frame 0, so the first step gives frame 1, and the sequence wraps after
    // frame 2.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));

    animator->Play();  // busy: nothing
    animator->Stop();
    world.Step(0.15f);
    // Still on frame 1: had the animator kept running, this step would have shown frame 2.
    EXPECT_EQ(animator->image->sprite(), animator->frames[1]);
    animator->Play();  // frame 0 at once, then on from the kept counter
    EXPECT_EQ(animator->image->sprite(), animator->frames[0]);
    world.Step(0.15f);
    // Frame 1 was the last one reached before the stop, so the kept counter goes on to 2; a
    // counter reset by Play would give 1.
    EXPECT_EQ(animator->image->sprite(), animator->frames[2]);
}

TEST_F(GraphicTweenTest, FrameAnimatorWithoutFramesDoesNotStart) {
    auto animator = GameObject::Create("Spinner")->AddComponent<SpriteFrameAnimator>();
    animator->image = MakeImage("Icon");
    animator->Play();
    EXPECT_FALSE(animator->busy);
    world.Steps(3, 0.15f);
    EXPECT_FALSE(animator->image->sprite());
}

// The panel travels 300 units in 0.1 s, so every 0.025 s step in the tests below moves it 75 units
// and four steps complete a slide.
class PanelSliderTest : public GraphicTweenTest {
protected:
    void SetUp() override {
        auto go = GameObject::Create<engine::RectTransform>("Menu");
        slider = go->AddComponent<PanelSlider>();
        slider->target = go->GetComponent<engine::RectTransform>();
        slider->hiddenPosition = Vector3{-300, 0, 0};
        slider->shownPosition = Vector3{0, 0, 0};
        slider->duration = 0.1f;
    }
    float x() const { return slider->target->anchoredPosition3D().x; }
    Ref<PanelSlider> slider;
};

TEST_F(PanelSliderTest, ASlideMovesLinearlyByFrameTimeAndSetsItsFlagsAtTheEnd) {
    slider->Show();
    EXPECT_TRUE(slider->sliding);
    // Show puts the panel at the hidden end within the call, before any frame has passed.
    EXPECT_EQ(x(), -300.0f);
    world.Step(0.025f);
    EXPECT_NEAR(x(), -225.0f, 1e-3f);
    world.Steps(2, 0.025f);
    EXPECT_TRUE(slider->sliding);
    // Three steps reach -75; the fourth lands exactly on the shown position and settles the flags.
    world.Step(0.025f);
    EXPECT_EQ(x(), 0.0f);
    EXPECT_FALSE(slider->sliding);
    EXPECT_TRUE(slider->shownReached);
    EXPECT_FALSE(slider->hiddenReached);
}

TEST_F(PanelSliderTest, ShowWhileHidingRestartsFromTheHiddenEnd) {
    slider->SnapShown();
    slider->Hide();
    world.Steps(2, 0.025f);
    EXPECT_NEAR(x(), -150.0f, 1e-3f);
    slider->Show();
    // The panel jumps from -150 back to -300 instead of turning round where it stood, so the new
    // slide takes its full four steps.
    EXPECT_EQ(x(), -300.0f);
    world.Steps(4, 0.025f);
    EXPECT_EQ(x(), 0.0f);
    EXPECT_TRUE(slider->shownReached);
    EXPECT_FALSE(slider->hiddenReached);
}

TEST_F(PanelSliderTest, StopAndSnapLeaveTheFlagsAndZeroDurationJumps) {
    slider->Show();
    world.Step(0.025f);
    slider->Stop();
    world.Steps(4, 0.025f);
    EXPECT_NEAR(x(), -225.0f, 1e-3f);
    EXPECT_TRUE(slider->sliding);  // stopped, not finished
    slider->SnapHidden();
    EXPECT_EQ(x(), -300.0f);
    // Snapping moves the panel without touching the flag, so after a Stop a true value here does
    // not mean the panel is moving.
    EXPECT_TRUE(slider->sliding);

    slider->duration = 0.0f;
    slider->HideFromShown();
    // Even with no duration, the call itself just places the panel at the shown end; the jump to
    // hidden comes with the next frame.
    EXPECT_EQ(x(), 0.0f);
    world.Step(0.025f);
    EXPECT_EQ(x(), -300.0f);
    EXPECT_TRUE(slider->hiddenReached);
    EXPECT_FALSE(slider->sliding);
}

TEST_F(PanelSliderTest, CopyCurveTakesTheKeys) {
    AnimationCurve other = AnimationCurve::EaseInOut(0, 0, 1, 1);
    slider->CopyCurve(other);
    EXPECT_EQ(slider->get_Curve().keys(), other.keys());
}

}  // namespace
