// Lifecycle order of scripts at creation, activation, deactivation, reparenting and destruction.
#include "engine/core/scene.h"
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Records each lifecycle callback of a script as a tagged string and compares the order after
// creation, activation, reparenting, destruction, pause and quit. Recorder writes to this shared
// vector, and tests clear it between steps so that a comparison covers just the last action. Some
// callbacks run inside the call that causes them, others wait for world.Step, and checking before
// and after a step tells the two apart. The fixture clears the vector before each test and
// supplies a new world.
std::vector<std::string> calls;

class Recorder : public MonoBehaviour {
    BW_OBJECT(Recorder, MonoBehaviour)
public:
    // Callbacks that run inside AddComponent still record this default, because a caller can set
    // the tag only after that call has returned.
    std::string tag = "R";
    void Say(const char* what) { calls.push_back(tag + "." + what); }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override { Say("Update"); }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnGUI() override { Say("OnGUI"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Say(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Say("Quit"); }
};

// The tag is set after AddComponent. Called directly from a test, Awake and OnEnable are therefore
// recorded as R. Called from a scene function they carry the given tag, since waking is put off
// until the function has ended. The optional out pointer hands back the object.
Ref<Recorder> Make(const char* name, const char* tag, Ref<GameObject>* out = nullptr) {
    auto go = GameObject::Create(name);
    if (out) *out = go;
    auto r = go->AddComponent<Recorder>();
    r->tag = tag;
    return r;
}

using Calls = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    engine::testing::World world;
};

TEST_F(Lifecycle, AddComponentRunsAwakeAndOnEnableInsideTheCall) {
    auto go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    EXPECT_EQ(calls, (Calls{"R.Awake", "R.OnEnable"}));
    calls.clear();
    world.Step();
    // Start waits for the first frame and comes ahead of that frame's Update. The second frame no
    // longer has it.
    EXPECT_EQ(calls, (Calls{"R.Start", "R.Update", "R.LateUpdate", "R.OnGUI"}));
    calls.clear();
    world.Step();
    EXPECT_EQ(calls, (Calls{"R.Update", "R.LateUpdate", "R.OnGUI"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivation) {
    auto go = GameObject::Create("A");
    // Deactivated before the component is added, so that AddComponent has no active object to wake
    // it on.
    go->SetActive(false);
    go->AddComponent<Recorder>();
    world.Step();
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    EXPECT_EQ(calls, (Calls{"R.Awake", "R.OnEnable"}));
    calls.clear();
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(calls, (Calls{"R.OnDisable", "R.OnEnable"}));  // Awake once only
}

TEST_F(Lifecycle, DisabledComponentAwakesButNeitherEnablesNorStarts) {
    auto go = GameObject::Create("A");
    go->SetActive(false);
    auto r = go->AddComponent<Recorder>();
    // Possible before Awake only because the object is still inactive. Awake then depends on the
    // object's state alone, while OnEnable and Start also need the script to be enabled.
    r->set_enabled(false);
    go->SetActive(true);
    world.Step();
    EXPECT_EQ(calls, (Calls{"R.Awake"}));
    calls.clear();
    r->set_enabled(true);
    // Enabling calls OnEnable at once, but Start still waits for the next frame.
    EXPECT_EQ(calls, (Calls{"R.OnEnable"}));
    calls.clear();
    world.Step();
    EXPECT_EQ(calls, (Calls{"R.Start", "R.Update", "R.LateUpdate", "R.OnGUI"}));
}

TEST_F(Lifecycle, SceneAwakesEverythingBeforeAnyStart) {
    Scenes::Register("Two", [] {
        Make("A", "A");
        Make("B", "B");
    });
    world.LoadScene("Two");
    // Each object gets Awake and OnEnable together before the next one wakes. In the frame that
    // follows, both Starts come before the first Update.
    EXPECT_EQ(calls, (Calls{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    calls.clear();
    world.Step();
    EXPECT_EQ(calls, (Calls{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "A.OnGUI",
                            "B.OnGUI"}));
}

TEST_F(Lifecycle, SceneFunctionWiresFieldsBeforeAwake) {
    // Static because the member function of a local class can't reach an automatic variable of the
    // test.
    static std::string seen;
    class Reader : public MonoBehaviour {
        BW_OBJECT(Reader, MonoBehaviour)
    public:
        std::string field;
        void Awake() override { seen = field; }
    };
    Scenes::Register("Wired", [] {
        auto r = GameObject::Create("A")->AddComponent<Reader>();
        // Assigned after AddComponent has returned, so Awake can see the value only if it is held
        // back until the scene function is done.
        r->field = "wired";
    });
    world.LoadScene("Wired");
    EXPECT_EQ(seen, "wired");
}

TEST_F(Lifecycle, DeactivatingParentDisablesChildrenAndReactivationEnables) {
    Ref<GameObject> parent, child;
    Make("P", "P", &parent);
    Make("C", "C", &child);
    child->transform()->SetParent(parent->transform());
    world.Step();
    calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(calls, (Calls{"P.OnDisable", "C.OnDisable"}));
    // The child keeps its own active flag and is inactive only through its parent. That is why
    // activating the parent enables it again without a call on the child.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    calls.clear();
    world.Step();
    EXPECT_TRUE(calls.empty());
    parent->SetActive(true);
    EXPECT_EQ(calls, (Calls{"P.OnEnable", "C.OnEnable"}));
}

TEST_F(Lifecycle, ReparentingUnderInactiveParentDisablesAndBackEnables) {
    Ref<GameObject> pool, row;
    pool = GameObject::Create("Pool");
    pool->SetActive(false);
    Make("Row", "Row", &row);
    // Drops the R.Awake and R.OnEnable entries that Make has just caused.
    calls.clear();
    row->transform()->SetParent(pool->transform(), false);
    // The row's own flag was not touched: moving it under an inactive parent is enough to disable
    // it, inside the SetParent call.
    EXPECT_EQ(calls, (Calls{"Row.OnDisable"}));
    calls.clear();
    row->transform()->SetParent(nullptr, false);
    EXPECT_EQ(calls, (Calls{"Row.OnEnable"}));
}

TEST_F(Lifecycle, DestroyRunsOnDisableThenOnDestroyAtEndOfFrame) {
    Ref<GameObject> parent, child;
    Make("P", "P", &parent);
    Make("C", "C", &child);
    child->transform()->SetParent(parent->transform());
    world.Step();
    calls.clear();
    Object::Destroy(parent);
    EXPECT_TRUE(calls.empty());
    world.Step();
    // The doomed objects get one more full frame. After it both scripts are disabled before either
    // is destroyed, parent first in each round.
    EXPECT_EQ(calls, (Calls{"P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate", "P.OnGUI", "C.OnGUI",
                            "P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
    calls.clear();
    world.Step();
    EXPECT_TRUE(calls.empty());
}

TEST_F(Lifecycle, DestroyOfNeverAwokenScriptSkipsOnDestroy) {
    auto go = GameObject::Create("A");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    Object::DestroyImmediate(go);
    // The script never woke, so its destruction calls neither OnDisable nor OnDestroy.
    EXPECT_TRUE(calls.empty());
}

TEST_F(Lifecycle, DestroyingComponentOnlyLeavesTheObject) {
    Ref<GameObject> go;
    auto r = Make("A", "A", &go);
    auto second = go->AddComponent<Recorder>();
    second->tag = "B";
    calls.clear();
    Object::Destroy(r);
    world.Step();
    EXPECT_EQ(calls, (Calls{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "A.OnGUI",
                            "B.OnGUI", "A.OnDisable", "A.OnDestroy"}));
    // The reference turns false once the component is gone, though the variable still exists. The
    // other component on the same object is untouched.
    EXPECT_FALSE(r);
    EXPECT_TRUE(second);
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    class Spawner : public MonoBehaviour {
        BW_OBJECT(Spawner, MonoBehaviour)
    public:
        bool done = false;
        void Update() override {
            if (done) return;
            // Set before the object is created, so the two frames of the test produce a single new
            // object.
            done = true;
            auto r = GameObject::Create("New")->AddComponent<Recorder>();
            r->tag = "N";
        }
    };
    GameObject::Create("S")->AddComponent<Spawner>();
    world.Step();
    // The new script gets no Start, Update, LateUpdate or OnGUI in the frame that created it,
    // although it was added during Update.
    EXPECT_EQ(calls, (Calls{"R.Awake", "R.OnEnable"}));  // inside AddComponent, before the tag is set
    calls.clear();
    world.Step();
    EXPECT_EQ(calls, (Calls{"N.Start", "N.Update", "N.LateUpdate", "N.OnGUI"}));
}

TEST_F(Lifecycle, DestroyImmediateOfSelfInsideAwakeIsSafe) {
    class SelfDestroyer : public MonoBehaviour {
        BW_OBJECT(SelfDestroyer, MonoBehaviour)
    public:
        // The script is destroyed while its own Awake is running, so nothing may use its members
        // after this call. OnEnable has to be skipped.
        void Awake() override { Object::DestroyImmediate(this); }
        void OnEnable() override { calls.push_back("enabled after destroy"); }
    };
    auto go = GameObject::Create("A");
    auto s = go->AddComponent<SelfDestroyer>();
    EXPECT_FALSE(s);
    EXPECT_TRUE(calls.empty());
    world.Step();
    // Passing the component destroys just that component and leaves the object it sat on.
    EXPECT_TRUE(go);
}

TEST_F(Lifecycle, PauseAndQuitReachEveryAwakeScript) {
    Make("A", "A");
    world.Step();
    calls.clear();
    world.Background(30.0f);
    // One trip to the background gives a pause and a resume, and no frame call in between.
    EXPECT_EQ(calls, (Calls{"A.Pause(true)", "A.Pause(false)"}));
    calls.clear();
    world.Quit();
    // The quit callback comes first, then the script is disabled and destroyed as in an ordinary
    // teardown.
    EXPECT_EQ(calls, (Calls{"A.Quit", "A.OnDisable", "A.OnDestroy"}));
}

}  // namespace
