// Errors escaping script code are caught at each boundary, logged, and the frame goes on.
#include "engine/core/frame_hooks.h"
#include "engine/core/scene.h"
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// Makes a script throw from a chosen lifecycle method and checks that the error is logged while
// the rest of the frame still runs. Faulty compares failIn with the name of the method being run
// and throws on a match, while Counter acts as the healthy neighbour whose update count shows that
// frames went on. Other tests throw from a scene function or record where frame hooks run. Each
// test builds its own World, so logs and objects are not shared between them.
class Faulty : public MonoBehaviour {
    BW_OBJECT(Faulty, MonoBehaviour)
public:
    std::string failIn;
    int updates = 0;
    void Fail(const char* where) {
        if (failIn == where) throw NullReferenceError(std::string("no target in ") + where);
    }
    void Awake() override { Fail("Awake"); }
    void OnEnable() override { Fail("OnEnable"); }
    void Start() override { Fail("Start"); }
    void Update() override {
        // Counted before the throw, so the number includes the updates that failed.
        ++updates;
        Fail("Update");
    }
    void LateUpdate() override { Fail("LateUpdate"); }
    void OnGUI() override { Fail("OnGUI"); }
};

class Counter : public MonoBehaviour {
    BW_OBJECT(Counter, MonoBehaviour)
public:
    int updates = 0;
    void Update() override { ++updates; }
};

TEST(ScriptFailure, ErrorInOneUpdateIsLoggedAndTheNextComponentStillUpdates) {
    engine::testing::World world;
    auto f = GameObject::Create("Broken")->AddComponent<Faulty>();
    f->failIn = "Update";
    auto c = GameObject::Create("Fine")->AddComponent<Counter>();
    world.Steps(3);
    EXPECT_EQ(c->updates, 3);
    // A failing script is not switched off: it is called again in each of the three frames and
    // logs one error per frame.
    EXPECT_EQ(f->updates, 3);
    EXPECT_EQ(world.CountLogs(LogType::Error), 3);
    // The entry holds the error type and its message, then the class and method that let it escape
    // and the name of the object.
    EXPECT_TRUE(world.Logged(LogType::Error, "NullReferenceError: no target in Update (in Faulty.Update of 'Broken')"));
}

TEST(ScriptFailure, EveryLifecycleCallIsABoundary) {
    for (const char* where : {"Start", "LateUpdate", "OnGUI"}) {
        // A new world per method keeps a log entry or object of the previous round from satisfying
        // the checks.
        engine::testing::World world;
        auto f = GameObject::Create("Broken")->AddComponent<Faulty>();
        f->failIn = where;
        auto c = GameObject::Create("Fine")->AddComponent<Counter>();
        world.Steps(2);
        EXPECT_EQ(c->updates, 2) << where;
        EXPECT_TRUE(world.Logged(LogType::Error, std::string("Faulty.") + where)) << where;
    }
}

TEST(ScriptFailure, ErrorInAwakeStillLetsTheComponentLive) {
    engine::testing::World world;
    class AwakeFails : public Faulty {
        BW_OBJECT(AwakeFails, Faulty)
    public:
        // The choice has to be made in the constructor, because AddComponent runs Awake before it
        // returns and a later assignment would miss it.
        AwakeFails() { failIn = "Awake"; }
    };
    auto f = GameObject::Create("A")->AddComponent<AwakeFails>();
    EXPECT_TRUE(world.Logged(LogType::Error, "AwakeFails.Awake"));
    world.Step();
    EXPECT_EQ(f->updates, 1);
}

TEST(ScriptFailure, ErrorInASceneFunctionKeepsWhatWasBuilt) {
    engine::testing::World world;
    Scenes::Register("Half", [] {
        // Created before the throw, so it has to survive and update in the next frame.
        GameObject::Create("Built")->AddComponent<Counter>();
        throw KeyNotFoundError("missing table");
    });
    world.LoadScene("Half");
    EXPECT_TRUE(world.Logged(LogType::Error, "KeyNotFoundError: missing table"));
    world.Step();
    auto c = Object::FindObjectOfType<Counter>();
    // Stops the test here if nothing was found, since the next line dereferences the result.
    ASSERT_TRUE(c);
    EXPECT_EQ(c->updates, 1);
}

TEST(ScriptFailure, FrameHooksRunAtTheirPhases) {
    engine::testing::World world;
    std::vector<std::string> order;
    class Marker : public MonoBehaviour {
        BW_OBJECT(Marker, MonoBehaviour)
    public:
        // A local class can't use the function's automatic variables, so the vector is passed in
        // by pointer. It must be set before the first step, as Update dereferences it.
        std::vector<std::string>* order = nullptr;
        void Update() override { order->push_back("Update"); }
        void LateUpdate() override { order->push_back("LateUpdate"); }
    };
    auto m = GameObject::Create("M")->AddComponent<Marker>();
    m->order = &order;
    std::vector<FrameHookId> ids;
    ids.push_back(AddFrameHook(FramePhase::BeforeUpdate, [&] { order.push_back("BeforeUpdate"); }));
    ids.push_back(AddFrameHook(FramePhase::AfterUpdate, [&] { order.push_back("AfterUpdate"); }));
    ids.push_back(AddFrameHook(FramePhase::EndOfFrame, [&] { order.push_back("EndOfFrame"); }));
    ids.push_back(AddFrameHook(FramePhase::ApplicationPause, [&] { order.push_back("Pause"); }));
    ids.push_back(AddFrameHook(FramePhase::ApplicationQuit, [&] { order.push_back("Quit"); }));
    world.Step();
    world.Pause();
    world.Resume();
    world.Quit();
    // The hooks refer to the local vector, so they are removed before it goes out of scope. World
    // was declared earlier and is destroyed after it.
    for (auto id : ids) RemoveFrameHook(id);
    // AfterUpdate comes after LateUpdate, not straight after Update. The pause hook runs once for
    // the pair of Pause and Resume.
    EXPECT_EQ(order, (std::vector<std::string>{"BeforeUpdate", "Update", "LateUpdate", "AfterUpdate", "EndOfFrame",
                                               "Pause", "Quit"}));
}

}  // namespace
