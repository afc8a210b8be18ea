// Tweens that move, scale and turn a transform: their step counts in scaled game time, their
// end values, and what happens when a run is asked for while another goes.
#include "ui/tweens/local_slide_tween.h"
#include "ui/tweens/move_bounce_tween.h"
#include "ui/tweens/rotation_wobble.h"
#include "ui/tweens/scale_tween.h"

#include "engine/testing/world.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <vector>

using engine::AnimationCurve;
using engine::GameObject;
using engine::Keyframe;
using engine::Ref;
using engine::Vector3;

namespace {

// Frames exactly one tween step long, so each step lands in its own frame.
constexpr float Frame = 0.02f;

AnimationCurve Linear(float endValue = 1.0f) { return AnimationCurve::Linear(0.0f, 0.0f, 1.0f, endValue); }
// 0 at the ends of the run's first half, 1.5 in its middle, 1 at the end.
AnimationCurve Overshoot() { return AnimationCurve({Keyframe(0, 0), Keyframe(0.5f, 1.5f), Keyframe(1, 1)}); }

// Steps the world and counts the frames that leave the value different from the frame before. The
// comparison is exact, so a frame that writes the same number again does not count.
int CountSteps(const std::function<float()>& read, engine::testing::World& world, int frames) {
    int changes = 0;
    float last = read();
    for (int i = 0; i < frames; ++i) {
        world.Step(Frame);
        if (read() != last) ++changes;
        last = read();
    }
    return changes;
}

// The test framework builds this fixture anew for each test, so no test sees objects or running
// tweens of another.
class TweenTest : public ::testing::Test {
protected:
    engine::testing::World world;
};

TEST_F(TweenTest, StepCountsFollowSinglePrecisionDivision) {
    struct Case {
        float duration, step;
        int steps;
    };
    // The quotient is cut, not rounded: 0.2 / 0.03 is about 6.67 and gives 6. A step of zero and a
    // negative duration give 0 instead of a division by zero or a negative count.
    for (Case c : {Case{0.2f, 0.02f, 10}, Case{1.0f, 0.04f, 25}, Case{0.2f, 0.03f, 6}, Case{0.01f, 0.02f, 0},
                   Case{0.0f, 0.02f, 0}, Case{0.2f, 0.0f, 0}, Case{-1.0f, 0.02f, 0}})
        EXPECT_EQ(tweens::StepCount(c.duration, c.step), c.steps) << c.duration << " / " << c.step;
}

// Walks one run frame by frame: six frames of delay, ten steps, then nothing.
TEST_F(TweenTest, ScaleTweenTakesTenStepsAfterItsDelayAndEndsExactly) {
    auto tween = GameObject::Create("Badge")->AddComponent<ScaleTween>();
    tween->SetValues(Vector3::zero(), Vector3{2, 2, 2}, 0.2f);
    tween->curve = Linear(0.95f);  // ends below 1: the exact final apply covers it
    tween->PlayWithDelay(0.1f);
    auto x = [&] { return tween->transform()->localScale().x; };

    world.Steps(5, Frame);
    EXPECT_EQ(x(), 1.0f);  // untouched during the delay
    world.Step(Frame);     // 0.1 s of 0.02 s frames, summed in float, ends in the sixth
    EXPECT_EQ(x(), 1.0f);
    world.Step(Frame);
    // The first of ten steps: the curve gives 0.95 * 0.1 = 0.095, and 0.095 of the way from 0 to 2
    // is 0.19.
    EXPECT_NEAR(x(), 0.19f, 1e-5f);
    // Steps two to ten change the value, and the last three frames do not. A count of 9 also shows
    // that the exact final apply shares a frame with the tenth step, since a frame of its own
    // would make it 10.
    EXPECT_EQ(CountSteps(x, world, 12), 9);
    EXPECT_EQ(tween->transform()->localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(x(), 2.0f);
}

TEST_F(TweenTest, ClampedTweensHoldTheEndWhereTheSlideOvershoots) {
    auto scale = GameObject::Create("Scaled")->AddComponent<ScaleTween>();
    scale->SetValues(Vector3::zero(), Vector3::one(), 0.2f);
    scale->curve = Overshoot();
    auto slide = GameObject::Create("Slid")->AddComponent<LocalSlideTween>();
    // The offset is subtracted from home, so -10 puts the far end at x = +10.
    slide->offset = Vector3{-10, 0, 0};
    slide->Init();
    slide->curve = Overshoot();

    scale->Play();
    // The scale tween spends a frame on its delay even when that is 0, while a slide steps in the
    // first frame after the call. Starting the slide one frame later lines up their steps.
    world.Step(Frame);  // delay of 0: one frame
    slide->SlideToOffset();
    float maxScale = 0.0f, maxX = 0.0f;
    for (int i = 0; i < 12; ++i) {
        world.Step(Frame);
        maxScale = std::max(maxScale, scale->transform()->localScale().x);
        maxX = std::max(maxX, slide->transform()->localPosition().x);
    }
    EXPECT_EQ(maxScale, 1.0f);
    // The curve's peak of 1.5 carries the slide to 1.5 * 10 = 15, past its end at 10. The scale
    // tween under the same curve stops at 1.
    EXPECT_NEAR(maxX, 15.0f, 0.5f);
    EXPECT_EQ(slide->transform()->localPosition(), (Vector3{10, 0, 0}));
}

// 0.01 s holds no whole step of 0.02 s, so the step count is 0 and the end value is applied
// without any step between. Play itself still changes nothing; the one frame of delay comes first.
TEST_F(TweenTest, AStepLongerThanTheDurationAppliesTheEndRightAfterTheDelay) {
    auto tween = GameObject::Create("Badge")->AddComponent<ScaleTween>();
    tween->SetValues(Vector3::zero(), Vector3{3, 3, 3}, 0.01f);
    tween->Play();
    EXPECT_EQ(tween->transform()->localScale().x, 1.0f);
    world.Step(Frame);
    EXPECT_EQ(tween->transform()->localScale().x, 3.0f);
}

TEST_F(TweenTest, LocalSlideTakesHomeAtWakeAndStartsAtTheOffsetWhenAsked) {
    auto go = GameObject::Create("Panel");
    // The component wakes when its object becomes active. Keeping the object inactive lets the
    // fields be set before home and the offset position are worked out.
    go->SetActive(false);
    go->transform()->set_localPosition(Vector3{5, 1, 0});
    auto slide = go->AddComponent<LocalSlideTween>();
    slide->offset = Vector3{0, 4, 0};
    slide->startAtOffset = true;
    go->SetActive(true);
    EXPECT_EQ(slide->home, (Vector3{5, 1, 0}));
    EXPECT_EQ(slide->offsetPosition, (Vector3{5, -3, 0}));
    EXPECT_EQ(go->transform()->localPosition(), (Vector3{5, -3, 0}));

    // SetOffset takes home afresh from where the object now is.
    slide->startAtOffset = false;
    slide->SetOffset(1, 0, 0);
    EXPECT_EQ(slide->home, (Vector3{5, -3, 0}));
    // The new offset is taken from the new home: 5 - 1 = 4, with y left at -3.
    EXPECT_EQ(slide->offsetPosition, (Vector3{4, -3, 0}));
}

TEST_F(TweenTest, LocalSlidePlayingOnEnableComesHomeFromTheOffset) {
    auto go = GameObject::Create("Hud");
    go->SetActive(false);
    auto slide = go->AddComponent<LocalSlideTween>();
    slide->offset = Vector3{0, -50, 0};
    slide->startAtOffset = true;
    slide->playOnEnable = true;
    go->SetActive(true);
    EXPECT_EQ(go->transform()->localPosition(), (Vector3{0, 50, 0}));
    // Enabling started the run without a delay frame, so five frames are five of the ten default
    // steps: halfway from 50 to 0.
    world.Steps(5, Frame);
    EXPECT_NEAR(go->transform()->localPosition().y, 25.0f, 1e-4f);
    world.Steps(5, Frame);
    EXPECT_EQ(go->transform()->localPosition(), Vector3::zero());
}

TEST_F(TweenTest, LocalSlideCallsBackOnceAndClearsTheCallback) {
    auto slide = GameObject::Create("Panel")->AddComponent<LocalSlideTween>();
    slide->offset = Vector3{0, 10, 0};
    slide->Init();
    int done = 0;
    slide->SlideToOffset(Callback([&] { ++done; }));
    auto y = [&] { return slide->transform()->localPosition().y; };
    // Nine frames give nine moves and no callback. The tenth frame both applies the end position
    // and calls back.
    EXPECT_EQ(CountSteps(y, world, 9), 9);
    EXPECT_EQ(done, 0);
    world.Step(Frame);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(y(), -10.0f);
    EXPECT_FALSE(slide->OnDone);

    // This run is given no callback. The count staying at 1 shows that the earlier one was not
    // kept for it.
    slide->SlideToHome();
    world.Steps(12, Frame);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(y(), 0.0f);
}

// Hide and show again at once: both runs write the position, the later one ends last and
// leaves the panel home. The callback, replaced by the later request, runs once, when the
// earlier run ends.
TEST_F(TweenTest, ASlideAskedForDuringAnotherEndsWhereTheLaterOneGoes) {
    auto slide = GameObject::Create("Panel")->AddComponent<LocalSlideTween>();
    slide->offset = Vector3{0, 10, 0};
    slide->Init();
    int hidden = 0, shownAgain = 0;
    slide->SlideToOffset(Callback([&] { ++hidden; }));
    world.Steps(3, Frame);
    slide->SlideToHome(Callback([&] { ++shownAgain; }));
    // Three frames and seven make ten, the length of the first run. The second run began three
    // frames late and still has three steps to go, so the panel is not home yet.
    world.Steps(7, Frame);
    EXPECT_EQ(shownAgain, 1);  // at the end of the first run
    EXPECT_NE(slide->transform()->localPosition().y, 0.0f);
    world.Steps(3, Frame);
    EXPECT_EQ(slide->transform()->localPosition(), (Vector3{0, 0, 0}));
    // There is one callback slot: the second request overwrote the first callback before it could
    // run, and the end of the first run emptied the slot, so the second run's end calls nothing.
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(shownAgain, 1);
}

TEST_F(TweenTest, MoveBounceGoesOutAndBackUntilStopped) {
    auto bounce = GameObject::Create("Arrow")->AddComponent<MoveBounceTween>();
    bounce->transform()->set_localPosition(Vector3{1, 0, 0});
    bounce->offset = Vector3{0, 2, 0};
    bounce->outCurve = Linear();
    bounce->backCurve = Linear();
    bounce->Play();
    auto y = [&] { return bounce->transform()->localPosition().y; };

    // One round is ten frames out and ten back. Here the offset is added to home, the opposite
    // sign to the slide's.
    world.Steps(10, Frame);
    EXPECT_EQ(y(), 2.0f);
    world.Steps(10, Frame);
    EXPECT_EQ(y(), 0.0f);
    world.Steps(5, Frame);
    EXPECT_NEAR(y(), 1.0f, 1e-5f);  // the next round is under way

    bounce->offset = Vector3{0, 100, 0};
    bounce->Play();  // busy: nothing changes
    // The round under way keeps the target it took when Play started it, so it still peaks at 2,
    // not 100.
    world.Steps(5, Frame);
    EXPECT_EQ(y(), 2.0f);

    world.Steps(3, Frame);
    bounce->Stop();
    float stoppedAt = y();
    // Stopped three steps into the way back, at about 2 * 0.7 = 1.4. Ten more frames of a live run
    // would have brought it to about 0.6.
    world.Steps(10, Frame);
    EXPECT_EQ(y(), stoppedAt);
    bounce->Play();  // the stopped position is the new home
    EXPECT_EQ(bounce->home.y, stoppedAt);
    EXPECT_EQ(bounce->targetPosition.y, stoppedAt + 100.0f);
}

// Neither half holds a whole step, so a round would take no frame at all. Play must come back with
// the run already over, not repeat such rounds.
TEST_F(TweenTest, MoveBounceWithoutAWholeStepEndsAtOnce) {
    auto bounce = GameObject::Create("Arrow")->AddComponent<MoveBounceTween>();
    bounce->offset = Vector3{0, 2, 0};
    bounce->outDuration = 0.01f;
    bounce->backDuration = 0.0f;
    bounce->Play();
    EXPECT_FALSE(bounce->busy);
    world.Steps(3, Frame);
    EXPECT_EQ(bounce->transform()->localPosition(), Vector3::zero());
}

TEST_F(TweenTest, RotationWobbleTurnsOncePerDurationInTwentyFiveSteps) {
    auto wobble = GameObject::Create("Star")->AddComponent<RotationWobble>();
    wobble->curve = Linear();
    wobble->Play();
    auto z = [&] { return wobble->transform()->localEulerAngles().z; };
    world.Step(0.04f);
    // One turn in 25 steps is 360 / 25 = 14.4 degrees a step, and 24 steps make 345.6.
    EXPECT_NEAR(z(), 14.4f, 1e-3f);
    world.Steps(23, 0.04f);
    EXPECT_NEAR(z(), 345.6f, 1e-3f);
    world.Step(0.04f);
    EXPECT_NEAR(z(), 0.0f, 1e-3f);  // the 25th step is phase 0 again

    wobble->duration = 0.0f;
    wobble->Play();  // busy: nothing, whatever the duration
    world.Step(0.04f);
    EXPECT_NEAR(z(), 14.4f, 1e-3f);
    wobble->Stop();
    EXPECT_FALSE(wobble->busy);
}

TEST_F(TweenTest, RotationWobbleShorterThanAStepDoesNotStart) {
    auto wobble = GameObject::Create("Star")->AddComponent<RotationWobble>();
    wobble->curve = Linear();
    // 0.03 s is under the 0.04 s step, so it counts as no step at all, just like zero and negative
    // durations.
    for (float duration : {0.03f, 0.0f, -1.0f}) {
        wobble->duration = duration;
        wobble->Play();
        EXPECT_FALSE(wobble->busy) << duration;
    }
    world.Steps(5, 0.04f);
    EXPECT_EQ(wobble->transform()->localEulerAngles(), Vector3::zero());
}

TEST_F(TweenTest, DisablingTheObjectStopsItsRuns) {
    auto tween = GameObject::Create("Badge")->AddComponent<ScaleTween>();
    tween->SetValues(Vector3::zero(), Vector3{2, 2, 2}, 0.2f);
    tween->Play();
    // One frame of delay and three of the ten steps, so the run is stopped partway. The twenty
    // frames that follow would be ample for the other seven.
    world.Steps(4, Frame);
    float reached = tween->transform()->localScale().x;
    tween->gameObject()->SetActive(false);
    world.Steps(20, Frame);
    EXPECT_EQ(tween->transform()->localScale().x, reached);
}

}  // namespace
