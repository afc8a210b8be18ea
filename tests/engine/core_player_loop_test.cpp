// The loop's drivers and quitting.
#include "engine/core/application.h"
#include "engine/core/player_loop.h"
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Asks to quit from inside its own Update, so the request arrives in the middle of a frame; the
// scene teardown that calls OnApplicationQuit comes separately.
class QuitAtFrame : public MonoBehaviour {
    BW_OBJECT(QuitAtFrame, MonoBehaviour)
public:
    int at = 3;
    bool quitCalled = false;
    void Update() override {
        if (Time::frameCount() == at) Application::Quit();
    }
    void OnApplicationQuit() override { quitCalled = true; }
};

TEST(PlayerLoopDrivers, FixedStepDriverStopsAfterTheFrameThatAskedToQuit) {
    engine::testing::World world;
    auto q = GameObject::Create("Q")->AddComponent<QuitAtFrame>();
    // Update sees frame count 3 in the third frame. That frame is still finished and counted, so
    // Run returns 3 of the 10 asked for and time reaches 3 × 0.02 = 0.06.
    EXPECT_EQ(FixedStepDriver(0.02f).Run(10), 3);
    EXPECT_FLOAT_EQ(Time::time(), 0.06f);
    EXPECT_TRUE(q);
    PlayerLoop::Quit();
    EXPECT_FALSE(q);  // quitting destroys the scene
}

TEST(PlayerLoopDrivers, WallClockDriverPacesFramesByRealTime) {
    engine::testing::World world;
    // A target of 100 frames a second makes each gap 10 ms. Five frames have four gaps, about 40
    // ms, and the 0.035 bound below leaves some slack.
    EXPECT_EQ(WallClockDriver([] { return 100; }).Run(5), 5);
    EXPECT_EQ(Time::frameCount(), 5);
    // Four paced gaps of 10 ms at least.
    EXPECT_GE(Time::realtimeSinceStartup(), 0.035f);
    EXPECT_GT(Time::time(), 0.0f);
}

TEST(PlayerLoopDrivers, WorldClearsAQuitRequestOfAnEarlierTest) {
    {
        // The inner scope destroys this world with the request still pending, so the next world
        // has to clear it.
        engine::testing::World world;
        Application::Quit();
    }
    engine::testing::World world;
    EXPECT_FALSE(PlayerLoop::quitRequested());
    EXPECT_EQ(FixedStepDriver().Run(2), 2);
}

}  // namespace
