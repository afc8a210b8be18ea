/*
 * Builds small panels under a canvas, fills them with children, runs the layout and compares each
 * child's rect with numbers worked out by hand. Rects are read as distances from the panel's upper
 * left corner with y pointing down, which matches the order in which rows and cells are filled.
 * Changing a size or a setting does not move anything by itself: Canvas::ForceUpdateCanvases() or
 * a step of the world has to come between the change and the reading.
 */
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace engine;

class UILayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto canvasGo = GameObject::Create<RectTransform, Canvas>("Canvas");
        canvas = canvasGo->GetComponent<RectTransform>();
    }

    // Creates a panel with the given layout group and returns the group. Keeping the local values
    // on SetParent leaves the panel's anchors together, so sizeDelta is its real size.
    template <class Group>
    Ref<Group> Panel(Vector2 size) {
        auto go = GameObject::Create<RectTransform, Group>("Panel");
        auto rt = go->template GetComponent<RectTransform>();
        rt->SetParent(canvas, false);
        rt->set_sizeDelta(size);
        return go->template GetComponent<Group>();
    }

    // Adds a child whose LayoutElement states only the sizes given. A negative size is not passed
    // on, so the element has no say about that axis; zero is a real size and is set.
    Ref<RectTransform> Child(const Component& parent, const char* name, float preferredW, float preferredH) {
        auto go = GameObject::Create<RectTransform, LayoutElement>(name);
        auto rt = go->GetComponent<RectTransform>();
        rt->SetParent(parent.transform(), false);
        auto e = go->GetComponent<LayoutElement>();
        if (preferredW >= 0) e->set_preferredWidth(preferredW);
        if (preferredH >= 0) e->set_preferredHeight(preferredH);
        return rt;
    }

    // The child's rect in its parent's space, from the upper left corner (y down).
    static Rect FromTopLeft(const RectTransform& child) {
        // Corner 1 is the child's upper left. In a panel of 200 x 300 the left edge is at -100 and
        // the top at 150, so a corner at (-95, 142) comes out as x = 5 and y = 8. The child's
        // scale and rotation are left out of the sum.
        Rect p = child.parentRect();
        auto c = child.GetLocalCorners();
        Vector3 local = child.localPosition();
        return Rect(local.x + c[1].x - p.xMin(), p.yMax() - (local.y + c[1].y), child.rect().width, child.rect().height);
    }

    engine::testing::World world;
    Ref<RectTransform> canvas;
};

TEST_F(UILayoutTest, AVerticalGroupStacksActiveChildrenWithSpacingAndPadding) {
    auto group = Panel<VerticalLayoutGroup>({200, 300});
    group->set_spacing(10);
    // The padding is given as left, right, top, bottom: rows are 200 - 5 - 15 = 180 wide and the
    // first starts 8 below the top.
    group->set_padding(RectOffset(5, 15, 8, 0));
    // Otherwise the rows would share the spare height and not keep their preferred ones.
    group->set_childForceExpandHeight(false);
    auto a = Child(*group, "A", -1, 40);
    auto b = Child(*group, "B", -1, 60);
    auto c = Child(*group, "C", -1, 30);
    b->gameObject()->SetActive(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(FromTopLeft(*a), Rect(5, 8, 180, 40));
    // 8 + 40 + 10 = 58. With B shown, C moves on by 60 + 10 to 128.
    EXPECT_EQ(FromTopLeft(*c), Rect(5, 58, 180, 30));  // no room and no spacing for B

    // Showing B again is noticed without anyone marking the layout.
    b->gameObject()->SetActive(true);
    world.Step();
    EXPECT_EQ(FromTopLeft(*b), Rect(5, 58, 180, 60));
    EXPECT_EQ(FromTopLeft(*c), Rect(5, 128, 180, 30));

    // A fitter makes the panel as tall as its rows.
    group->gameObject()->AddComponent<ContentSizeFitter>()->set_verticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Canvas::ForceUpdateCanvases();
    // Top padding, three rows and the two gaps between them make 158; there is no gap after the
    // last row.
    EXPECT_FLOAT_EQ(group->GetComponent<RectTransform>()->rect().height, 8 + 40 + 10 + 60 + 10 + 30 + 0);
    EXPECT_EQ(FromTopLeft(*c), Rect(5, 128, 180, 30));

    // A changed preferred height moves the rows below it.
    a->GetComponent<LayoutElement>()->set_preferredHeight(20);
    world.Step();
    // A now ends at 8 + 20 = 28, and the gap of 10 puts B at 38.
    EXPECT_EQ(FromTopLeft(*b), Rect(5, 38, 180, 60));
}

TEST_F(UILayoutTest, SpaceLeftOverGoesByFlexibleSizeOrByAlignment) {
    auto row = Panel<HorizontalLayoutGroup>({300, 50});
    // With expansion on, each child would take part in sharing the spare width, and the flexible
    // sizes below would not decide alone.
    row->set_childForceExpandWidth(false);
    row->set_childForceExpandHeight(false);
    auto a = Child(*row, "A", 50, 20);
    auto b = Child(*row, "B", 50, 20);
    auto c = Child(*row, "C", 50, 20);
    b->GetComponent<LayoutElement>()->set_flexibleWidth(1);
    c->GetComponent<LayoutElement>()->set_flexibleWidth(3);
    Canvas::ForceUpdateCanvases();
    // 150 left: a quarter to B, three quarters to C.
    EXPECT_EQ(FromTopLeft(*a), Rect(0, 0, 50, 20));
    // B gets 50 + 150 / 4 = 87.5 and C gets 50 + 150 * 3 / 4 = 162.5, which together with A's 50
    // fill the 300 exactly.
    EXPECT_EQ(FromTopLeft(*b), Rect(50, 0, 87.5f, 20));
    EXPECT_EQ(FromTopLeft(*c), Rect(137.5f, 0, 162.5f, 20));

    // Without flexible sizes the row of 150 sits by the child alignment.
    b->GetComponent<LayoutElement>()->set_flexibleWidth(-1);
    c->GetComponent<LayoutElement>()->set_flexibleWidth(-1);
    row->set_childAlignment(TextAnchor::LowerRight);
    Canvas::ForceUpdateCanvases();
    // The row starts at 300 - 150 = 150 and each child sits 50 - 20 = 30 down, at the bottom edge.
    EXPECT_EQ(FromTopLeft(*a), Rect(150, 30, 50, 20));
    EXPECT_EQ(FromTopLeft(*c), Rect(250, 30, 50, 20));

    // A squeezed row shrinks children from preferred towards minimum sizes.
    for (auto& r : {a, b, c}) r->GetComponent<LayoutElement>()->set_minWidth(30);
    row->GetComponent<RectTransform>()->set_sizeDelta({120, 50});
    Canvas::ForceUpdateCanvases();
    // The minimums add up to 90 and the preferred widths to 150. A width of 120 is halfway
    // between, so each child gets 30 + 20 / 2 = 40.
    EXPECT_FLOAT_EQ(a->rect().width, 40.0f);
    EXPECT_FLOAT_EQ(c->rect().width, 40.0f);
}

TEST_F(UILayoutTest, AGridFillsCellsRowByRow) {
    auto grid = Panel<GridLayoutGroup>({400, 400});
    grid->set_cellSize({50, 40});
    grid->set_spacing({10, 5});
    grid->set_constraint(GridLayoutGroup::Constraint::FixedColumnCount);
    // The panel is wide enough for six columns; the constraint holds the grid to two, so five
    // cells need three rows.
    grid->set_constraintCount(2);
    grid->set_padding(RectOffset(4, 0, 6, 0));
    std::vector<Ref<RectTransform>> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(Child(*grid, "Cell", -1, -1));
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(FromTopLeft(*cells[0]), Rect(4, 6, 50, 40));
    // Columns are 50 + 10 = 60 apart and rows 40 + 5 = 45, which gives x = 4 + 60 = 64 here and y
    // = 6 + 2 * 45 = 96 for the last cell.
    EXPECT_EQ(FromTopLeft(*cells[1]), Rect(64, 6, 50, 40));
    EXPECT_EQ(FromTopLeft(*cells[2]), Rect(4, 51, 50, 40));
    EXPECT_EQ(FromTopLeft(*cells[4]), Rect(4, 96, 50, 40));
    EXPECT_FLOAT_EQ(grid->preferredHeight(), 6 + 3 * 40 + 2 * 5);

    grid->set_startCorner(GridLayoutGroup::Corner::UpperRight);
    Canvas::ForceUpdateCanvases();
    // The first cell moves to the right column of the two-column block. The block itself stays at
    // the left padding and does not go over to the panel's right edge.
    EXPECT_EQ(FromTopLeft(*cells[0]), Rect(64, 6, 50, 40));
}

TEST_F(UILayoutTest, LayoutElementsOutrankTheirGraphicsAndCanLeaveTheGroup) {
    auto group = Panel<VerticalLayoutGroup>({300, 300});
    group->set_childForceExpandHeight(false);
    auto label = GameObject::Create<RectTransform, Text>("Label");
    auto lrt = label->GetComponent<RectTransform>();
    lrt->SetParent(group->transform(), false);
    auto text = label->GetComponent<Text>();
    text->set_text("Hello\nWorld");
    text->set_fontSize(20);
    // Taken before any layout has run, to show that the group gives the label the height its text
    // asks for. The line break is in the text, so two lines are expected.
    float textHeight = text->preferredHeight();
    EXPECT_NEAR(textHeight, 2 * Font::Default()->lineHeight(20), 1.0f);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(lrt->rect().height, textHeight);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(*lrt), textHeight);

    // The element joins the Text on the same object; both now state a preferred height, and the
    // element's 99 has to win.
    auto element = label->AddComponent<LayoutElement>();
    element->set_preferredHeight(99);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(lrt->rect().height, 99.0f);

    auto other = Child(*group, "Other", -1, 10);
    // From here on the group must neither count the label nor touch it: Other moves up to the top,
    // and the size set by hand survives the layout.
    element->set_ignoreLayout(true);
    lrt->set_sizeDelta({10, 10});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(FromTopLeft(*other).y, 0.0f);
    EXPECT_EQ(lrt->sizeDelta(), Vector2(10, 10));
}

}  // namespace
