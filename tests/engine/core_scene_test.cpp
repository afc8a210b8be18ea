// Scenes, level loads, prefabs and Instantiate copies.
#include "engine/core/scene.h"
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Shared by all Keepers and cleared in SetUp, so the order of entries shows the order of callbacks
// across objects.
std::vector<std::string> events;

class Keeper : public MonoBehaviour {
    BW_OBJECT(Keeper, MonoBehaviour)
public:
    // Counts runs of the "Level" function. SetUp does not reset it, so a test that reads it sets
    // it to 0 first.
    static int loads;
    void Awake() override { events.push_back("Keeper.Awake " + name()); }
    void OnDestroy() override { events.push_back("Keeper.OnDestroy " + name()); }
};
int Keeper::loads = 0;

// Carries one field of each kind that a copy must treat properly: plain values, references into
// the copied tree, a reference out of it, and a list of references.
class Linked : public MonoBehaviour {
    BW_OBJECT(Linked, MonoBehaviour)
public:
    int number = 0;
    std::string label;
    Ref<Linked> partner;        // inside the tree: points at the copy's partner
    Ref<GameObject> outside;    // outside the tree: kept
    Ref<Transform> childT;
    std::vector<Ref<Linked>> list;
    bool awoke = false;
    void Awake() override { awoke = true; }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        // The function is the level: loading "Level" runs it to build the scene, and each run adds
        // one to loads.
        Scenes::Register("Level", [] {
            ++Keeper::loads;
            GameObject::Create("SceneObject")->AddComponent<Keeper>();
        });
    }
    engine::testing::World world;
};

TEST_F(SceneTest, LevelLoadKeepsDontDestroyOnLoadObjectsAndStatics) {
    Keeper::loads = 0;
    // This load takes effect at once and is the first of the two that loads counts.
    world.LoadScene("Level");
    auto kept = GameObject::Create("Kept");
    auto keptChild = GameObject::Create("KeptChild");
    keptChild->transform()->SetParent(kept->transform());
    kept->AddComponent<Keeper>();
    // Keeper is added to the child, yet the mark reaches the root, so Kept, its own Keeper and
    // KeptChild all survive the load.
    Object::DontDestroyOnLoad(keptChild->AddComponent<Keeper>());  // marks the root
    auto scene = GameObject::Find("SceneObject");
    // Drops the Awake lines of the setup, so the comparison below sees only what the second load
    // causes.
    events.clear();

    Scenes::LoadLevel("Level");
    EXPECT_TRUE(scene);  // the caller goes on; the load comes with the next frame
    world.Step();
    EXPECT_FALSE(scene);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(keptChild);
    EXPECT_EQ(Keeper::loads, 2);
    EXPECT_EQ(Scenes::loadedLevelName(), "Level");
    // The old scene object is destroyed before the new one wakes, and the kept Keepers get neither
    // a second Awake nor an OnDestroy.
    EXPECT_EQ(events, (std::vector<std::string>{"Keeper.OnDestroy SceneObject", "Keeper.Awake SceneObject"}));
    // One on Kept, one on KeptChild and one on the new SceneObject.
    EXPECT_EQ(Object::FindObjectsOfType<Keeper>().size(), 3u);
}

TEST_F(SceneTest, LoadLevelAsyncIsAnOperationACoroutineWaitsOn) {
    class Loader : public MonoBehaviour {
        BW_OBJECT(Loader, MonoBehaviour)
    public:
        bool after = false;
        Coroutine Load() {
            co_yield Scenes::LoadLevelAsync("Level");
            after = true;
        }
    };
    auto go = GameObject::Create("Loader");
    // Without this the load would destroy the Loader together with its waiting coroutine, and
    // after would stay false.
    Object::DontDestroyOnLoad(go);
    auto loader = go->AddComponent<Loader>();
    loader->StartCoroutine(loader->Load());
    // The coroutine has already run up to its co_yield, but the load itself waits for the next
    // frame.
    EXPECT_FALSE(GameObject::Find("SceneObject"));
    world.Step();
    EXPECT_TRUE(GameObject::Find("SceneObject"));
    // A single Step both performs the load and resumes the coroutine that waited on it.
    EXPECT_TRUE(loader->after);
}

TEST_F(SceneTest, UnknownLevelIsLoggedAndNothingChanges) {
    auto go = GameObject::Create("Stay");
    Scenes::LoadLevel("Nowhere");
    world.Step();
    EXPECT_TRUE(go);
    EXPECT_TRUE(world.Logged(LogType::Error, "Nowhere"));
}

TEST_F(SceneTest, InstantiateCopiesTheTreeAndPointsInnerRefsAtTheCopies) {
    auto outside = GameObject::Create("Outside");
    auto root = GameObject::Create("Row");
    auto child = GameObject::Create("Label");
    child->transform()->SetParent(root->transform());
    child->transform()->set_localPosition({1, 2, 3});
    child->set_tag("Text");
    child->set_layer(5);
    auto a = root->AddComponent<Linked>();
    auto b = child->AddComponent<Linked>();
    // Disabled before the copy is made, to show that the enabled flag is carried over too.
    b->set_enabled(false);
    a->number = 7;
    a->label = "seven";
    a->partner = b;
    a->outside = outside;
    a->childT = child->transform();
    // The list holds its own owner and the child's component, so the copy must redirect both
    // entries, also the one that points back at itself.
    a->list = {a, b};
    b->partner = a;

    // Instantiating a component copies its whole GameObject tree and returns the matching
    // component of the copy.
    Ref<Linked> ca = Object::Instantiate(a);
    ASSERT_TRUE(ca);
    EXPECT_NE(ca, a);
    EXPECT_EQ(ca->name(), "Row(Clone)");
    EXPECT_EQ(ca->number, 7);
    EXPECT_EQ(ca->label, "seven");
    EXPECT_TRUE(ca->awoke);
    // The copied child is reached through the redirected reference, so the checks on cb also prove
    // where partner points.
    Ref<Linked> cb = ca->partner;
    ASSERT_TRUE(cb);
    EXPECT_NE(cb, b);
    EXPECT_EQ(cb->partner, ca);
    // Only the root of the copy gets the "(Clone)" suffix; objects below it keep their names.
    EXPECT_EQ(cb->name(), "Label");
    EXPECT_FALSE(cb->enabled());
    EXPECT_EQ(cb->tag(), "Text");
    EXPECT_EQ(cb->gameObject()->layer(), 5);
    EXPECT_EQ(cb->transform()->parent(), ca->transform());
    EXPECT_EQ(ca->childT, cb->transform());
    EXPECT_EQ(cb->transform()->localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(ca->outside, outside);
    ASSERT_EQ(ca->list.size(), 2u);
    EXPECT_EQ(ca->list[0], ca);
    EXPECT_EQ(ca->list[1], cb);
    // The original is untouched.
    EXPECT_EQ(a->partner, b);
    // The copy is a tree of its own and was not hung under the original.
    EXPECT_EQ(root->transform()->childCount(), 1);
}

TEST_F(SceneTest, InstantiateWithPositionAndRotationAndOfAnInactiveObject) {
    auto original = GameObject::Create("Marker");
    original->transform()->set_position({5, 5, 5});
    auto copy = Object::Instantiate(original, Vector3{100, 0, 0}, Quaternion::identity());
    EXPECT_EQ(copy->transform()->position(), (Vector3{100, 0, 0}));
    EXPECT_EQ(original->transform()->position(), (Vector3{5, 5, 5}));

    auto hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    // Awake is held back while the GameObject is inactive. The copy inherits that state, so it
    // wakes only when it is activated itself, and the original stays asleep.
    auto l = hidden->AddComponent<Linked>();
    auto hiddenCopy = Object::Instantiate(l);
    EXPECT_FALSE(hiddenCopy->gameObject()->activeSelf());
    EXPECT_FALSE(hiddenCopy->awoke);
    hiddenCopy->gameObject()->SetActive(true);
    EXPECT_TRUE(hiddenCopy->awoke);
    EXPECT_FALSE(l->awoke);
}

TEST_F(SceneTest, PrefabInstantiateRunsItsFunctionAndAwakesAfterWiring) {
    // Static, so the registered lambda can count without capturing a reference to a local of this
    // test.
    static int builds = 0;
    Prefabs::Register("Popups/Confirm", [] {
        ++builds;
        auto go = GameObject::Create("built");
        auto l = go->AddComponent<Linked>();
        l->label = "wired";
        return go;
    });
    auto prefab = Prefabs::Find("Popups/Confirm");
    ASSERT_TRUE(prefab);
    // The prefab is named after the last part of its path, not after the "built" object that its
    // function creates.
    EXPECT_EQ(prefab->name(), "Confirm");
    EXPECT_FALSE(Prefabs::Find("Popups/Other"));
    // From here on only the runs caused by Instantiate are counted: one for each call, two in all.
    builds = 0;
    auto a = Object::Instantiate(prefab);
    auto b = Object::Instantiate(prefab, Vector3{0, 1, 0}, Quaternion::identity());
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(a->name(), "Confirm(Clone)");
    EXPECT_EQ(b->transform()->position(), (Vector3{0, 1, 0}));
    EXPECT_TRUE(a->GetComponent<Linked>()->awoke);
}

TEST_F(SceneTest, PrefabTemplateIsInertAndCopiable) {
    Prefabs::Register("Rows/Song", [] {
        auto go = GameObject::Create("Song");
        go->AddComponent<Linked>()->number = 42;
        return go;
    });
    auto prefab = Prefabs::Find("Rows/Song");
    // Asking for the GameObject builds a template that is never woken and that the Find functions
    // do not see.
    Ref<GameObject> t = prefab->gameObject();
    ASSERT_TRUE(t);
    EXPECT_EQ(t, prefab->gameObject());  // built once
    EXPECT_FALSE(t->GetComponent<Linked>()->awoke);
    EXPECT_FALSE(GameObject::Find("Song"));
    EXPECT_FALSE(Object::FindObjectOfType<Linked>());
    world.LoadScene("Level");
    EXPECT_TRUE(t);  // level loads keep templates
    // A copy of the template's component is an ordinary live object: it wakes, can be found and
    // has the template's values, while the template itself stays hidden from the search below.
    auto copy = Object::Instantiate(t->GetComponent<Linked>());
    EXPECT_EQ(copy->number, 42);
    EXPECT_TRUE(copy->awoke);
    EXPECT_EQ(copy->name(), "Song(Clone)");
    EXPECT_EQ(Object::FindObjectOfType<Linked>(), copy);
}

}  // namespace
