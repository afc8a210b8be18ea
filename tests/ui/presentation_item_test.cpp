/*
 * Drives a PresentationItem by hand through its states: new, shown, done. The test-local SlowItem
 * stays shown until OnClosed is called, while QueueCallbackItem raises its Reached handlers inside
 * Show and closes itself before Show returns. The tests therefore read the results straight after
 * the call, without stepping the world.
 */
#include "ui/presentation_item.h"

#include "engine/core/game_object.h"
#include "engine/runtime/errors.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An item that finishes later, when told to.
class SlowItem : public PresentationItem {
    BW_OBJECT(SlowItem, PresentationItem)
public:
    void Show() override { state = StateShown; }
    void OnClosed() override { state = StateDone; }
};

// Records that the callback item finishes through the virtual OnClosed.
class CountingCallbackItem : public QueueCallbackItem {
    BW_OBJECT(CountingCallbackItem, QueueCallbackItem)
public:
    int closed = 0;
    // Counts the call and then forwards to the base, so the state checks still see the base's own
    // closing behaviour.
    void OnClosed() override {
        ++closed;
        QueueCallbackItem::OnClosed();
    }
};

class PresentationItems : public ::testing::Test {
protected:
    engine::testing::World world;
};

TEST_F(PresentationItems, StateGoesFromNewToShownToDone) {
    auto item = engine::GameObject::Create("Slow")->AddComponent<SlowItem>();
    EXPECT_EQ(item->get_State(), PresentationItem::StateNew);
    item->Show();
    EXPECT_EQ(item->get_State(), PresentationItem::StateShown);
    item->OnClosed();
    // The literal pins the number behind StateDone, so reordering the state values would fail
    // here.
    EXPECT_EQ(item->get_State(), 2);
    // Shown again (a pooled item enqueued a second time), it starts over from its own Show.
    item->Show();
    EXPECT_EQ(item->get_State(), PresentationItem::StateShown);
}

TEST_F(PresentationItems, CallbackItemRaisesReachedWhileShownThenFinishes) {
    auto item = engine::GameObject::Create("Callback")->AddComponent<CountingCallbackItem>();
    std::vector<int> seen;
    // One Callback object is kept and reused because the removal further down has to name the same
    // handler that was added.
    auto handler = Callback([&] { seen.push_back(item->get_State()); });
    item->add_Reached(handler);
    item->add_Reached(handler);
    item->Show();
    EXPECT_EQ(seen, (std::vector<int>{1, 1}));  // a handler added twice runs twice, in state 1
    EXPECT_EQ(item->get_State(), PresentationItem::StateDone);
    EXPECT_EQ(item->closed, 1);

    seen.clear();
    item->remove_Reached(handler);
    item->Show();
    // A removal takes off a single registration: two were added, one was removed, so one call
    // remains.
    EXPECT_EQ(seen, (std::vector<int>{1}));
}

TEST_F(PresentationItems, CallbackItemFinishesWithoutHandlersAndPastAFailingOne) {
    auto item = engine::GameObject::Create("Empty")->AddComponent<QueueCallbackItem>();
    item->Show();
    EXPECT_EQ(item->get_State(), PresentationItem::StateDone);

    auto failing = engine::GameObject::Create("Failing")->AddComponent<QueueCallbackItem>();
    int after = 0;
    failing->add_Reached(Callback([] { throw engine::InvalidOperationError("boom"); }));
    failing->add_Reached(Callback([&] { ++after; }));
    failing->Show();
    // The throw in the first handler neither skips the second nor escapes Show; it ends up as a
    // logged error and the item still finishes.
    EXPECT_EQ(after, 1);
    EXPECT_EQ(failing->get_State(), PresentationItem::StateDone);
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "boom"));
}

TEST_F(PresentationItems, ConstructedWithACallback) {
    int calls = 0;
    // Built directly on the stack, without a game object; Show works the same way.
    QueueCallbackItem item(Callback([&] { ++calls; }));
    item.Show();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(item.get_State(), PresentationItem::StateDone);
}

}  // namespace
