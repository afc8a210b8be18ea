/*
 * Feeds touch, mouse and key events through InputFeed and checks what Input reports after each
 * frame boundary. Fed events wait in one queue; BeginFrame applies them in order and stops at one
 * that would hide an earlier change from scripts, leaving the rest for later frames. The fixture
 * tests step frames by hand with a made-up clock, while the InputLoopTest cases let a World run
 * the player loop. The state is static and shared by the tests, so it has to be reset between
 * them.
 */
#include "engine/input/input.h"
#include "engine/runtime/errors.h"

#include <gtest/gtest.h>

using engine::Input;
using engine::InputFeed;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

namespace {

class InputTest : public ::testing::Test {
protected:
    // Input state outlives a test, so keys still held or events still queued by another one would
    // otherwise show up in the first frame here.
    void SetUp() override { engine::detail::InputControl::Reset(); }
    void TearDown() override { engine::detail::InputControl::Reset(); }
    // One frame, 1/60 s after the previous one.
    void Frame() {
        now_ += 1.0 / 60.0;
        engine::detail::InputControl::BeginFrame(now_);
    }
    // Time in seconds given to BeginFrame. It moves by exactly one step per Frame(), which is what
    // makes the deltaTime check below predictable.
    double now_ = 10.0;
};

TEST_F(InputTest, TouchSequenceBeganMovedStationaryEndedOneChangePerFrame) {
    // Everything fed before the first frame: each change still gets its own frame.
    InputFeed::TouchDown(0, {100, 200});
    InputFeed::TouchMove(0, {110, 205});
    InputFeed::TouchMove(0, {130, 215});
    InputFeed::TouchUp(0);

    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);

    Frame();  // both moves merge into one Moved with the summed delta
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(130, 215));
    // Measured from the position shown in the Began frame: 130 - 100 = 30 and 215 - 200 = 15, so
    // the first move's share is not lost.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, 15));
    EXPECT_NEAR(Input::GetTouch(0).deltaTime, 1.0f / 60.0f, 1e-4f);

    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(130, 215));

    // An ended touch stays listed for its Ended frame and is dropped by the next one. The four
    // events took three frames, so the queue is empty here.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(InputFeed::pending(), 0);
}

TEST_F(InputTest, HeldTouchIsStationaryAndCanceledIsItsLastFrame) {
    InputFeed::TouchDown(3, {5, 5});
    Frame();
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // The index passed to GetTouch is a place in the list; the finger id is the number the feed
    // gave, so finger 3 sits at index 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    InputFeed::TouchCancel(3);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TwoFingersKeepLandingOrderAndOrderAcrossDevicesIsKept) {
    InputFeed::TouchDown(0, {1, 1});
    InputFeed::TouchDown(1, {2, 2});
    InputFeed::TouchUp(0);
    InputFeed::KeyDown(KeyCode::A);  // after the lift: must not be seen before it
    // Finger 0 cannot land and lift in one frame, so its lift waits, and the key press queued
    // behind it waits too. Both landings came earlier in the queue and share this frame.
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // Finger 1 has moved from index 1 to index 0 now that finger 0 is gone, so an index does not
    // identify a finger across frames.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

TEST_F(InputTest, GetTouchOutOfRangeThrows) {
    EXPECT_THROW(Input::GetTouch(0), engine::IndexOutOfRangeError);
    EXPECT_THROW(Input::GetTouch(-1), engine::IndexOutOfRangeError);
}

TEST_F(InputTest, QuickSecondTapAtThePlaceCountsTwoTaps) {
    InputFeed::TouchDown(0, {50, 50});
    Frame();
    InputFeed::TouchUp(0);
    Frame();
    // Lands 5 across and 2 up from the first tap, two frames after that one landed: near and soon
    // enough to count as its second tap.
    InputFeed::TouchDown(0, {55, 52});
    Frame();
    // The extra frame takes the touch past Began, which shows that tapCount stays with it while it
    // is held.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).tapCount, 2);
    InputFeed::TouchUp(0);
    Frame();
    InputFeed::TouchDown(0, {300, 300});  // far away: a new first tap
    Frame();
    Frame();
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
}

TEST_F(InputTest, FirstTouchDrivesTheMouseWhenSimulating) {
    InputFeed::TouchDown(0, {40, 60});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), engine::Vector3(40, 60, 0));
    InputFeed::TouchMove(0, {45, 70});
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), engine::Vector3(45, 70, 0));
    InputFeed::TouchUp(0);
    Frame();
    // In the release frame the Up flag is set while the held state is already false.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    Input::set_simulateMouseWithTouches(false);
    InputFeed::TouchDown(0, {1, 1});
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, MouseClickInOneGapIsDownThenUpAtThePressPosition) {
    InputFeed::MouseMove({10, 10});
    InputFeed::MouseDown(0, {20, 30});
    InputFeed::MouseMove({90, 90});
    InputFeed::MouseUp(0);
    // The press and release of one button need separate frames. The move to (90, 90) is held back
    // with the release, so a script sees the press where it happened, at (20, 30).
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), engine::Vector3(20, 30, 0));
    // Mouse buttons can also be read as key codes.
    EXPECT_TRUE(Input::GetKey(KeyCode::Mouse0));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), engine::Vector3(90, 90, 0));
    // A button number outside the range reads as not pressed, unlike GetTouch, which throws for a
    // bad index.
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetMouseButtonDown(-1));
}

TEST_F(InputTest, KeysDownHeldUpAndTypedText) {
    InputFeed::KeyDown(KeyCode::Escape);
    InputFeed::KeyDown(KeyCode::Escape);  // a repeat changes nothing
    InputFeed::TypeText("hé");
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKey());
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_EQ(Input::inputString(), "hé");
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    Frame();
    // Had the repeated KeyDown counted as a second press, it would have been put off to this frame
    // and reported here.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::inputString(), "");
    InputFeed::KeyUp(KeyCode::Escape);
    InputFeed::KeyDown(KeyCode::Backspace);
    InputFeed::KeyDown(KeyCode::Return);
    // Changes to three different keys do not hide each other, so they all fit in one frame.
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    // Backspace and Return add their control characters to the typed text by themselves, with no
    // TypeText call.
    EXPECT_EQ(Input::inputString(), "\b\n");
    EXPECT_STREQ(engine::KeyCodeName(KeyCode::Escape), "Escape");
    EXPECT_STREQ(engine::KeyCodeName(KeyCode::H), "H");
    EXPECT_EQ(static_cast<int>(KeyCode::H), 104);
}

TEST_F(InputTest, ReleaseAllEndsEverythingNextFrame) {
    InputFeed::TouchDown(0, {1, 1});
    InputFeed::MouseDown(1, {3, 3});
    InputFeed::KeyDown(KeyCode::LeftArrow);
    Frame();
    InputFeed::ReleaseAll();
    Frame();
    // A forced release ends a touch as Canceled, not Ended, while buttons and keys get their
    // ordinary Up.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
    Frame();
    EXPECT_FALSE(Input::anyKey());
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace

// Through the player loop: a script's Update sees each frame's touches.
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"

namespace {

// Keeps one entry per touch per Update, so with a single finger the two vectors read as its
// history frame by frame, with matching indexes.
class TouchRecorder : public engine::MonoBehaviour {
    BW_OBJECT(TouchRecorder, engine::MonoBehaviour)
public:
    std::vector<TouchPhase> phases;
    std::vector<Vector2> deltas;
    bool backPressed = false;
    void Update() override {
        for (const auto& t : Input::touches()) {
            phases.push_back(t.phase);
            deltas.push_back(t.deltaPosition);
        }
        // Latched, because GetKeyDown is true for one frame and the test looks only after the last
        // step.
        if (Input::GetKeyDown(KeyCode::Escape)) backPressed = true;
    }
};

TEST(InputLoopTest, UpdateSeesTheTouchSequenceAndTheBackKey) {
    engine::testing::World world;
    auto rec = engine::GameObject::Create("Recorder")->AddComponent<TouchRecorder>();
    InputFeed::TouchDown(0, {10, 10});
    world.Step();
    InputFeed::TouchMove(0, {10, 40});
    world.Step();
    world.Step();
    InputFeed::TouchUp(0);
    InputFeed::KeyDown(KeyCode::Escape);
    world.Step();
    // The touch is gone by this step, so it adds no fifth entry.
    world.Step();
    EXPECT_EQ(rec->phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary,
                                                    TouchPhase::Ended}));
    EXPECT_EQ(rec->deltas[1], Vector2(0, 30));
    EXPECT_TRUE(rec->backPressed);
}

TEST(InputLoopTest, ANewWorldStartsWithNoInput) {
    {
        engine::testing::World world;
        InputFeed::TouchDown(0, {1, 1});
        InputFeed::KeyDown(KeyCode::A);
        world.Step();
        // Still queued when the world is destroyed, with finger 0 and key A held. Neither the
        // queue nor the held state may reach the next world.
        InputFeed::TouchMove(0, {2, 2});
    }
    engine::testing::World world;
    world.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    InputFeed::KeyDown(KeyCode::A);  // not taken for a repeat of the old world's key
    world.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
}

}  // namespace
