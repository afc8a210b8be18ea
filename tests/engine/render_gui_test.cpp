/*
 * Draws immediate-mode GUI controls through SceneRenderer and checks where their pixels land. A
 * MonoBehaviour issues the controls in OnGUI, world.Step() runs it, and Draw then renders what was
 * collected, so a step has to come before each draw. The fixture sets a small screen and empties
 * the GUI draw list around each test.
 */
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_layout.h"
#include "engine/render/scene_renderer.h"
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"

#include "render_golden.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using engine::render::FrameBuffer;

// A developer overlay with one of each control.
class Overlay : public MonoBehaviour {
    BW_OBJECT(Overlay, MonoBehaviour)
public:
    std::string name = "beat";
    bool on = true;
    void OnGUI() override {
        GUI::Box(Rect(10, 10, 220, 190), "Console");
        GUI::Label(Rect(20, 36, 200, 22), "Coins: <color=#ffd040>1234</color>");
        GUI::Button(Rect(20, 62, 90, 30), "Reset");
        // The control keeps no text for the caller: the returned value has to be stored and passed
        // in again at the next call.
        name = GUI::TextField(Rect(120, 62, 100, 30), name);
        on = GUI::Toggle(Rect(20, 100, 200, 22), on, "Sound");
        GUI::Window(1, Rect(20, 128, 200, 64), [](int) { GUI::Label(Rect(8, 22, 180, 22), "inside"); }, "Window");
    }
};

class RenderGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetResolution(240, 210);
        GUIDrawList::Reset();
    }
    // The draw list and the resolution are static, so they would otherwise reach tests outside
    // this fixture.
    void TearDown() override {
        GUIDrawList::Reset();
        Screen::SetResolution(640, 1136);
    }
    FrameBuffer Draw() {
        FrameBuffer f;
        renderer.Render(f);
        return f;
    }
    engine::testing::World world;
    engine::render::SceneRenderer renderer;
};

TEST_F(RenderGuiTest, ControlsDrawOnTopWhereTheirRectanglesAre) {
    GameObject::Create("Overlay")->AddComponent<Overlay>();
    world.Step();
    FrameBuffer f = Draw();
    // Seven is one item for each of the six controls plus the label inside the window.
    EXPECT_GE(renderer.lastStats().guiItems, 7);
    // GUI rectangles are y down: the button at (20..110, 62..92) is at frame rows 118..148.
    const Color32 button = f.GetPixel(30, 140);
    EXPECT_GT(button.r, 40);
    EXPECT_EQ(button.r, button.g);
    // Outside every control the frame stays black.
    EXPECT_EQ(f.GetPixel(235, 5), Color32(0, 0, 0, 255));
    // The label's text has light pixels inside the label's rectangle.
    int lit = 0;
    // Rows count from the bottom, so the label's 36..58 from the top becomes rows 152 to 173 of
    // the 210.
    for (int y = 210 - 58; y < 210 - 36; ++y)
        for (int x = 20; x < 220; ++x) lit += f.GetPixel(x, y).g > 150;
    EXPECT_GT(lit, 30);
    EXPECT_TRUE(bwtest::MatchesGolden(f, "gui_controls"));
}

TEST_F(RenderGuiTest, ControlsAreClippedToTheirGroup) {
    class Grouped : public MonoBehaviour {
        BW_OBJECT(Grouped, MonoBehaviour)
    public:
        void OnGUI() override {
            GUI::BeginGroup(Rect(0, 0, 50, 50));
            GUI::Box(Rect(0, 0, 200, 200), "");
            GUI::EndGroup();
        }
    };
    GameObject::Create("G")->AddComponent<Grouped>();
    world.Step();
    FrameBuffer f = Draw();
    // The box asks for 200x200 inside a 50x50 group: (25, 25) is within both, while (75, 25) and
    // (25, 75) are in the box but outside the group.
    EXPECT_NE(f.GetPixel(25, 210 - 25), Color32(0, 0, 0, 255));
    EXPECT_EQ(f.GetPixel(75, 210 - 25), Color32(0, 0, 0, 255));
    EXPECT_EQ(f.GetPixel(25, 210 - 75), Color32(0, 0, 0, 255));
}

}  // namespace
