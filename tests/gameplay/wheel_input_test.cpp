// Touches on the stage through the engine's event system: presses reach the judge, drags turn
// the wheel, releases fling it or tap the stage; and the stand-alone touch gesture reader.
#include "gameplay_fixture.h"

#include "gameplay/input/touch_gestures.h"

#include <gtest/gtest.h>

#include <vector>

using engine::InputFeed;
using engine::Ref;
using engine::Vector2;

namespace {

// The default landing point. Its x lies in the middle third of a screen 640 pixels wide.
constexpr Vector2 Centre{320.0f, 568.0f};

// Stays shown until told.
class HeldItem : public PresentationItem {
    BW_OBJECT(HeldItem, PresentationItem)
public:
    // Both states are set at once with no animation between, so the queue's timing in the test
    // depends on the frames run and not on the item.
    void Show() override { state = StateShown; }
    void OnClosed() override { state = StateDone; }
};

class WheelInputTest : public bwtest::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        GameConfig::set_TutorialActive(false);
        StartMain();
        // Runs past the opening freeze and then the drag lock, with a tenth of a second to spare.
        // Before that a drag would be ignored, and the tests that expect no turning would pass for
        // the wrong reason.
        world.RunFor(ItemWheel::StartFreezeSeconds + ItemWheel::DragUnlockSeconds + 0.1f);
        ASSERT_TRUE(stage.wheel->get_CanDrag());
        ASSERT_TRUE(GameFlow::get_IsGameStarted());
    }
    // A finger lands at `at`, moves by each of `moves` pixels to the right (a frame each) and
    // lifts.
    void Gesture(std::vector<float> moves, Vector2 at = Centre, int finger = 0) {
        // Each event gets a frame of its own, so moves are not merged into one larger move. With
        // an empty list the finger lands and lifts in place, which is a plain tap.
        InputFeed::TouchDown(finger, at);
        world.Step();
        for (float dx : moves) {
            at.x += dx;
            InputFeed::TouchMove(finger, at);
            world.Step();
        }
        InputFeed::TouchUp(finger, at);
        world.Step();
    }
};

TEST_F(WheelInputTest, BeforeTheGameStartsOnlyTheJudgeSeesAPress) {
    GameFlow::set_IsGameStarted(false);
    // Twelve pixels are enough to turn the wheel once the game runs, so an angle of 0 here is due
    // to the game not having started.
    Gesture({12.0f, 12.0f});
    EXPECT_GT(stage.judge->get_LastPressTime(), 0.0f);
    EXPECT_FLOAT_EQ(stage.wheel->get_Angle(), 0.0f);
    EXPECT_EQ(economy->get_CurrentTaps(), 0);
}

TEST_F(WheelInputTest, MovesOfEightPixelsNeverTurnTheWheelAndEndInATap) {
    // The finger travels 40 pixels in all, yet no drag begins: the limit applies to a single move,
    // not to the sum.
    Gesture({8.0f, 8.0f, 8.0f, 8.0f, 8.0f});
    EXPECT_FLOAT_EQ(stage.wheel->get_Angle(), 0.0f);
    EXPECT_EQ(economy->get_CurrentTaps(), 1);
}

TEST_F(WheelInputTest, OneTwelvePixelMoveTurnsAndALastMoveOfFourFlingsWithoutCoasting) {
    Gesture({12.0f, 4.0f});
    // The 12-pixel move begins the drag, and after that the 4-pixel move counts too: 16 pixels at
    // 0.2 degrees each make 3.2.
    EXPECT_NEAR(stage.wheel->get_Angle(), 0.2f * 16.0f, 1e-4f);
    EXPECT_FALSE(stage.wheel->get_IsCoasting());
    EXPECT_EQ(economy->get_CurrentTaps(), 0);
    // Waits in case the wheel drifts on after the release. The angle must be the same as before.
    world.RunFor(0.6f);
    EXPECT_NEAR(stage.wheel->get_Angle(), 0.2f * 16.0f, 1e-4f);
}

// The drag mark is cleared at every press, not only when a drag begins: after a drag, a plain
// tap is a tap.
TEST_F(WheelInputTest, APlainTapAfterADragIsATap) {
    // The last move of 30 pixels is fast enough to leave the wheel coasting, where one of 4 was
    // not.
    Gesture({12.0f, 30.0f});
    ASSERT_TRUE(stage.wheel->get_IsCoasting());
    Gesture({});
    EXPECT_EQ(economy->get_CurrentTaps(), 1);
    EXPECT_FALSE(stage.wheel->get_IsCoasting());  // the press stopped the coasting
}

TEST_F(WheelInputTest, TwoReleasesInTheSameInstantTapOnce) {
    InputFeed::TouchDown(0, {100.0f, 500.0f});
    InputFeed::TouchDown(1, {500.0f, 500.0f});
    world.Step();
    // Both fingers lift before the same frame, so two releases arrive at one instant and count as
    // one tap. The later tap brings the count to 2, so the limit does not last.
    InputFeed::TouchUp(0);
    InputFeed::TouchUp(1);
    world.Step();
    EXPECT_EQ(economy->get_CurrentTaps(), 1);
    Gesture({});
    EXPECT_EQ(economy->get_CurrentTaps(), 2);
}

TEST_F(WheelInputTest, ATapSkipsAPresentationOnceItHasShownForASecond) {
    auto item = engine::GameObject::Create("Waiting")->AddComponent<HeldItem>();
    PresentationQueue::EnqueueItem(item);
    // Half a second is too short for a skip. The further 0.6 brings the time shown above one
    // second, and the next tap closes the item. Both touches still count as taps.
    world.RunFor(0.5f);
    Gesture({});
    EXPECT_TRUE(queue->get_IsPresenting());
    world.RunFor(0.6f);
    Gesture({});
    EXPECT_FALSE(queue->get_IsPresenting());
    EXPECT_EQ(economy->get_CurrentTaps(), 2);
}

TEST_F(WheelInputTest, TheThirdOfTheScreenIsCountedInFloatingPoint) {
    // At 213 the sum 213 * 3 / 640 is 0.998, so third 0; at 214 it is 1.003, so third 1.
    // Whole-number thirds of 213 pixels would put 213 in third 1 and 639 in a fourth. The edge 640
    // and the -1 outside are held to 2 and 0.
    const std::pair<float, int> cases[] = {{0.0f, 0},   {213.0f, 0}, {214.0f, 1}, {426.0f, 1},  {427.0f, 2},
                                           {448.0f, 2}, {639.0f, 2}, {640.0f, 2}, {-1.0f, 0}};
    for (auto [x, third] : cases) EXPECT_EQ(WheelDragInput::ScreenThird(x, 640), third) << x;
}

class TouchGesturesTest : public bwtest::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        gestures = engine::GameObject::Create("Gestures")->AddComponent<TouchGestures>();
        // The events are static and shared by the whole process, so listeners from elsewhere are
        // removed before the test adds its own.
        for (auto* event : {&TouchGestures::FingerDown, &TouchGestures::FingerUp, &TouchGestures::Tapped})
            event->Clear();
        TouchGestures::FingerDown.Add([this](int id) { seen.push_back("down" + std::to_string(id)); });
        TouchGestures::FingerUp.Add([this](int id) { seen.push_back("up" + std::to_string(id)); });
        TouchGestures::Tapped.Add([this](int id) { seen.push_back("tap" + std::to_string(id)); });
    }
    // The listeners capture this fixture. They must go before it does, or a later touch would call
    // into a destroyed object.
    void TearDown() override {
        for (auto* event : {&TouchGestures::FingerDown, &TouchGestures::FingerUp, &TouchGestures::Tapped})
            event->Clear();
        GameplayTest::TearDown();
    }
    Ref<TouchGestures> gestures;
    std::vector<std::string> seen;
};

TEST_F(TouchGesturesTest, AQuickTouchTapsAndAHeldOneDoesNot) {
    InputFeed::TouchDown(1, Centre);
    world.Step();
    InputFeed::TouchUp(1);
    // The tap is reported by a check that runs over frames, so it needs a few frames after the
    // lift.
    world.Steps(3);
    InputFeed::TouchDown(2, Centre);
    world.Steps(25);  // more than twenty looks of the tap check
    InputFeed::TouchUp(2);
    world.Steps(3);
    // The second finger gives down and up but no tap. For the first, the tap comes after the up.
    EXPECT_EQ(seen, (std::vector<std::string>{"down1", "up1", "tap1", "down2", "up2"}));
}

TEST_F(TouchGesturesTest, ACancelledTouchEndsLikeAnEndedOne) {
    InputFeed::TouchDown(3, Centre);
    world.Step();
    InputFeed::TouchCancel(3);
    world.Step();
    // The id must leave the list on a cancel too. If it stayed, the next landing with the same id
    // would not be reported as new.
    EXPECT_FALSE(gestures->get_Fingers().contains(3));
    InputFeed::TouchDown(3, Centre);  // the id lands again and is seen afresh
    world.Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"down3", "up3", "tap3", "down3"}));
}

}  // namespace
