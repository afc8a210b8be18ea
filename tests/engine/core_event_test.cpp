// Multicast events: equality of handlers, order, removal, snapshots, destroyed targets.
#include "engine/core/event.h"
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Handlers append here, so the order of entries is the order of calls. It outlives each test,
// which is why SetUp clears it.
std::vector<std::string> heard;

void FreeHandler(int v) { heard.push_back("free " + std::to_string(v)); }
void OtherFree(int v) { heard.push_back("other " + std::to_string(v)); }

// A target that is not an engine object: its handlers are matched by object address and method.
struct Plain {
    std::string id;
    void On(int v) { heard.push_back(id + " " + std::to_string(v)); }
    void Also(int v) { heard.push_back(id + " also " + std::to_string(v)); }
};

class Listener : public MonoBehaviour {
    BW_OBJECT(Listener, MonoBehaviour)
public:
    void On(int v) { heard.push_back(name() + " " + std::to_string(v)); }
};

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { heard.clear(); }
    engine::testing::World world;
    Event<void(int)> ev;
};

TEST_F(EventTest, HandlersRunInOrderAndTwiceAddedRunsTwice) {
    Plain a{"a"};
    ev.Add(&FreeHandler);
    ev.Add({&a, &Plain::On});
    ev.Add(&FreeHandler);
    ev.Raise(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"free 1", "a 1", "free 1"}));
}

TEST_F(EventTest, RemoveTakesOneEqualHandlerTheLatest) {
    Plain a{"a"}, b{"b"};
    ev.Add({&a, &Plain::On});
    ev.Add({&b, &Plain::On});
    ev.Add({&a, &Plain::On});
    // The list is a, b, a. Taking the latest match leaves a, b; taking the first would leave b, a,
    // and the order heard below tells the two apart.
    ev.Remove({&a, &Plain::On});
    ev.Raise(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a 1", "b 1"}));
    heard.clear();
    // Never added: same object other method, other object same method, other function.
    ev.Remove({&a, &Plain::Also});
    Plain c{"c"};
    ev.Remove({&c, &Plain::On});
    ev.Remove(&OtherFree);
    ev.Raise(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a 2", "b 2"}));
    EXPECT_EQ(ev.count(), 2);
}

TEST_F(EventTest, LambdasAreRemovedThroughTheirToken) {
    // A lambda cannot be written a second time as an equal handler, so the token from Add is what
    // identifies it. Both lambdas log the same text, and one entry after the raise shows that just
    // one was removed.
    auto token = ev.Add([](int v) { heard.push_back("lambda " + std::to_string(v)); });
    ev.Add([](int v) { heard.push_back("lambda " + std::to_string(v)); });
    ev.Remove(token);
    ev.Raise(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"lambda 3"}));
}

TEST_F(EventTest, RaisingWalksASnapshot) {
    Plain late{"late"};
    // Declared before it is assigned so that the lambda can capture it by reference and pass it to
    // Remove. It must therefore outlive the raises.
    Delegate<void(int)> self;
    self = Delegate<void(int)>([&](int v) {
        heard.push_back("self " + std::to_string(v));
        ev.Remove(self);
        // Joins the event's list but not the walk in progress: the first raise still runs self and
        // free, and the second runs free and late.
        ev.Add({&late, &Plain::On});
    });
    ev.Add(self);
    ev.Add(&FreeHandler);
    ev.Raise(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"self 1", "free 1"}));
    heard.clear();
    ev.Raise(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"free 2", "late 2"}));
}

TEST_F(EventTest, HandlerOfDestroyedObjectIsSkippedAndDropped) {
    auto go = GameObject::Create("L");
    auto l = go->AddComponent<Listener>();
    ev.Add({l.get(), &Listener::On});
    // The first argument ties the lambda to the game object, so it stops being called once that
    // object is destroyed, like the method handler above.
    ev.Add(go.get(), [](int v) { heard.push_back("owned lambda " + std::to_string(v)); });
    ev.Add(&FreeHandler);
    ev.Raise(1);
    EXPECT_EQ(heard.size(), 3u);
    Object::Destroy(go);
    // Destroy takes effect at the end of the frame, so a step is needed before the targets count
    // as gone.
    world.Step();
    heard.clear();
    ev.Raise(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"free 2"}));
    EXPECT_EQ(ev.count(), 1);
}

TEST_F(EventTest, ErrorInAHandlerIsLoggedAndTheNextRuns) {
    auto l = GameObject::Create("Thrower")->AddComponent<Listener>();
    // The owner passed here lets the logged error name the object 'Thrower'.
    ev.Add(l.get(), [](int) { throw IndexOutOfRangeError("index 7"); });
    ev.Add(&FreeHandler);
    ev.Raise(5);
    EXPECT_EQ(heard, (std::vector<std::string>{"free 5"}));
    EXPECT_TRUE(world.Logged(LogType::Error, "IndexOutOfRangeError: index 7"));
    EXPECT_TRUE(world.Logged(LogType::Error, "'Thrower'"));
}

TEST_F(EventTest, CopiedEventIsEmptyAndDelegatesCompareByTarget) {
    ev.Add(&FreeHandler);
    // Copying carries no handlers over, so a copied owner does not call the original's listeners.
    Event<void(int)> copy(ev);
    EXPECT_EQ(copy.count(), 0);
    Plain a{"a"};
    EXPECT_EQ((Delegate<void(int)>(&a, &Plain::On)), (Delegate<void(int)>(&a, &Plain::On)));
    EXPECT_FALSE((Delegate<void(int)>(&a, &Plain::On)) == (Delegate<void(int)>(&a, &Plain::Also)));
    Delegate<void(int)> empty;
    EXPECT_FALSE(empty);
    // Calling an empty delegate throws rather than doing nothing, so callers must test it first.
    EXPECT_THROW(empty(1), NullReferenceError);
    ev.Add(empty);  // ignored
    EXPECT_EQ(ev.count(), 1);
}

}  // namespace
