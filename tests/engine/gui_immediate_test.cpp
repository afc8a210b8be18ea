/*
 * Plays a user of the immediate-mode controls and checks both what the calls return and what they
 * leave in GUIDrawList. A test gives the overlay a draw callback, steps the world so that it runs,
 * finds a control in the draw list, feeds input at its position and steps again so that later
 * passes can react. The callback runs more than once a frame, so the tests count reported clicks
 * instead of assuming one call. GUI rectangles measure y from the top of the 640 x 1136 screen,
 * fed input from the bottom.
 */
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"

#include "support/gui_overlay.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

// googletest builds a new fixture object for each test, so world and overlay are not carried over.
// The draw callbacks capture locals of the test by reference, so the world has to be stepped while
// those locals are alive.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixed height matters: positions written by hand in the tests, such as 1136 - 525,
        // are only right at this resolution.
        Screen::SetResolution(640, 1136);
        overlay = GameObject::Create("Overlay")->AddComponent<bwtest::GuiOverlay>();
    }
    // Presses and releases the mouse on the control drawn with this text.
    void Click(const char* text) {
        // The control must already have been drawn by an earlier step. If it is missing, ASSERT_NE
        // leaves only this helper and the calling test carries on.
        const GUIDrawCommand* c = GUIDrawList::Find(text);
        ASSERT_NE(c, nullptr) << text;
        Vector2 p = GUIDrawList::InputPoint(*c);
        InputFeed::MouseDown(0, p);
        InputFeed::MouseUp(0, p);
        // The click is reported from inside the draw callback, so a caller's counter changes
        // during these steps and not when the input is fed.
        world.Steps(2);
    }
    // Declared before overlay, so the reference is released before the world is destroyed.
    engine::testing::World world;
    Ref<bwtest::GuiOverlay> overlay;
};

TEST_F(GuiTest, AButtonClickedByItsLabelReportsOnePassOnly) {
    int clicks = 0, passes = 0;
    overlay->draw = [&] {
        ++passes;
        if (GUI::Button(Rect(10, 500, 100, 50), "Reset")) ++clicks;
    };
    world.Step();
    EXPECT_EQ(passes, 2);  // a layout and a repaint pass
    const GUIDrawCommand* b = GUIDrawList::Find("Reset");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kind, GUIControlKind::Button);
    EXPECT_EQ(b->rect, Rect(10, 500, 100, 50));
    // The middle of the button: x = 10 + 100 / 2 = 60 and y = 500 + 50 / 2 = 525 from the top,
    // which is 611 from the bottom.
    EXPECT_EQ(GUIDrawList::InputPoint(*b), Vector2(60, 1136 - 525));
    Click("Reset");
    EXPECT_EQ(clicks, 1);
    // Further frames without input must not report the same click again.
    world.Steps(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiTest, NoClickWhenReleasedElsewhereAndTouchesClickToo) {
    int clicks = 0;
    overlay->draw = [&] {
        if (GUI::Button(Rect(10, 500, 100, 50), "Go")) ++clicks;
    };
    world.Step();
    InputFeed::MouseDown(0, {60, 611});
    // Stepping between press and release gives the button a frame in which it is held, which the
    // active flag shows.
    world.Step();
    EXPECT_TRUE(GUIDrawList::Find("Go")->active);
    InputFeed::MouseMove({300, 300});
    InputFeed::MouseUp(0);
    world.Steps(3);
    EXPECT_EQ(clicks, 0);
    // A release away from the button must still let go of the hot control.
    EXPECT_EQ(GUIUtility::hotControl(), 0);

    InputFeed::TouchDown(0, {60, 611});
    world.Step();
    InputFeed::TouchUp(0);
    world.Steps(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiTest, TextFieldTakesTypingOnceFocusedAndKeepsItsLimit) {
    std::string name = "Bo";
    std::string code;
    overlay->draw = [&] {
        // The test owns the strings. Each pass hands the current text in and takes the edited text
        // back, so dropping the assignment would lose the typing.
        name = GUI::TextField(Rect(10, 60, 200, 30), name);
        code = GUI::TextField(Rect(10, 100, 200, 30), code, 4);
    };
    world.Step();
    InputFeed::TypeText("x");  // nothing has focus yet
    world.Step();
    EXPECT_EQ(name, "Bo");

    const GUIDrawCommand* field = GUIDrawList::FindField(0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text, "Bo");
    Vector2 p = GUIDrawList::InputPoint(*field);
    InputFeed::MouseDown(0, p);
    InputFeed::MouseUp(0, p);
    world.Steps(2);
    EXPECT_TRUE(GUIDrawList::FindField(0)->focused);
    InputFeed::TypeText("bé!");
    world.Step();
    EXPECT_EQ(name, "Bobé!");
    InputFeed::KeyDown(KeyCode::Backspace);
    InputFeed::KeyUp(KeyCode::Backspace);
    world.Steps(2);
    EXPECT_EQ(name, "Bobé");
    // The caret has to step over é as one character, although it takes two bytes in UTF-8. The
    // underscore then lands before it and not between its bytes.
    InputFeed::KeyDown(KeyCode::LeftArrow);
    InputFeed::KeyUp(KeyCode::LeftArrow);
    InputFeed::TypeText("_");
    world.Steps(3);
    EXPECT_EQ(name, "Bob_é");
    InputFeed::KeyDown(KeyCode::Return);  // one line: no new line
    world.Step();
    EXPECT_EQ(name, "Bob_é");
    EXPECT_EQ(GUIDrawList::FindField(0)->text, "Bob_é");

    // The second field: focus moves, and the limit holds.
    Vector2 q = GUIDrawList::InputPoint(*GUIDrawList::FindField(1));
    InputFeed::MouseDown(0, q);
    InputFeed::MouseUp(0, q);
    world.Steps(2);
    // The field was given a limit of 4, so of six characters the first four stay.
    InputFeed::TypeText("123456");
    world.Step();
    EXPECT_EQ(code, "1234");
    EXPECT_EQ(name, "Bob_é");
    InputFeed::KeyDown(KeyCode::Escape);
    world.Step();
    InputFeed::TypeText("9");
    world.Step();
    EXPECT_EQ(code, "1234");
}

TEST_F(GuiTest, TextAreaTakesNewLines) {
    std::string text;
    overlay->draw = [&] { text = GUI::TextArea(Rect(0, 0, 300, 200), text); };
    world.Step();
    // The area's text is still empty, so the empty string finds it.
    Click("");
    // Text, key and text are fed before a single step and must be handled in that order. Unlike
    // the text field, the area turns Return into a line break.
    InputFeed::TypeText("a");
    InputFeed::KeyDown(KeyCode::Return);
    InputFeed::TypeText("b");
    world.Step();
    EXPECT_EQ(text, "a\nb");
}

TEST_F(GuiTest, ToggleRepeatButtonAndDisabledControls) {
    bool on = false;
    int held = 0, dead = 0;
    overlay->draw = [&] {
        on = GUI::Toggle(Rect(0, 0, 100, 30), on, "Mute");
        if (GUI::RepeatButton(Rect(0, 40, 100, 30), "Hold")) ++held;
        // Applies to the button after it in this pass. Nothing here sets it back to true, yet Mute
        // and Hold must keep working in later passes, so the flag may not carry over from one pass
        // to the next.
        GUI::set_enabled(false);
        if (GUI::Button(Rect(0, 80, 100, 30), "Off")) ++dead;
    };
    world.Step();
    Click("Mute");
    EXPECT_TRUE(on);
    EXPECT_TRUE(GUIDrawList::Find("Mute")->on);
    Click("Mute");
    EXPECT_FALSE(on);

    Vector2 h = GUIDrawList::InputPoint(*GUIDrawList::Find("Hold"));
    InputFeed::MouseDown(0, h);
    world.Steps(5);
    EXPECT_EQ(held, 6);  // the press's pass, then once in each frame's repaint
    InputFeed::MouseUp(0);
    world.Steps(3);
    EXPECT_EQ(held, 6);

    EXPECT_FALSE(GUIDrawList::Find("Off")->enabled);
    Click("Off");
    EXPECT_EQ(dead, 0);
}

TEST_F(GuiTest, DepthColorAndMatrixShapeTheDrawList) {
    int clicks = 0;
    overlay->draw = [&] {
        // Controls are issued as Back, Front, Big with depths 5, -1, 0, so sorting by falling
        // depth must give Back, Big, Front.
        GUI::set_depth(5);
        GUI::Box(Rect(0, 0, 640, 1136), "Back");
        GUI::set_depth(-1);
        GUI::set_color(Color(1, 0, 0, 1));
        GUI::Label(Rect(0, 0, 100, 20), "Front");
        GUI::set_color(Color::white());
        GUI::set_depth(0);
        GUI::set_matrix(Matrix4x4::Scale(Vector3(2, 2, 1)));
        if (GUI::Button(Rect(10, 10, 50, 20), "Big")) ++clicks;
    };
    world.Step();
    auto& list = GUIDrawList::commands();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].text, "Back");  // highest depth first (furthest back)
    EXPECT_EQ(list[1].text, "Big");
    EXPECT_EQ(list[2].text, "Front");
    // The colour multiplies the label's own: red times 1 is unchanged, green times 0 is gone.
    EXPECT_EQ(list[2].textColor.g, 0.0f);
    EXPECT_EQ(list[2].textColor.r, GUI::skin().label.normal.textColor.r);
    const GUIDrawCommand* big = GUIDrawList::Find("Big");
    // The matrix doubles position and size, and the font grows with them. The click below has to
    // hit the control at its scaled place.
    EXPECT_EQ(big->rect, Rect(20, 20, 100, 40));
    EXPECT_EQ(big->fontSize, 28);
    Click("Big");
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiTest, GroupsOffsetAndClipTheirControls) {
    int clicks = 0;
    overlay->draw = [&] {
        GUI::BeginGroup(Rect(100, 100, 50, 50));
        if (GUI::Button(Rect(10, 10, 100, 20), "Half")) ++clicks;  // sticks out to the right
        GUI::EndGroup();
    };
    world.Step();
    const GUIDrawCommand* b = GUIDrawList::Find("Half");
    EXPECT_EQ(b->rect, Rect(110, 110, 100, 20));
    // The button spans x from 110 to 210, but the group ends at 150, so only the part from 110 to
    // 150 shows.
    EXPECT_EQ(b->clip, Rect(100, 100, 50, 50));
    // Over the part clipped away: nothing.
    InputFeed::MouseDown(0, {180, 1136 - 120});
    InputFeed::MouseUp(0);
    world.Steps(2);
    EXPECT_EQ(clicks, 0);
    // The middle of the full button is x = 160, past the clip. This click can only count if
    // InputPoint picks a point in the visible part.
    Click("Half");
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiTest, WindowDrawsItsControlsInsideAndDragsAlong) {
    Rect win(100, 100, 200, 150);
    int clicks = 0;
    overlay->draw = [&] {
        // Window returns the rectangle after any drag. It must be stored and passed in again, or
        // the window would not stay moved.
        win = GUI::Window(7, win, [&](int id) {
            EXPECT_EQ(id, 7);
            if (GUI::Button(Rect(10, 30, 80, 30), "Inside")) ++clicks;
            // Only the top 20 units of the window start a drag. Like the button, this strip is
            // given relative to the window's corner.
            GUI::DragWindow(Rect(0, 0, 200, 20));
        }, "Tools");
    };
    world.Step();
    EXPECT_EQ(GUIDrawList::Find("Tools", GUIControlKind::Window)->rect, win);
    EXPECT_EQ(GUIDrawList::Find("Inside")->rect, Rect(110, 130, 80, 30));
    Click("Inside");
    EXPECT_EQ(clicks, 1);
    // Drag by the title bar.
    InputFeed::MouseDown(0, {150, 1136 - 110});
    world.Step();
    // From the press at (150, 110), measured from the top, to (180, 150) is 30 right and 40 down,
    // which moves the window from (100, 100) to (130, 140).
    InputFeed::MouseMove({180, 1136 - 150});
    world.Step();
    InputFeed::MouseUp(0);
    world.Steps(2);
    EXPECT_EQ(win, Rect(130, 140, 200, 150));
    EXPECT_EQ(GUIDrawList::Find("Inside")->rect, Rect(140, 170, 80, 30));
}

TEST_F(GuiTest, SkinStylesByName) {
    GUISkin& skin = GUI::skin();
    EXPECT_EQ(skin.FindStyle("Button"), &skin.button);
    EXPECT_EQ(skin.FindStyle("missing"), nullptr);
    skin.customStyles.push_back(GUIStyle("DevConsole"));
    skin.customStyles.back().fontSize = 24;
    // The style was added as DevConsole, so the lookup ignores case. For an unknown name GetStyle
    // logs a warning and returns the none style, where FindStyle returns null.
    EXPECT_EQ(skin.GetStyle("devconsole").fontSize, 24);
    EXPECT_EQ(&skin.GetStyle("nothing"), &GUIStyle::none());
    EXPECT_TRUE(world.Logged(LogType::Warning, "nothing"));
    // Bigger text measures bigger; padding counts.
    GUIStyle small, big;
    small.fontSize = 12;
    big.fontSize = 24;
    big.padding = RectOffset(5, 5, 0, 0);
    Vector2 a = small.CalcSize("Hello"), b = big.CalcSize("Hello");
    EXPECT_GT(a.x, 0.0f);
    // Twice the font size gives twice the width, plus 5 + 5 of side padding. One unit of slack
    // allows for rounding.
    EXPECT_NEAR(b.x, a.x * 2 + 10, 1.0f);
    EXPECT_GT(b.y, a.y);
    // Rich-text tags take no room.
    EXPECT_FLOAT_EQ(small.CalcSize("<color=#ff0000>Hello</color>").x, a.x);
    EXPECT_EQ(skin.verticalScrollbar.fixedWidth, 15.0f);
    // The style was added through a reference to the GUI's own skin, so it is taken out again.
    skin.customStyles.clear();
}

}  // namespace
