// The list's companions: the edge fader's two marks, rows that set their own heights, rows
// that count their showings, and the jump buttons.
#include "ui/lists/list_fixture.h"

#include "engine/runtime/errors.h"
#include "engine/ui/image.h"
#include "ui/lists/list_sources.h"
#include "ui/lists/scroll_edge_fader.h"

#include <gtest/gtest.h>

using bwtest::ListTest;
using engine::GameObject;
using engine::Ref;
using Range = RecyclingListView::Range;

namespace {

// A scroll position, 1 at the top and 0 at the bottom, with the alpha each mark should fade to.
struct FadeCase {
    float p;
    float first, second;
};

TEST(ScrollEdgeFaderTest, MarksFadeByThePosition) {
    // The first mark goes out near the top and the second near the bottom, and both show in
    // between. The switch lies between 0.97 and 0.99 at one end and between 0.01 and 0.03 at the
    // other. Positions beyond the ends, 1.1 and -0.1, count as the ends themselves.
    const FadeCase cases[] = {
        {1.1f, 0.0f, 1.0f},  {1.0f, 0.0f, 1.0f},  {0.99f, 0.0f, 1.0f}, {0.97f, 1.0f, 1.0f}, {0.5f, 1.0f, 1.0f},
        {0.03f, 1.0f, 1.0f}, {0.01f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f},  {-0.1f, 1.0f, 0.0f},
    };
    for (const FadeCase& c : cases) {
        const auto [a, b] = ScrollEdgeFader::TargetAlphas(c.p);
        EXPECT_EQ(a, c.first) << c.p;
        EXPECT_EQ(b, c.second) << c.p;
    }
}

TEST_F(ListTest, TheFaderAppliesAtStartAndFadesOnEachScroll) {
    Build(100);
    auto mark = [](const char* name) {
        return GameObject::Create<engine::RectTransform, engine::Image>(name)->GetComponent<engine::Image>();
    };
    auto fader = list->gameObject()->AddComponent<ScrollEdgeFader>();
    fader->first = mark("Top");
    fader->second = mark("Bottom");
    // The alphas are exact after a single frame because the fader sets them at once on its start;
    // only later scrolls fade.
    world.Step();  // at the top: p is 1
    EXPECT_EQ(fader->first->canvasRenderer()->GetAlpha(), 0.0f);
    EXPECT_EQ(fader->second->canvasRenderer()->GetAlpha(), 1.0f);
    // The content is 100 * 50 + 99 * 10 = 5990 high and can scroll by 5690, so this puts p at
    // about 0.65, where both marks should show.
    list->SetScrollOffset(2000.0f);
    world.Step(0.05f);  // half way through the fade
    EXPECT_GT(fader->first->canvasRenderer()->GetAlpha(), 0.0f);
    EXPECT_LT(fader->first->canvasRenderer()->GetAlpha(), 1.0f);
    world.RunFor(0.2f);
    EXPECT_EQ(fader->first->canvasRenderer()->GetAlpha(), 1.0f);
}

// A row template: a label and a slider from 20 to 200 wired to the row.
Ref<SliderHeightRow> SliderTemplate(float height) {
    auto go = GameObject::Create<engine::RectTransform>("SliderRowTemplate");
    auto row = go->AddComponent<SliderHeightRow>();
    row->label = go->AddComponent<engine::Text>();
    auto sliderGo = GameObject::Create<engine::RectTransform, engine::Slider>("Slider");
    sliderGo->transform()->SetParent(go->transform(), false);
    row->slider = sliderGo->GetComponent<engine::Slider>();
    row->slider->set_minValue(20.0f);
    row->slider->set_maxValue(200.0f);
    // The value follows the range so that it is not held to the slider's default limits, and comes
    // before the listener so that this first value raises no OnSliderChanged call.
    row->slider->set_value(height);
    // The method is bound by its name, so this string has to change along with the method.
    row->slider->onValueChanged.AddPersistentListener(row, "OnSliderChanged");
    go->SetActive(false);
    return row;
}

// Heights belong to the items and not to the row objects: a change in one row shifts all that
// follow, and a reused row takes the height of its new item.
TEST_F(ListTest, ASliderRowMovesLaterRowsAndReusedRowsShowTheirItemsHeights) {
    list = bwtest::MakeList(300.0f, 10.0f);
    auto source = GameObject::Create("Sliders")->AddComponent<SliderHeightListSource>();
    source->rowTemplate = SliderTemplate(50.0f);
    source->list = list;
    source->itemCount = 40;
    world.Steps(2);
    // Rows stand 60 apart (50 plus the spacing of 10), so row 5 begins at exactly 300, the
    // viewport's edge, and still counts as visible. The range is a first index and a count: six
    // rows.
    ASSERT_EQ(list->get_VisibleRange(), Range(0, 6));
    auto* row = dynamic_cast<SliderHeightRow*>(list->GetVisibleCell(2));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->label->text(), "Row 2");
    const float content = list->get_Content()->sizeDelta().y;
    const float later = list->GetItemOffset(20, false);
    // Going from 50 to 110 adds 60 to the content, and also to the offset of item 20, since it
    // lies after row 2.
    row->SetHeight(110.0f);  // through the slider, its event and the source
    EXPECT_FLOAT_EQ(list->get_Content()->sizeDelta().y, content + 60.0f);
    EXPECT_FLOAT_EQ(list->GetItemOffset(20, false), later + 60.0f);
    row->SetHeight(110.0f);  // the same height again changes nothing
    EXPECT_FLOAT_EQ(list->get_Content()->sizeDelta().y, content + 60.0f);

    // Far down, the rows are reused: each shows its own item's height, the template's unless set.
    list->SetScrollOffset(1500.0f);
    world.Step();
    // Still the six rows made at first: scrolling took them from the pool.
    EXPECT_EQ(source->get_CreatedRows(), 6);
    for (int i = list->get_VisibleRange().first; i <= RecyclingListView::LastIndex(list->get_VisibleRange()); ++i)
        EXPECT_FLOAT_EQ(static_cast<SliderHeightRow*>(list->GetVisibleCell(i))->GetHeight(), 50.0f) << i;
    list->SetScrollOffset(0.0f);
    world.Step();
    // The cell is asked for again because `row` may show another item by now. Item 2 has kept its
    // 110 while other items used the row objects.
    EXPECT_FLOAT_EQ(static_cast<SliderHeightRow*>(list->GetVisibleCell(2))->GetHeight(), 110.0f);
}

// Builds a row with its label on the row's own object and the count on a child. It is left
// inactive so that the template itself does not appear in the world.
Ref<ShowCountRow> CountTemplate() {
    auto go = GameObject::Create<engine::RectTransform>("CountRowTemplate");
    go->GetComponent<engine::RectTransform>()->set_sizeDelta({600.0f, 50.0f});
    auto row = go->AddComponent<ShowCountRow>();
    row->label = go->AddComponent<engine::Text>();
    auto second = GameObject::Create<engine::RectTransform, engine::Text>("Count");
    second->transform()->SetParent(go->transform(), false);
    row->countLabel = second->GetComponent<engine::Text>();
    go->SetActive(false);
    return row;
}

TEST_F(ListTest, RowsCountTheirShowingsAndJumpsGlideOrLand) {
    list = bwtest::MakeList(300.0f, 10.0f);
    auto source = GameObject::Create("Counts")->AddComponent<FixedHeightListSource>();
    source->rowTemplate = CountTemplate();
    source->list = list;
    source->itemCount = 100;
    auto jumps = GameObject::Create("Jumps")->AddComponent<ScrollJumpControls>();
    jumps->list = list;
    world.Steps(2);
    auto* first = static_cast<ShowCountRow*>(list->GetVisibleCell(0));
    EXPECT_EQ(first->label->text(), "Row 0");
    EXPECT_EQ(first->get_ShowCount(), 1);

    jumps->ScrollToItemTen();
    // The glide takes about 2 s: after 1 s the list is still on its way, and after 2.1 s it has
    // landed on the item.
    world.RunFor(1.0f);
    EXPECT_GT(list->get_ScrollOffset(), 0.0f);
    EXPECT_LT(list->get_ScrollOffset(), list->GetItemOffset(10, true));
    world.RunFor(1.1f);
    EXPECT_FLOAT_EQ(list->get_ScrollOffset(), list->GetItemOffset(10, true));
    // Row 0's object was reused further down and kept counting from its count.
    EXPECT_GE(first->get_ShowCount(), 2);
    EXPECT_EQ(first->countLabel->text(), "Shown " + std::to_string(first->get_ShowCount()));

    // This jump lands without a frame being stepped. The furthest offset is 5990 - 300 = 5690,
    // while the last item starts at 99 * 60 = 5940, so the list stops at the limit.
    jumps->ScrollToEnd();  // the maximum offset lies before the start of the last item
    EXPECT_FLOAT_EQ(list->get_ScrollOffset(), list->GetMaxScrollOffset());
    jumps->ScrollToTop();
    world.RunFor(2.1f);
    EXPECT_EQ(list->get_ScrollOffset(), 0.0f);

    // Ten items have the indices 0 to 9, so item 10 is now one past the end. The list learns of
    // the new count through ReloadData, and the failed jump must leave the offset alone.
    source->itemCount = 10;
    list->ReloadData();
    EXPECT_THROW(jumps->ScrollToItemTen(), engine::IndexOutOfRangeError);
    EXPECT_EQ(list->get_ScrollOffset(), 0.0f);
}

}  // namespace
