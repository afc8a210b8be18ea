/*
 * Checks a lazily created singleton, two scene-tree helpers, an anchor component and a debug label
 * inside a simulated engine world. A test loads registered scenes, destroys objects or steps a
 * frame, then reads back handles, live objects and the log, since the code under test reports
 * misuse by logging or throwing. The singleton cases share state per type, so their fixture resets
 * it around each test.
 */
#include "foundation/persistent_singleton.h"
#include "foundation/scene_util.h"
#include "foundation/debug_label.h"
#include "foundation/screen_anchor.h"

#include "engine/gui/gui.h"

#include "engine/core/application.h"

#include "engine/core/scene.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::LogType;
using engine::Object;
using engine::Ref;

class Receiver : public PersistentSingleton<Receiver> {
    BW_OBJECT(Receiver, PersistentSingleton<Receiver>)
public:
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The singleton is reached through the type, not the fixture, so what one test leaves
        // behind (a destroyed instance, an application that quit) would change the next test's
        // result without a reset on both sides.
        PersistentSingleton<Receiver>::ResetForTesting();
        engine::Scenes::Register("SingletonTest.Empty", [] {});
        engine::Scenes::Register("SingletonTest.Two", [] {
            GameObject::Create<Receiver>("First");
            GameObject::Create<Receiver>("Second");
        });
        engine::Scenes::Register("SingletonTest.One", [] { GameObject::Create<Receiver>("InScene"); });
    }
    void TearDown() override { PersistentSingleton<Receiver>::ResetForTesting(); }

    // Asks the engine rather than the singleton, so an extra receiver is counted even if
    // get_Instance would not return it.
    static int Live() { return static_cast<int>(Object::FindObjectsOfType<Receiver>().size()); }

    // GoogleTest builds a new fixture per test, so this member exists before SetUp and until after
    // TearDown, and both resets run while the world is alive.
    engine::testing::World world;
};

TEST_F(SingletonTest, FirstUseCreatesOneNamedObjectKeptAcrossLoads) {
    Ref<Receiver> first = Receiver::get_Instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->gameObject()->name(), "~Receiver");
    // No frame has been stepped yet, so Awake has to run during get_Instance itself.
    EXPECT_EQ(first->awakeCount, 1);
    EXPECT_EQ(GameObject::Find("~Receiver"), first->gameObject());

    world.LoadScene("SingletonTest.Empty");
    world.Step();
    ASSERT_TRUE(first);  // kept across the load
    EXPECT_EQ(Receiver::get_Instance(), first);
    EXPECT_EQ(Live(), 1);
    EXPECT_FALSE(world.Logged(LogType::Warning));
    EXPECT_FALSE(world.Logged(LogType::Error));
}

TEST_F(SingletonTest, TwoInTheSceneGiveTheFirstAndAnError) {
    world.LoadScene("SingletonTest.Two");
    Ref<Receiver> found = Receiver::get_Instance();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->gameObject()->name(), "First");
    EXPECT_TRUE(world.Logged(LogType::Error, "Receiver"));
    EXPECT_EQ(Live(), 2);  // nothing created
    EXPECT_FALSE(GameObject::Find("~Receiver"));
}

TEST_F(SingletonTest, AfterTheHeldInstanceIsDestroyedItWarnsAndCreatesNothing) {
    Ref<Receiver> held = Receiver::get_Instance();
    Object::Destroy(held->gameObject());
    world.Step();
    ASSERT_FALSE(held);

    // Drops whatever was logged above, so that the count below covers just the two calls in the
    // loop: one warning per call.
    world.ClearLog();
    for (int i = 0; i < 2; ++i) {
        Ref<Receiver> again = Receiver::get_Instance();
        EXPECT_FALSE(again);  // a handle that reads null, never a dangling one
        EXPECT_THROW(again->awakeCount, engine::NullReferenceError);
    }
    EXPECT_EQ(world.CountLogs(LogType::Warning), 2);
    EXPECT_EQ(Live(), 0);
}

TEST_F(SingletonTest, ACopyFoundInASceneGoesWithItsScene) {
    world.LoadScene("SingletonTest.One");
    Ref<Receiver> found = Receiver::get_Instance();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->gameObject()->name(), "InScene");

    // The found copy is not kept: the next level destroys it, and the next use makes a new one.
    world.LoadScene("SingletonTest.Empty");
    world.Step();
    EXPECT_FALSE(found);
    Ref<Receiver> created = Receiver::get_Instance();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->gameObject()->name(), "~Receiver");
    // The absent warning separates this case from a destroyed ~Receiver: losing a scene's copy
    // leaves the singleton free to create, losing the created one does not.
    EXPECT_FALSE(world.Logged(LogType::Warning));
}

// Destroying a receiver other than the held one must not put the singleton into the state where it
// warns and returns null.
TEST_F(SingletonTest, ADestroyedDuplicateStopsNothing) {
    Ref<Receiver> held = Receiver::get_Instance();
    Ref<GameObject> duplicate = GameObject::Create<Receiver>("Duplicate");
    Object::Destroy(duplicate);
    world.Step();
    EXPECT_EQ(Receiver::get_Instance(), held);
    EXPECT_FALSE(world.Logged(LogType::Warning));
}

TEST_F(SingletonTest, NothingIsCreatedOnceTheApplicationQuits) {
    world.Quit();
    EXPECT_FALSE(Receiver::get_Instance());
    EXPECT_TRUE(world.Logged(LogType::Warning, "Receiver"));
    EXPECT_EQ(Live(), 0);
}

// The order of calls decides the order of siblings, which the search test relies on: A must come
// before the outer X.
Ref<engine::Transform> Child(const Ref<engine::Transform>& parent, const char* name) {
    Ref<GameObject> go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    return go->transform();
}

// Root holds A and X, and A holds another X and a Root. Pre-order visits A, A's X, A's Root, then
// the outer X, so the deeper X is met first; a breadth-first search would return the outer one.
TEST(SceneUtilTest, FindDescendantSearchesDepthFirstBelowTheRoot) {
    engine::testing::World world;
    Ref<engine::Transform> root = GameObject::Create("Root")->transform();
    Ref<engine::Transform> a = Child(root, "A");
    Ref<engine::Transform> grandchild = Child(a, "X");
    Child(root, "X");
    Child(a, "Root");

    EXPECT_EQ(SceneUtil::FindDescendant(root, "X"), grandchild);  // first in pre-order wins
    EXPECT_EQ(SceneUtil::FindDescendant(root, "A"), a);
    EXPECT_EQ(SceneUtil::FindDescendant(root, "Root")->parent(), a);  // root itself never matches
    EXPECT_FALSE(SceneUtil::FindDescendant(a, "A"));
    EXPECT_FALSE(SceneUtil::FindDescendant(root, "Nobody"));
    EXPECT_THROW(SceneUtil::FindDescendant(nullptr, "X"), engine::NullReferenceError);
}

TEST(SceneUtilTest, SetParentKeepScaleKeepsTheScaleRelativeToTheRoot) {
    engine::testing::World world;
    Ref<engine::Transform> child = GameObject::Create("Child")->transform();
    child->set_localScale({5, 5, 5});

    // Under a root of scale 1 the world scale stays.
    Ref<engine::Transform> plainRoot = GameObject::Create("Plain")->transform();
    Ref<engine::Transform> plainParent = Child(plainRoot, "Parent");
    plainParent->set_localScale({4, 2, 1});
    // The parent's scale is divided out per axis: local scales of 5/4, 5/2 and 5/1 bring the world
    // scale back to 5 on each axis.
    SceneUtil::SetParentKeepScale(child, plainParent);
    EXPECT_EQ(child->parent(), plainParent);
    EXPECT_NEAR(child->lossyScale().x, 5.0f, 1e-5f);
    EXPECT_NEAR(child->lossyScale().y, 5.0f, 1e-5f);
    EXPECT_NEAR(child->lossyScale().z, 5.0f, 1e-5f);

    // Under a scaled root the old world scale is kept relative to that root.
    Ref<engine::Transform> scaledRoot = GameObject::Create("Scaled")->transform();
    scaledRoot->set_localScale({2, 2, 2});
    Ref<engine::Transform> parent = Child(scaledRoot, "Parent");
    parent->set_localScale({3, 3, 3});
    // The child arrives with world scale 5. The parent is 3 relative to its root, so the local
    // scale becomes 5/3, and the root's 2 then multiplies in: 5/3 * 3 * 2 = 10.
    SceneUtil::SetParentKeepScale(child, parent);
    EXPECT_NEAR(child->localScale().x, 5.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(child->lossyScale().x, 10.0f, 1e-4f);

    EXPECT_THROW(SceneUtil::SetParentKeepScale(child, nullptr), engine::NullReferenceError);
}

TEST(ScreenAnchorTest, KeepsWhatItSawWhenItWoke) {
    engine::testing::World world;
    engine::Screen::SetResolution(640, 1136);
    engine::Scenes::Register("ScreenAnchorTest", [] {
        Ref<engine::Camera> camera = GameObject::Create("Camera")->AddComponent<engine::Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(5.0f);
        camera->transform()->set_position({0.0f, 0.0f, -10.0f});
        Ref<engine::Transform> target = GameObject::Create("Target")->transform();
        target->set_position({0.0f, 0.0f, 0.0f});
        // The fields are set after AddComponent, yet the anchor has them when it wakes: during a
        // scene load, waking waits until this function has built the scene.
        Ref<ScreenAnchor> anchor = GameObject::Create("Anchor")->AddComponent<ScreenAnchor>();
        anchor->anchorCamera = camera;
        anchor->target = target;
    });
    world.LoadScene("ScreenAnchorTest");
    Ref<ScreenAnchor> anchor = ScreenAnchor::instance;
    ASSERT_TRUE(anchor);

    // The target at the centre of the view, 10 units in front of the camera.
    EXPECT_NEAR(anchor->get_ScreenPosition().x, 320.0f, 1e-3f);
    EXPECT_NEAR(anchor->get_ScreenPosition().y, 568.0f, 1e-3f);
    EXPECT_NEAR(anchor->get_ScreenPosition().z, 10.0f, 1e-4f);
    // The lower left corner of the screen, on the camera's plane.
    EXPECT_NEAR(anchor->get_WorldOrigin().y, -5.0f, 1e-4f);
    // Half the view is 5 units high, and the width follows the aspect ratio: 5 * 640 / 1136 is
    // about 2.817.
    EXPECT_NEAR(anchor->get_WorldOrigin().x, -5.0f * 640.0f / 1136.0f, 1e-4f);

    // Later moves change nothing.
    engine::Vector3 before = anchor->get_ScreenPosition();
    GameObject::Find("Target")->transform()->set_position({3.0f, 1.0f, 0.0f});
    GameObject::Find("Camera")->transform()->set_position({1.0f, 1.0f, -10.0f});
    world.Step();
    // Compared exactly, because the stored values must come back untouched, not computed again to
    // nearly the same result.
    EXPECT_EQ(anchor->get_ScreenPosition().x, before.x);
    EXPECT_EQ(anchor->get_ScreenPosition().y, before.y);

    // Without a camera the wake-up fails with a null reference, which the engine logs.
    world.ClearLog();
    // Outside a scene load the component wakes inside AddComponent, before a camera could be
    // assigned.
    GameObject::Create("Broken")->AddComponent<ScreenAnchor>();
    EXPECT_TRUE(world.Logged(LogType::Error, "NullReferenceError"));
}

TEST(DebugLabelTest, DrawsOneFieldNearTheTopOfTheScreen) {
    engine::testing::World world;
    engine::Screen::SetResolution(640, 1136);
    Ref<DebugLabel> label = GameObject::Create("Debug")->AddComponent<DebugLabel>();
    label->skin = std::make_shared<engine::GUISkin>();
    world.Step();
    const engine::GUIDrawCommand* field = engine::GUIDrawList::FindField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text, DebugLabel::Text);
    EXPECT_EQ(field->rect.x, 220.0f);  // 640 / 2 - 100
    EXPECT_EQ(field->rect.y, 50.0f);
    EXPECT_EQ(field->rect.width, 200.0f);
    EXPECT_EQ(field->rect.height, 30.0f);

    // Without a skin the pass fails with a null reference, which the engine logs.
    label->skin = nullptr;
    world.Step();
    EXPECT_TRUE(world.Logged(LogType::Error, "NullReferenceError"));
    // The draw list is reached statically, not through this world, so its commands are removed
    // before other tests run.
    engine::GUIDrawList::Reset();
}

}  // namespace
