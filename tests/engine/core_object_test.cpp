// Object model: game objects, components, lookups, Ref and destruction.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/runtime/errors.h"
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

using namespace engine;

namespace {

class Base : public MonoBehaviour {
    BW_OBJECT(Base, MonoBehaviour)
public:
    int value = 0;
};

class Derived : public Base {
    BW_OBJECT(Derived, Base)
};

class Other : public MonoBehaviour {
    BW_OBJECT(Other, MonoBehaviour)
};

// Requirements are inherited: the class below needs an Other through this one and a Base of its
// own.
class Needy : public MonoBehaviour {
    BW_OBJECT(Needy, MonoBehaviour)
    BW_REQUIRE_COMPONENT(Other)
};

class NeedierStill : public Needy {
    BW_OBJECT(NeedierStill, Needy)
    BW_REQUIRE_COMPONENT(Base)
};

TEST(CoreObject, CreateNamesAndTransform) {
    engine::testing::World world;
    auto go = GameObject::Create("Player");
    EXPECT_EQ(go->name(), "Player");
    ASSERT_TRUE(go->transform());
    EXPECT_EQ(go->transform()->gameObject(), go);
    // The one component is the Transform that each new game object starts with.
    EXPECT_EQ(go->componentCount(), 1);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(go->tag(), "Untagged");
    auto b = go->AddComponent<Base>();
    EXPECT_EQ(b->name(), "Player");
    // A component has no name of its own: setting it here renames the game object.
    b->set_name("Renamed");
    EXPECT_EQ(go->name(), "Renamed");
    EXPECT_STREQ(b->ClassName(), "Base");
    EXPECT_STREQ(go->ClassName(), "GameObject");
    EXPECT_STREQ(go->transform()->ClassName(), "Transform");
    EXPECT_NE(go->GetInstanceID(), b->GetInstanceID());
}

TEST(CoreObject, GetComponentByExactTypeAndBaseClassInComponentOrder) {
    engine::testing::World world;
    auto go = GameObject::Create("A");
    auto other = go->AddComponent<Other>();
    auto derived = go->AddComponent<Derived>();
    auto base = go->AddComponent<Base>();
    EXPECT_EQ(go->GetComponent<Derived>(), derived);
    EXPECT_EQ(go->GetComponent<Base>(), derived);  // first match in component order
    EXPECT_EQ(go->GetComponent<Other>(), other);
    EXPECT_EQ(go->GetComponents<Base>().size(), 2u);
    // Other, Derived and Base match; the Transform is not a MonoBehaviour and is left out.
    EXPECT_EQ(go->GetComponents<MonoBehaviour>().size(), 3u);
    // Lookup by class name also accepts derived classes, so "Base" finds the Derived that was
    // added first, just as the typed lookup does.
    EXPECT_EQ(go->GetComponent("Base"), Ref<Component>(derived));
    EXPECT_EQ(go->GetComponent("Derived"), Ref<Component>(derived));
    EXPECT_EQ(go->GetComponent("Transform"), Ref<Component>(go->transform()));
    EXPECT_FALSE(go->GetComponent("Nothing"));
    EXPECT_EQ(base->GetComponent<Other>(), other);
}

// Many classes, each a Base or an Other by its number: more run-time types than a class test's
// table holds at first, so that the answers kept for each type must survive its growth.
template <int N>
using ProbeBase = std::conditional_t<N % 2 == 0, Base, Other>;
// Each N makes a separate run-time type, although all of them share one class name. Even numbers
// derive from Base and odd ones from Other.
template <int N>
class Probe : public ProbeBase<N> {
    BW_OBJECT(Probe, ProbeBase<N>)
};

// Must stay above 46, since Probe<46> is looked up below, and even, so that exactly half of the
// probes are a Base.
constexpr int kProbes = 48;

// The fold over the comma operator creates the objects in rising order of N, so objects[n] holds
// Probe<n>; the loops below depend on that.
template <int... N>
std::vector<Ref<GameObject>> ObjectsWithProbes(std::integer_sequence<int, N...>) {
    std::vector<Ref<GameObject>> objects;
    (objects.push_back(GameObject::Create<Probe<N>>("Probe")), ...);
    return objects;
}

TEST(CoreObject, ClassTestsAnswerEachRunTimeTypeApart) {
    engine::testing::World world;
    const std::vector<Ref<GameObject>> objects = ObjectsWithProbes(std::make_integer_sequence<int, kProbes>());
    // Asked twice: the second round reads the answers kept by the first.
    for (int round = 0; round < 2; ++round) {
        for (int n = 0; n < kProbes; ++n) {
            const Ref<GameObject>& go = objects[std::size_t(n)];
            EXPECT_EQ(bool(go->GetComponent<Base>()), n % 2 == 0) << n;
            EXPECT_EQ(bool(go->GetComponent<Other>()), n % 2 == 1) << n;
            EXPECT_TRUE(go->GetComponent<MonoBehaviour>()) << n;
            // Probes 5 and 46 stand for the odd and the even kind. Each lookup must match a single
            // class and not the siblings that share its base.
            EXPECT_EQ(bool(go->GetComponent<Probe<5>>()), n == 5) << n;
            EXPECT_EQ(bool(go->GetComponent<Probe<46>>()), n == 46) << n;
            // Derived is a sibling of the even probes under Base, so sharing a base must not count
            // as a match.
            EXPECT_FALSE(go->GetComponent<Derived>()) << n;
        }
    }
    EXPECT_EQ(Object::FindObjectsOfType<Base>().size(), std::size_t(kProbes / 2));
}

TEST(CoreObject, RequireComponentAddsMissingRequirementsOnce) {
    engine::testing::World world;
    auto go = GameObject::Create("A");
    // Brings in an Other through the inherited requirement and a Base through its own.
    go->AddComponent<NeedierStill>();
    EXPECT_EQ(go->GetComponents<Other>().size(), 1u);
    EXPECT_EQ(go->GetComponents<Base>().size(), 1u);
    // An Other is already present, so this adds Needy alone and the count stays at 1.
    go->AddComponent<Needy>();
    EXPECT_EQ(go->GetComponents<Other>().size(), 1u);
}

TEST(CoreObject, ChildrenAndParentLookupsSkipInactiveUnlessAsked) {
    engine::testing::World world;
    auto root = GameObject::Create("Root");
    auto a = GameObject::Create("A");
    auto b = GameObject::Create("B");
    // Builds the chain Root, A, B, so the lookups from Root have to go down two levels.
    a->transform()->SetParent(root->transform());
    b->transform()->SetParent(a->transform());
    auto inB = b->AddComponent<Other>();
    EXPECT_EQ(root->GetComponentInChildren<Other>(), inB);
    // The search upwards starts at the object itself, so B finds its own Transform first.
    EXPECT_EQ(b->GetComponentInParent<Transform>(), b->transform());
    auto inRoot = root->AddComponent<Base>();
    EXPECT_EQ(b->GetComponentInParent<Base>(), inRoot);
    // Only A is switched off, but B below it becomes inactive in the hierarchy too. Of the three
    // Transforms, Root's is then the only one found without asking for inactive ones.
    a->SetActive(false);
    EXPECT_FALSE(root->GetComponentInChildren<Other>());
    EXPECT_EQ(root->GetComponentInChildren<Other>(true), inB);
    EXPECT_EQ(root->GetComponentsInChildren<Transform>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Transform>(true).size(), 3u);
}

TEST(CoreObject, FindByNameAndPathActiveOnly) {
    engine::testing::World world;
    auto root = GameObject::Create("Root");
    auto child = GameObject::Create("Child");
    child->transform()->SetParent(root->transform());
    EXPECT_EQ(GameObject::Find("Child"), child);
    EXPECT_EQ(GameObject::Find("Root/Child"), child);
    EXPECT_EQ(GameObject::Find("/Root/Child"), child);
    // A leading slash anchors the path at the top of the scene, and Child is not a root object.
    EXPECT_FALSE(GameObject::Find("/Child"));
    EXPECT_FALSE(GameObject::Find("Nobody"));
    // Child is still active by its own flag; its inactive parent is what hides it from the search.
    root->SetActive(false);
    EXPECT_FALSE(GameObject::Find("Child"));
    EXPECT_EQ(root->transform()->Find("Child"), child->transform());  // Transform::Find sees inactive
}

TEST(CoreObject, FindObjectsOfTypeInSceneOrderActiveOnly) {
    engine::testing::World world;
    auto first = GameObject::Create("1")->AddComponent<Base>();
    auto second = GameObject::Create("2")->AddComponent<Derived>();
    auto hidden = GameObject::Create("3");
    hidden->AddComponent<Base>();
    hidden->SetActive(false);
    auto all = Object::FindObjectsOfType<Base>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(all[1], Ref<Base>(second));
    EXPECT_EQ(Object::FindObjectOfType<Derived>(), second);
    EXPECT_FALSE(Object::FindObjectOfType<Other>());
}

TEST(CoreObject, RefStaysLiveUntilEndOfFrameAfterDestroy) {
    engine::testing::World world;
    auto go = GameObject::Create("Doomed");
    auto c = go->AddComponent<Base>();
    // Taken while the object is alive, because going through go after its destruction would throw.
    Ref<Transform> t = go->transform();
    Object::Destroy(go);
    EXPECT_TRUE(go);
    EXPECT_TRUE(c);
    EXPECT_EQ(GameObject::Find("Doomed"), go);
    world.Step();
    EXPECT_TRUE(go == nullptr);
    EXPECT_TRUE(c == nullptr);  // a component of a destroyed game object reads null
    EXPECT_TRUE(t == nullptr);
    EXPECT_FALSE(GameObject::Find("Doomed"));
    // Access through a dead Ref throws before the member is touched, whereas get() gives a null
    // pointer that the caller can test.
    EXPECT_THROW(c->value = 1, NullReferenceError);
    EXPECT_THROW((void)go->name(), NullReferenceError);
    EXPECT_EQ(c.get(), nullptr);
}

TEST(CoreObject, DestroyImmediateOfComponentAndChildTree) {
    engine::testing::World world;
    auto root = GameObject::Create("Root");
    auto child = GameObject::Create("Child");
    child->transform()->SetParent(root->transform());
    auto c = root->AddComponent<Base>();
    Object::DestroyImmediate(c);
    EXPECT_FALSE(c);
    EXPECT_FALSE(root->GetComponent<Base>());
    EXPECT_TRUE(root);
    // Destroying the root takes its children along, and without a step the Refs read null as soon
    // as the call returns.
    Object::DestroyImmediate(root);
    EXPECT_FALSE(root);
    EXPECT_FALSE(child);
}

TEST(CoreObject, DestroyOfTransformIsRefused) {
    engine::testing::World world;
    auto go = GameObject::Create("A");
    // A game object cannot be without its Transform, so the request is logged as an error and
    // changes nothing.
    Object::Destroy(go->transform());
    world.Step();
    EXPECT_TRUE(go->transform());
    EXPECT_TRUE(world.Logged(LogType::Error, "Transform"));
}

TEST(CoreObject, DelayedDestroyWaitsScaledTime) {
    engine::testing::World world;
    auto go = GameObject::Create("A");
    Object::Destroy(go, 0.5f);
    // Four steps make 0.4 seconds, short of the delay, and two more make 0.6, past it. Neither
    // check falls on 0.5 itself, where rounding of the summed steps could decide the result.
    world.Steps(4, 0.1f);
    EXPECT_TRUE(go);
    world.Steps(2, 0.1f);
    EXPECT_FALSE(go);
}

TEST(CoreObject, RefEqualityAndReuseOfSlots) {
    engine::testing::World world;
    auto a = GameObject::Create("A");
    Ref<GameObject> copy = a;
    EXPECT_EQ(copy, a);
    Object::DestroyImmediate(a);
    auto b = GameObject::Create("B");  // may reuse the slot of A
    // The old Ref must stay null even if B now occupies A's slot, so a slot's position alone
    // cannot decide whether a Ref is live.
    EXPECT_FALSE(copy);
    EXPECT_NE(copy, b);
    Ref<GameObject> never;
    // A Ref that was never set and one whose object is gone compare equal, as both read null.
    EXPECT_EQ(never, copy);  // both null
    EXPECT_TRUE(never == nullptr);
    EXPECT_TRUE(nullptr == never);

    auto derived = b->AddComponent<Derived>();
    // Converting to a base class is implicit and keeps the identity, so the comparisons hold in
    // either order and against a raw pointer.
    Ref<Base> asBase = derived;
    EXPECT_TRUE(asBase == derived);
    EXPECT_TRUE(derived == asBase);
    EXPECT_FALSE(asBase != derived);
    EXPECT_TRUE(asBase == derived.get());
    EXPECT_EQ(asBase.As<Derived>(), derived);
    // Converting to a class the object does not have gives a null Ref and does not throw.
    EXPECT_FALSE(asBase.As<Other>());
}

}  // namespace
