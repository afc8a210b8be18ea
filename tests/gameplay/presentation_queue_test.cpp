// The presentation queue: one item at a time, released by state 2, by its object going away
// (checked each full second of waiting) or by a stage tap after the first second.
#include "gameplay/presentation_queue.h"

#include "engine/runtime/errors.h"
#include "engine/testing/world.h"
#include "ui/game_object_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::GameObject;
using engine::Ref;

namespace {

// Names in the order their Show ran. It outlives a single test, so SetUp empties it; otherwise
// entries from an earlier test would break the comparisons.
std::vector<std::string> shown;

// Finishes inside Show when `finishAtOnce`, otherwise stays in state 1 until told.
class Item : public PresentationItem {
    BW_OBJECT(Item, PresentationItem)
public:
    bool finishAtOnce = false;
    int shows = 0;
    // The state becomes StateShown before OnClosed can run. In the other order an item finishing
    // at once would end in StateShown instead of StateDone and hold up the queue.
    void Show() override {
        ++shows;
        state = StateShown;
        shown.push_back(name());
        if (finishAtOnce) OnClosed();
    }
    void OnClosed() override { state = StateDone; }
};

// A start-up item broken by bad saved data: its Show fails.
class BrokenItem : public PresentationItem {
    BW_OBJECT(BrokenItem, PresentationItem)
public:
    // The throw leaves the state at StateShown and adds nothing to `shown`, so the queue cannot
    // get past this item by waiting for StateDone.
    void Show() override {
        state = StateShown;
        throw engine::KeyNotFoundError("goal index 9 is not in the goal list");
    }
    void OnClosed() override { state = StateDone; }
};

class PresentationQueueTest : public ::testing::Test {
protected:
    // The queue component must exist before the static PresentationQueue calls, which throw
    // NullReferenceError without one.
    void SetUp() override {
        shown.clear();
        queue = GameObject::Create("Queue")->AddComponent<PresentationQueue>();
    }

    // The flag is set before the item is handed to the queue, because EnqueueItem on an idle queue
    // runs Show inside the call.
    Ref<Item> MakeItem(const std::string& name, bool finishAtOnce = false) {
        Ref<Item> item = GameObject::Create(name)->AddComponent<Item>();
        item->finishAtOnce = finishAtOnce;
        return item;
    }

    // Declared before `queue`, so the world is built first and destroyed after that reference is
    // released.
    engine::testing::World world;
    Ref<PresentationQueue> queue;
};

TEST_F(PresentationQueueTest, ItemsFinishedInsideShowPassInTheSameCall) {
    PresentationQueue::AddItem(MakeItem("a", true));
    PresentationQueue::AddItem(MakeItem("b", true));
    Ref<Item> c = MakeItem("c");
    PresentationQueue::AddItem(c);
    // No frame runs after this call: "a" and "b" reach StateDone inside Show, so the same call
    // goes on to "c", which stays in StateShown and stops the run.
    PresentationQueue::StartPresenting();

    EXPECT_EQ(shown, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(queue->get_CurrentItem() == c);
    EXPECT_TRUE(queue->get_IsPresenting());
}

TEST_F(PresentationQueueTest, EnqueueShowsAtOnceWhenIdleAndInOrderOtherwise) {
    Ref<Item> a = MakeItem("a");
    PresentationQueue::EnqueueItem(a);
    EXPECT_EQ(shown, std::vector<std::string>{"a"});
    PresentationQueue::EnqueueItem(MakeItem("b"));
    PresentationQueue::EnqueueItem(MakeItem("c"));
    world.RunFor(0.5f);
    EXPECT_EQ(shown.size(), 1u);

    a->OnClosed();
    // OnClosed changes just the item's state. The queue notices it while frames run, so time must
    // pass before "b" appears.
    world.RunFor(0.1f);
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "b"}));
}

TEST_F(PresentationQueueTest, CallbackItemsRaiseWhenReachedAndPassAtOnce) {
    // It has no handler, so reaching it must neither fail nor stop the queue, and it leaves no
    // entry in `shown`.
    auto silent = GameObject::Create("silent")->AddComponent<QueueCallbackItem>();
    auto marker = GameObject::Create("marker")->AddComponent<QueueCallbackItem>();
    marker->add_Reached(Callback([] { shown.push_back("reached"); }));
    PresentationQueue::EnqueueItem(MakeItem("a"));
    PresentationQueue::EnqueueItem(silent);
    PresentationQueue::EnqueueItem(marker);
    PresentationQueue::EnqueueItem(MakeItem("b"));
    queue->get_CurrentItem()->OnClosed();
    world.RunFor(0.15f);
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "reached", "b"}));
}

TEST_F(PresentationQueueTest, AddAndInsertFirstOnlyWhileIdle) {
    PresentationQueue::AddItem(MakeItem("b"));
    PresentationQueue::EnqueueFirst(MakeItem("a"));
    PresentationQueue::StartPresenting();
    EXPECT_EQ(shown, std::vector<std::string>{"a"});

    // "a" is on show now, so both calls must be dropped. Had they been accepted, the pending count
    // would be 3 instead of 1.
    PresentationQueue::AddItem(MakeItem("late"));
    PresentationQueue::EnqueueFirst(MakeItem("late-first"));
    EXPECT_EQ(queue->get_PendingCount(), 1);  // only b waits
}

TEST_F(PresentationQueueTest, StartingAnEmptyQueueLeavesItIdle) {
    PresentationQueue::StartPresenting();
    EXPECT_FALSE(queue->get_IsPresenting());
    // Had the empty start left the queue marked as presenting, this item would wait instead of
    // showing inside the call.
    PresentationQueue::EnqueueItem(MakeItem("a"));
    EXPECT_EQ(shown, std::vector<std::string>{"a"});
}

TEST_F(PresentationQueueTest, TheLastItemFinishingMakesTheQueueIdle) {
    Ref<Item> a = MakeItem("a");
    PresentationQueue::EnqueueItem(a);
    a->OnClosed();
    world.RunFor(0.15f);
    EXPECT_FALSE(queue->get_IsPresenting());
    PresentationQueue::EnqueueItem(MakeItem("b"));
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "b"}));
}

// An item whose object goes away without reaching state 2 is let go at the next full second.
TEST_F(PresentationQueueTest, InactiveOrDestroyedItemsAreReleasedAtTheFullSecond) {
    // Both rounds share one queue, so each must leave it idle; otherwise the next round's "a"
    // would wait behind a leftover item.
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        shown.clear();
        Ref<Item> a = MakeItem("a");
        PresentationQueue::EnqueueItem(a);
        PresentationQueue::EnqueueItem(MakeItem("b"));
        if (destroy)
            engine::Object::Destroy(a->gameObject());
        else
            a->gameObject()->SetActive(false);
        // The object is already gone, but the release is checked at the full second: nothing moves
        // by 0.95 s, and by 1.25 s "b" is shown.
        world.RunFor(0.95f);
        EXPECT_EQ(shown.size(), 1u);
        world.RunFor(0.3f);
        EXPECT_EQ(shown, (std::vector<std::string>{"a", "b"}));
        queue->get_CurrentItem()->OnClosed();
        world.RunFor(0.15f);
        ASSERT_FALSE(queue->get_IsPresenting());
    }
}

TEST_F(PresentationQueueTest, ATapSkipsOnlyAfterTheFirstSecondAndMovesOnOnce) {
    Ref<Item> a = MakeItem("a");
    Ref<Item> b = MakeItem("b");
    Ref<Item> c = MakeItem("c");
    PresentationQueue::EnqueueItem(a);
    PresentationQueue::EnqueueItem(b);
    PresentationQueue::EnqueueItem(c);

    world.RunFor(0.5f);
    PresentationQueue::SkipCurrent();
    EXPECT_EQ(shown.size(), 1u);

    // 0.5 + 0.55 gives 1.05 s since "a" was shown, just past the first second, so this tap counts
    // and "b" shows inside the call.
    world.RunFor(0.55f);
    PresentationQueue::SkipCurrent();
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "b"}));
    // The skipped item is not told.
    EXPECT_EQ(a->get_State(), PresentationItem::StateShown);
    EXPECT_TRUE(a->gameObject()->activeSelf());

    // The skipped item finishing later does not move the queue a second time.
    a->OnClosed();
    // "b" has been up for just 0.3 s and is unfinished. If the late StateDone of "a" counted, "c"
    // would be current here.
    world.RunFor(0.3f);
    EXPECT_TRUE(queue->get_CurrentItem() == b);
    b->OnClosed();
    world.RunFor(0.15f);
    EXPECT_TRUE(queue->get_CurrentItem() == c);
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(PresentationQueueTest, SkippingTheLastItemMakesTheQueueIdle) {
    PresentationQueue::EnqueueItem(MakeItem("a"));
    world.RunFor(1.05f);
    PresentationQueue::SkipCurrent();
    EXPECT_FALSE(queue->get_IsPresenting());
    PresentationQueue::SkipCurrent();  // idle: nothing
    PresentationQueue::EnqueueItem(MakeItem("b"));
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "b"}));
}

TEST_F(PresentationQueueTest, AnItemDestroyedWhileWaitingIsPassedOver) {
    Ref<Item> a = MakeItem("a");
    Ref<Item> gone = MakeItem("gone");
    PresentationQueue::EnqueueItem(a);
    PresentationQueue::EnqueueItem(gone);
    PresentationQueue::EnqueueItem(MakeItem("c"));
    // The queue still has an entry for this item when its object goes, so it must step over it to
    // "c" without calling Show.
    engine::Object::DestroyImmediate(gone->gameObject());
    a->OnClosed();
    world.RunFor(0.15f);
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "c"}));
}

TEST_F(PresentationQueueTest, WaitingItemsAreHeldInThePool) {
    Ref<Item> a = MakeItem("a");
    Ref<Item> b = MakeItem("b");
    PresentationQueue::EnqueueItem(a);
    PresentationQueue::EnqueueItem(b);
    EXPECT_FALSE(GameObjectPool::IsHeld(a->gameObject()));  // being shown
    EXPECT_TRUE(GameObjectPool::IsHeld(b->gameObject()));
    a->OnClosed();
    world.RunFor(0.15f);
    // "b" leaves the pool when its turn comes, just as "a" did when it was shown at once.
    EXPECT_FALSE(GameObjectPool::IsHeld(b->gameObject()));
}

// A plain TEST without the fixture, since SetUp would create the queue whose absence is tested.
TEST(PresentationQueueInstance, CallsWithoutTheSceneQueueFail) {
    engine::testing::World world;
    auto item = GameObject::Create("a")->AddComponent<Item>();
    EXPECT_THROW(PresentationQueue::EnqueueItem(item), engine::NullReferenceError);
}

}  // namespace

// The broken item sits between two that finish at once, so a single StartPresenting call must
// catch its error, go on to "c" and end idle.
TEST_F(PresentationQueueTest, AnItemWhoseShowFailsIsLoggedAndPassedOver) {
    PresentationQueue::AddItem(MakeItem("a", true));
    PresentationQueue::AddItem(GameObject::Create("Missions")->AddComponent<BrokenItem>());
    PresentationQueue::AddItem(MakeItem("c", true));
    PresentationQueue::StartPresenting();
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(queue->get_IsPresenting());
    // The log must carry both the failing object's name and the error's own text, so that the item
    // and the cause can be found.
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "Missions"));
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "goal index 9"));
}
