/*
 * Checks where automatic layout puts controls in areas, rows and scroll views, and that clicks,
 * typing, wheel and drags reach them there. A test sets the overlay's draw callback and steps the
 * world: a layout pass measures the controls, a later pass draws them, and the test reads their
 * rectangles from the draw list. Both passes must issue the same controls, which the last test
 * breaks on purpose. Expected positions are sums of the area's origin, the margins of 4 and the
 * sizes asked for.
 */
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/gui/gui_layout.h"
#include "engine/input/input.h"
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"

#include "support/gui_overlay.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

class GuiLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetResolution(640, 1136);
        overlay = GameObject::Create("Overlay")->AddComponent<bwtest::GuiOverlay>();
    }
    // Returns a copy, so a rectangle fetched before a scroll keeps its old position; the scroll
    // test relies on that for row0. A missing control fails the check but still returns a default
    // Rect, so the test goes on.
    Rect RectOf(const char* text) {
        const GUIDrawCommand* c = GUIDrawList::Find(text);
        EXPECT_NE(c, nullptr) << text;
        return c ? c->rect : Rect();
    }
    void Click(const char* text) {
        // Looks the control up anew on each call, so the click follows a control that has scrolled
        // or moved since the last step.
        const GUIDrawCommand* c = GUIDrawList::Find(text);
        ASSERT_NE(c, nullptr) << text;
        Vector2 p = GUIDrawList::InputPoint(*c);
        InputFeed::MouseDown(0, p);
        InputFeed::MouseUp(0, p);
        world.Steps(2);
    }
    engine::testing::World world;
    Ref<bwtest::GuiOverlay> overlay;
};

TEST_F(GuiLayoutTest, VerticalAreaStacksStretchesAndPushesToTheBottom) {
    int closes = 0;
    overlay->draw = [&] {
        GUILayout::BeginArea(Rect(20, 40, 400, 600));
        GUILayout::Label("Title");
        GUILayout::Button("Wide");
        GUILayout::Space(30);
        GUILayout::Button("Narrow", GUILayout::Width(120), GUILayout::Height(44));
        // Takes the height left over, which pushes Close down until its bottom edge is at 40 + 600
        // - 4 = 636.
        GUILayout::FlexibleSpace();
        if (GUILayout::Button("Close")) ++closes;
        GUILayout::EndArea();
    };
    world.Step();
    // Margins of 4 at the area's edges; buttons stretch across.
    Rect title = RectOf("Title"), wide = RectOf("Wide"), narrow = RectOf("Narrow"), close = RectOf("Close");
    EXPECT_FLOAT_EQ(title.x, 24);
    EXPECT_FLOAT_EQ(title.y, 44);
    // The area's 400 less a margin of 4 on either side.
    EXPECT_FLOAT_EQ(wide.width, 392);
    EXPECT_FLOAT_EQ(wide.y, title.yMax() + 4);  // touching margins overlap
    EXPECT_EQ(narrow.width, 120);
    EXPECT_EQ(narrow.height, 44);
    // With a Space between them the two margins no longer overlap, so the gap is 4 + 30 + 4 = 38.
    EXPECT_FLOAT_EQ(narrow.y, wide.yMax() + 4 + 30 + 4);
    EXPECT_FLOAT_EQ(close.yMax(), 40 + 600 - 4);
    Click("Close");
    EXPECT_EQ(closes, 1);
}

TEST_F(GuiLayoutTest, HorizontalGroupSharesTheRowAndTheFieldTakesTyping) {
    std::string name = "";
    overlay->draw = [&] {
        GUILayout::BeginArea(Rect(0, 0, 640, 200));
        GUILayout::BeginHorizontal();
        GUILayout::Label("Name", GUIStyle::none());
        name = GUILayout::TextField(name, GUILayout::Width(200));
        GUILayout::Button("OK");
        GUILayout::EndHorizontal();
        GUILayout::EndArea();
    };
    world.Step();
    Rect label = RectOf("Name"), ok = RectOf("OK");
    const GUIDrawCommand* field = GUIDrawList::FindField();
    ASSERT_NE(field, nullptr);
    EXPECT_FLOAT_EQ(field->rect.width, 200);
    EXPECT_GE(field->rect.x, label.xMax());
    EXPECT_GE(ok.x, field->rect.xMax());
    EXPECT_FLOAT_EQ(ok.xMax(), 636);  // the button takes what the row has left
    EXPECT_FLOAT_EQ(field->rect.y, ok.y);

    Vector2 p = GUIDrawList::InputPoint(*field);
    InputFeed::MouseDown(0, p);
    InputFeed::MouseUp(0, p);
    world.Steps(2);
    InputFeed::TypeText("Ann");
    world.Step();
    EXPECT_EQ(name, "Ann");
}

TEST_F(GuiLayoutTest, ScrollViewScrollsItsContentAndClipsWhatIsOutOfView) {
    Vector2 scroll;
    int lastClicked = -1;
    overlay->draw = [&] {
        GUILayout::BeginArea(Rect(0, 0, 300, 500));
        // The scroll position lives in the test and goes round through each pass; without the
        // assignment the view would not stay scrolled.
        scroll = GUILayout::BeginScrollView(scroll, GUILayout::Height(200));
        for (int i = 0; i < 20; ++i)
            if (GUILayout::Button("Row " + std::to_string(i), GUILayout::Height(40))) lastClicked = i;
        GUILayout::EndScrollView();
        GUILayout::Label("Below");
        GUILayout::EndArea();
    };
    world.Step();
    Rect row0 = RectOf("Row 0"), row1 = RectOf("Row 1");
    // A row is 40 high and neighbours share a margin of 4, so rows repeat every 44.
    EXPECT_FLOAT_EQ(row1.y - row0.y, 44);
    EXPECT_FLOAT_EQ(RectOf("Below").y, 200 + 4);  // the view takes its height only
    // Rows are narrower by the scrollbar.
    EXPECT_FLOAT_EQ(row0.xMax(), 300 - GUI::skin().verticalScrollbar.fixedWidth - 4);
    // Row 4 runs from y = 180 to 220 across the view's edge at 200, so it is drawn but clipped.
    // The clip is 285 wide: 300 less the scrollbar's 15.
    EXPECT_EQ(GUIDrawList::Find("Row 4")->clip, Rect(0, 0, 285, 200));
    EXPECT_EQ(GUIDrawList::Find("Row 10"), nullptr);  // out of view: not drawn

    // A press below the view, where row 10 would be, presses nothing.
    InputFeed::MouseDown(0, {100, 1136 - 10 * 44 - 20});
    // The press was at y = 460 from the top. Row 10 would cover 444 to 484 if the view did not end
    // at 200.
    InputFeed::MouseUp(0);
    world.Steps(2);
    EXPECT_EQ(lastClicked, -1);

    // Three notches of the wheel over the view.
    InputFeed::MouseMove({100, 1136 - 100});
    InputFeed::MouseScroll({0, -3});
    world.Steps(2);
    // Three notches move the content by 60, so each is worth 20.
    EXPECT_FLOAT_EQ(scroll.y, 60);
    EXPECT_FLOAT_EQ(RectOf("Row 2").y, row0.y + 2 * 44 - 60);
    EXPECT_EQ(GUIDrawList::Find("Row 0"), nullptr);  // scrolled out of view

    // Dragging the content scrolls it by the drag, up to the end.
    InputFeed::MouseDown(0, {100, 1136 - 150});
    world.Step();
    // The pointer goes from 150 to 50 below the top, up by 100, and the content follows: 60 + 100
    // = 160.
    InputFeed::MouseMove({100, 1136 - 50});
    world.Step();
    InputFeed::MouseUp(0);
    world.Steps(2);
    EXPECT_FLOAT_EQ(scroll.y, 160);
    EXPECT_EQ(lastClicked, -1);  // a drag is no click
    InputFeed::MouseScroll({0, -1000});
    world.Steps(2);
    // The content is 20 * 44 + 4 = 884 high and the view 200, so the scroll stops at 684.
    EXPECT_FLOAT_EQ(scroll.y, 20 * 44 + 4 - 200);  // clamped to the end of the content

    // At that scroll Row 19 lies from 840 - 684 = 156 to 196, fully inside the view.
    Click("Row 19");
    EXPECT_EQ(lastClicked, 19);
}

TEST_F(GuiLayoutTest, WrappedLabelsTakeTheLinesTheyNeed) {
    std::string longText;
    // Forty words of five characters each, 200 characters in all, far too long for one line of a
    // 200-wide area.
    for (int i = 0; i < 40; ++i) longText += "word ";
    overlay->draw = [&] {
        GUILayout::BeginArea(Rect(0, 0, 200, 800));
        GUILayout::Label("one line");
        GUILayout::Label(longText);
        GUILayout::Label("after");
        GUILayout::EndArea();
    };
    world.Step();
    Rect one = RectOf("one line"), wrapped = RectOf(longText.c_str());
    EXPECT_LE(wrapped.width, 200);
    EXPECT_GT(wrapped.height, one.height * 4);
    EXPECT_FLOAT_EQ(RectOf("after").y, wrapped.yMax() + 4);
}

TEST_F(GuiLayoutTest, DrawingOtherControlsThanTheLayoutPassIsLoggedNotFatal) {
    int pass = 0;
    overlay->draw = [&] {
        ++pass;
        GUILayout::Button("Always");
        // Each frame runs a layout pass and then a repaint, so even passes are repaints. The extra
        // button reaches one that reserved no place for it; the expected result is a warning, with
        // Always still drawn.
        if (pass % 2 == 0) GUILayout::Button("Sometimes");  // only outside the layout pass
    };
    world.Steps(2);
    EXPECT_TRUE(world.Logged(LogType::Warning, "layout pass"));
    EXPECT_NE(GUIDrawList::Find("Always"), nullptr);
}

}  // namespace
