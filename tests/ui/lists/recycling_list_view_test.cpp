// The recycling list: heights with spacing, the visible range, edge-only updates, jumps,
// pools per identifier, empty sources and the errors thrown to the loop.
#include "ui/lists/list_fixture.h"

#include "engine/runtime/errors.h"

#include <gtest/gtest.h>

using bwtest::ListTest;
using bwtest::OtherRow;
using bwtest::PlainRow;
using engine::Ref;
using Range = RecyclingListView::Range;

namespace {

TEST_F(ListTest, ReloadAndAScrollWithinTheRangeMoveOnlyTheEdges) {
    Build(100);
    EXPECT_FLOAT_EQ(ContentHeight(), 5990.0f);
    EXPECT_EQ(list->get_VisibleRange(), Range(0, 6));
    EXPECT_EQ(Spacer(list->get_TopSpacer()), -1.0f);
    EXPECT_FLOAT_EQ(Spacer(list->get_BottomSpacer()), 5630.0f);
    EXPECT_EQ(list->GetVisibleCell(3)->gameObject()->name(), "PlainRow_3");
    EXPECT_EQ(RecyclingListView::RowIndexOf("PlainRow_3"), 3);

    std::vector<engine::GameObject*> kept;
    for (int i = 2; i <= 5; ++i) kept.push_back(list->GetVisibleCell(i)->gameObject().get());
    events.clear();
    list->SetScrollOffset(125.0f);
    world.Step();
    EXPECT_EQ(list->get_VisibleRange(), Range(2, 6));
    const std::vector<std::pair<int, bool>> expected = {{0, false}, {1, false}, {6, true}, {7, true}};
    EXPECT_EQ(events, expected);
    for (int i = 2; i <= 5; ++i) EXPECT_EQ(list->GetVisibleCell(i)->gameObject().get(), kept[std::size_t(i - 2)]);
    EXPECT_FLOAT_EQ(Spacer(list->get_TopSpacer()), 110.0f);
    EXPECT_FLOAT_EQ(Spacer(list->get_BottomSpacer()), 5510.0f);
    // The two rows that left were reused for the two that came: nothing new was made.
    EXPECT_EQ(source->created, 6);
    // Rows stack under the top spacer in index order.
    auto content = list->get_Content();
    EXPECT_EQ(content->GetChild(1)->gameObject()->name(), "PlainRow_2");
    EXPECT_EQ(content->GetChild(6)->gameObject()->name(), "PlainRow_7");
}

TEST_F(ListTest, AJumpRecyclesEverythingAndLaysOutFromTheTop) {
    Build(100);
    RecyclingListItem* rowZero = list->GetVisibleCell(0);
    events.clear();
    list->SetScrollOffset(3000.0f);
    world.Step();
    EXPECT_EQ(list->get_VisibleRange(), Range(50, 6));
    ASSERT_EQ(events.size(), 12u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(events[std::size_t(i)], std::make_pair(i, false));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(events[std::size_t(6 + i)], std::make_pair(50 + i, true));
    EXPECT_EQ(source->created, 6);
    // Pooled rows were reused oldest first: row 0's object now shows item 50.
    EXPECT_EQ(list->GetVisibleCell(50), rowZero);
}

TEST_F(ListTest, OffsetsAreClampedAndOverscrollMapsToTheEnds) {
    Build(100);
    list->SetScrollOffset(-40.0f);
    EXPECT_EQ(list->get_ScrollOffset(), 0.0f);
    list->SetScrollOffset(1e6f);
    EXPECT_FLOAT_EQ(list->get_ScrollOffset(), list->GetItemOffset(99, true));
    world.Step();
    EXPECT_EQ(list->LastIndex(list->get_VisibleRange()), 99);
    EXPECT_EQ(Spacer(list->get_BottomSpacer()), -1.0f);
    // The same offset again asks for nothing.
    events.clear();
    list->SetScrollOffset(1e6f);
    world.Step();
    EXPECT_TRUE(events.empty());
}

TEST_F(ListTest, OneItemIsTheWholeRangeAtAnyOffset) {
    Build(1);
    for (float offset : {0.0f, 30.0f, 500.0f}) {
        list->SetScrollOffset(offset);
        world.Step();
        EXPECT_EQ(list->get_VisibleRange(), Range(0, 1)) << offset;
    }
    EXPECT_EQ(Spacer(list->get_TopSpacer()), -1.0f);
    EXPECT_EQ(Spacer(list->get_BottomSpacer()), -1.0f);
    // Content shorter than the viewport: the view stays at the top.
    EXPECT_FLOAT_EQ(list->get_Content()->anchoredPosition().y, 0.0f);
}

TEST_F(ListTest, RowClassesKeepTheirOwnFifoPoolsAndUnpooledRowsAreDestroyed) {
    list = bwtest::MakeList(300.0f, 10.0f);
    source = engine::GameObject::Create("Source")->AddComponent<bwtest::TestSource>();
    source->kindOf = [](int i) { return i % 3; };  // plain, other, loose
    list->set_DataSource(source.get());
    world.Step();
    ASSERT_EQ(list->get_VisibleRange(), Range(0, 6));
    Ref<PlainRow> first(static_cast<PlainRow*>(list->GetVisibleCell(0)));
    Ref<PlainRow> fourth(static_cast<PlainRow*>(list->GetVisibleCell(3)));
    Ref<PlainRow> other(static_cast<PlainRow*>(list->GetVisibleCell(1)));
    Ref<PlainRow> loose(static_cast<PlainRow*>(list->GetVisibleCell(2)));
    EXPECT_EQ(first->enables, 1);

    list->RefreshVisibleRows();  // everything recycled, then shown again
    world.Step();
    EXPECT_FALSE(loose);  // destroyed, not pooled
    // Item 0 took the oldest plain row (row 0's), item 3 the next; item 1 the other row.
    EXPECT_EQ(list->GetVisibleCell(0), first.get());
    EXPECT_EQ(list->GetVisibleCell(3), fourth.get());
    EXPECT_EQ(list->GetVisibleCell(1), other.get());
    EXPECT_NE(dynamic_cast<OtherRow*>(list->GetVisibleCell(1)), nullptr);
    // Parked under the hidden root the row was disabled, and enabled again when shown.
    EXPECT_EQ(first->disables, 1);
    EXPECT_EQ(first->enables, 2);
    EXPECT_EQ(list->DequeueReusableCell("PlainRow"), nullptr);
    EXPECT_EQ(list->DequeueReusableCell("NoSuchRow"), nullptr);
}

TEST_F(ListTest, ARefreshedHeightMovesLaterItemsAndTheContent) {
    Build(100);
    const float before = list->GetItemOffset(10, false);
    source->height = 80.0f;
    list->RefreshItem(3);
    EXPECT_FLOAT_EQ(ContentHeight(), 6020.0f);
    EXPECT_FLOAT_EQ(list->GetItemOffset(10, false), before + 30.0f);
    EXPECT_FLOAT_EQ(list->GetItemOffset(3, false) - list->GetItemOffset(3, true), 90.0f);  // spacing kept
    EXPECT_FLOAT_EQ(list->GetVisibleCell(3)->gameObject()->GetComponent<engine::LayoutElement>()->preferredHeight(), 80.0f);
}

TEST_F(ListTest, AnEmptySourceClearsTheListAndReloadsEveryFrame) {
    Build(100);
    list->SetScrollOffset(500.0f);
    world.Step();
    source->count = 0;
    list->set_DataSource(source.get());
    world.Step();
    EXPECT_TRUE(list->get_IsEmpty());
    EXPECT_EQ(list->get_VisibleRange(), Range(0, 0));
    EXPECT_EQ(ContentHeight(), 0.0f);
    EXPECT_EQ(Spacer(list->get_TopSpacer()), -1.0f);
    EXPECT_EQ(Spacer(list->get_BottomSpacer()), -1.0f);
    EXPECT_TRUE(list->get_ReloadPending());
    list->SetScrollOffset(100.0f);  // nothing to scroll
    world.Step();
    EXPECT_EQ(list->get_VisibleRange(), Range(0, 0));
    source->count = 3;  // the pending reload finds them by itself
    world.Step();
    EXPECT_EQ(list->get_VisibleRange(), Range(0, 3));
    EXPECT_FALSE(list->get_ReloadPending());
}

TEST_F(ListTest, ProgrammingErrorsAreThrownBeforeAnythingChanges) {
    Build(100);
    EXPECT_THROW(list->GetItemOffset(100, false), engine::IndexOutOfRangeError);
    EXPECT_THROW(list->GetItemOffset(-1, true), engine::IndexOutOfRangeError);
    EXPECT_THROW(list->RefreshItem(100), engine::IndexOutOfRangeError);
    EXPECT_FLOAT_EQ(ContentHeight(), 5990.0f);
    EXPECT_THROW(RecyclingListView::LastIndex({4, 0}), engine::InvalidOperationError);
    source->giveNull = true;
    EXPECT_THROW(list->RefreshVisibleRows(), engine::NullReferenceError);
    // Thrown inside a frame, the loop logs it with the list's name and goes on.
    list->SetScrollOffset(3000.0f);
    world.Step();
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "List"));
    EXPECT_EQ(RecyclingListView::RowIndexOf("PlainRow"), -1);
}

}  // namespace
