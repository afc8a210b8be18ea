/*
 * Runs AppDisplay headless and checks its frame counts, game time, pixels and screenshots, then
 * which options it refuses and which screen sizes parse. The first test builds its scene in a
 * World, opens the display and advances it with Run, so each expectation depends on the frames
 * already run. Screen and Application are reached through static calls, which is why that test
 * puts their state back at its end.
 */
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/player_loop.h"
#include "engine/core/transform.h"
#include "engine/render/app_display.h"
#include "engine/scene/camera.h"
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using engine::render::AppDisplay;
using engine::render::DisplayOptions;

// Turns the camera's background from red to green after half a second of game time.
class Fader : public MonoBehaviour {
    BW_OBJECT(Fader, MonoBehaviour)
public:
    Ref<Camera> camera;
    void Update() override { camera->set_backgroundColor(Time::time() >= 0.5f ? Color::green() : Color::red()); }
};

TEST(RenderDisplayTest, HeadlessRunsFixedStepsAndWritesTheLastFrame) {
    engine::testing::World world;
    auto go = GameObject::Create("Camera");
    go->transform()->set_position({0, 0, -10});
    auto cam = go->AddComponent<Camera>();
    cam->set_clearFlags(CameraClearFlags::SolidColor);
    go->AddComponent<Fader>()->camera = cam;

    bwtest::ScratchDir dir;
    AppDisplay display;
    DisplayOptions o;
    o.headless = true;
    o.width = 90;
    o.height = 160;
    std::string error;
    ASSERT_TRUE(display.Open(o, error)) << error;
    EXPECT_FALSE(display.windowed());
    EXPECT_EQ(Screen::width(), 90);
    // Headless time moves by 1/60 second a frame, whatever the real speed: 20 frames reach 0.33
    // seconds, still red, and the next 20 reach 0.67, past the switch at 0.5.
    EXPECT_EQ(display.Run(20), 20);
    EXPECT_EQ(Time::frameCount(), 20);
    EXPECT_NEAR(Time::time(), 20.0f / 60.0f, 1e-5f);
    EXPECT_EQ(display.frame().GetPixel(45, 80), Color32(255, 0, 0, 255));
    EXPECT_EQ(display.Run(20), 20);
    EXPECT_EQ(display.frame().GetPixel(45, 80), Color32(0, 255, 0, 255));

    ASSERT_TRUE(display.SaveScreenshot(dir / "shot.png", error)) << error;
    engine::render::FrameBuffer shot;
    ASSERT_TRUE(shot.LoadPNG(dir / "shot.png", error)) << error;
    EXPECT_EQ(shot.width(), 90);
    EXPECT_EQ(shot.height(), 160);
    // PNG is lossless, so the pixels read back must match exactly, with no tolerance.
    EXPECT_EQ(shot.pixels(), display.frame().pixels());
    EXPECT_FALSE(display.SaveScreenshot("/proc/nowhere/shot.png", error));

    // Quitting ends the run before the frame limit.
    Application::Quit();
    EXPECT_EQ(display.Run(5), 0);
    display.Close();
    // The quit request and the resolution are static state, so both are put back for tests that
    // run later in the same process.
    Application::ClearQuitRequest();
    Screen::SetResolution(640, 1136);
}

TEST(RenderDisplayTest, OptionsThatCannotWorkAreRefused) {
    engine::testing::World world;
    AppDisplay display;
    std::string error;
    DisplayOptions both;
    both.recordFile = "/tmp/a";
    both.replayFile = "/tmp/b";
    EXPECT_FALSE(display.Open(both, error));
    EXPECT_NE(error.find("recorded"), std::string::npos);
    DisplayOptions big;
    big.headless = true;
    // The zero width is what gets refused; the height keeps its default.
    big.width = 0;
    EXPECT_FALSE(display.Open(big, error));
    DisplayOptions unwritable;
    unwritable.headless = true;
    unwritable.recordFile = "/proc/nowhere/input.txt";
    EXPECT_FALSE(display.Open(unwritable, error));
    EXPECT_NE(error.find("/proc/nowhere/input.txt"), std::string::npos);
    // One display goes through all three refusals, so a failed Open must leave it closed.
    EXPECT_FALSE(display.isOpen());
}

TEST(RenderDisplayTest, ScreenSizesRead) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    // An upper-case X is accepted and 1 is a valid size, while signs, leading spaces, a missing
    // side and trailing characters are refused, as is a width of 20000.
    const Case cases[] = {{"640x1136", true, 640, 1136}, {"720X1280", true, 720, 1280}, {"1x1", true, 1, 1},
                          {"0x10", false, 0, 0},         {"10x", false, 0, 0},          {"x10", false, 0, 0},
                          {"10x10x", false, 0, 0},       {"-5x10", false, 0, 0},        {"20000x10", false, 0, 0},
                          {"640", false, 0, 0},          {" 640x1136", false, 0, 0}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(engine::render::ParseScreenSize(c.text, w, h), c.ok) << c.text;
        // On a refusal only the return value is checked, so nothing here fixes what w and h then
        // hold.
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}

}  // namespace
