// Transforms: hierarchy order, parenting with and without keeping world values, maths.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Compares each axis on its own, since rotations and scales leave small rounding errors that an
// exact comparison would trip over.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Attaches without keeping world values, so a new node starts with no offset, rotation or scale of
// its own relative to its parent.
Ref<Transform> Node(const char* name, Ref<Transform> parent = nullptr) {
    auto t = GameObject::Create(name)->transform();
    if (parent) t->SetParent(parent, false);
    return t;
}

class TransformTest : public ::testing::Test {
protected:
    // Each test gets a fresh world, made before its body runs, so nodes and log lines of one test
    // do not reach another.
    engine::testing::World world;
};

TEST_F(TransformTest, SiblingOrder) {
    auto root = Node("Root");
    auto a = Node("A", root), b = Node("B", root), c = Node("C", root);
    EXPECT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(c->GetSiblingIndex(), 2);
    // Moving A to the end closes the gap it leaves: A, B, C becomes B, C, A.
    a->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(2), a);
    a->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), a);
    // The order was A, B, C again and is now C, A, B; siblings shift along and are not swapped.
    c->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), c);
    b->SetSiblingIndex(99);  // clamped
    EXPECT_EQ(root->GetChild(2), b);
    EXPECT_THROW(root->GetChild(3), ArgumentOutOfRangeError);
    EXPECT_THROW(root->GetChild(-1), ArgumentOutOfRangeError);
    b->SetParent(root);  // same parent: moves to the end
    EXPECT_EQ(root->GetChild(2), b);
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalValues) {
    auto parent = Node("P");
    parent->set_position({10, 0, 0});
    parent->set_localScale({2, 2, 2});
    parent->set_rotation(Quaternion::Euler(0, 0, 90));
    auto kept = Node("Kept");
    kept->set_position({10, 5, 0});
    // The world offset from the parent is (0, 5, 0). Undoing the 90 degree turn gives (5, 0, 0),
    // and dividing by the scale of 2 gives the local (2.5, 0, 0).
    kept->SetParent(parent, true);
    ExpectNear(kept->position(), {10, 5, 0});
    ExpectNear(kept->lossyScale(), {1, 1, 1});
    ExpectNear(kept->localPosition(), {2.5f, 0, 0});
    ExpectNear(kept->eulerAngles(), {0, 0, 0});

    auto local = Node("Local");
    local->set_localPosition({1, 0, 0});
    // The local values stay, so the world ones change: (1, 0, 0) is scaled to (2, 0, 0), turned to
    // (0, 2, 0) and moved by (10, 0, 0) to (10, 2, 0).
    local->SetParent(parent, false);
    ExpectNear(local->localPosition(), {1, 0, 0});
    ExpectNear(local->position(), {10, 2, 0});
    ExpectNear(local->lossyScale(), {2, 2, 2});

    local->set_parent(nullptr);  // keeps the world position
    ExpectNear(local->position(), {10, 2, 0});
    EXPECT_FALSE(local->parent());
}

TEST_F(TransformTest, PointsRoundTripAndZeroScaleIsTolerated) {
    auto parent = Node("P");
    parent->set_localPosition({1, 2, 3});
    parent->set_localRotation(Quaternion::Euler(0, 30, 0));
    parent->set_localScale({2, 1, 0.5f});
    Vector3 p{3, -1, 4};
    // The inverse must undo offset, rotation and uneven scale in the reverse order, or the point
    // would not come back.
    ExpectNear(parent->InverseTransformPoint(parent->TransformPoint(p)), p);

    auto flat = Node("Flat");
    flat->set_localScale({1, 1, 0});
    auto child = Node("Child", flat);
    // A parent scale of 0 on z cannot be inverted. The local z becomes 0 instead of infinity or
    // NaN, and the asked for world z of 6 is lost.
    child->set_position({4, 5, 6});
    ExpectNear(child->position(), {4, 5, 0});
    ExpectNear(child->localPosition(), {4, 5, 0});
}

TEST_F(TransformTest, RotateWrapsLocalEulerAnglesIntoZeroTo360) {
    auto t = Node("T");
    t->Rotate({0, 0, -30});
    EXPECT_NEAR(t->localEulerAngles().z, 330.0f, 1e-3f);
    // 330 + 40 = 370, which reads back as 10; likewise 725 below loses two full turns and reads as
    // 5.
    t->Rotate(Vector3::forward(), 40.0f);
    EXPECT_NEAR(t->localEulerAngles().z, 10.0f, 1e-3f);
    t->set_localEulerAngles({0, 0, 725});
    EXPECT_NEAR(t->localEulerAngles().z, 5.0f, 1e-3f);

    auto parent = Node("P");
    parent->set_rotation(Quaternion::Euler(0, 0, 90));
    auto child = Node("C", parent);
    // The world turn adds to the parent's 90, giving 100 in world terms. The local angle holds
    // only the child's own 10.
    child->Rotate({0, 0, 10}, Space::World);
    EXPECT_NEAR(child->eulerAngles().z, 100.0f, 1e-3f);
    EXPECT_NEAR(child->localEulerAngles().z, 10.0f, 1e-3f);
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTarget) {
    auto t = Node("T");
    t->set_position({0, 0, -5});
    t->LookAt(Vector3::zero());
    ExpectNear(t->forward(), {0, 0, 1});
    // The target differs from the position only by +5 on x, so forward becomes the x axis.
    t->LookAt(Vector3{5, 0, -5});
    ExpectNear(t->forward(), {1, 0, 0});
}

TEST_F(TransformTest, DetachChildrenKeepsWorldPositionsAndCyclesAreRefused) {
    auto root = Node("Root");
    root->set_position({1, 1, 1});
    auto a = Node("A", root);
    a->set_localPosition({1, 0, 0});
    auto b = Node("B", a);
    // Only direct children are released. A keeps its world position (1, 1, 1) + (1, 0, 0), and B
    // stays under A.
    root->DetachChildren();
    EXPECT_EQ(root->childCount(), 0);
    ExpectNear(a->position(), {2, 1, 1});
    EXPECT_EQ(b->parent(), a);
    // B is a child of A, so this would close a loop. The call logs an error and leaves both
    // parents as they were.
    a->SetParent(b);
    EXPECT_EQ(b->parent(), a);
    EXPECT_FALSE(a->parent());
    EXPECT_TRUE(world.Logged(LogType::Error, "descendant"));
    EXPECT_TRUE(b->IsChildOf(a));
    EXPECT_EQ(b->root(), a);
}

TEST_F(TransformTest, HasChangedIsSetByChangesOfSelfAndParents) {
    auto root = Node("Root");
    auto child = Node("Child", root);
    // Both flags are cleared first, so only the move below can have set them.
    root->set_hasChanged(false);
    child->set_hasChanged(false);
    root->set_localPosition({1, 0, 0});
    EXPECT_TRUE(root->hasChanged());
    EXPECT_TRUE(child->hasChanged());
}

class WideTransform : public Transform {
    BW_OBJECT(WideTransform, Transform)
public:
    int extra = 3;
};

TEST_F(TransformTest, TransformSubclassTakesThePlaceOfThePlainOne) {
    auto parent = Node("P");
    auto go = GameObject::Create("W");
    auto child = Node("C");
    // Gives the plain transform a parent, a child and a position, so the replacement below has all
    // three to take over.
    go->transform()->SetParent(parent, false);
    child->SetParent(go->transform(), false);
    go->transform()->set_localPosition({7, 0, 0});
    Ref<Transform> old = go->transform();
    // A GameObject has exactly one transform, so adding a subclass replaces the old one.
    // References to the old one turn null, while the links of parent and child now lead to the new
    // one.
    auto wide = go->AddComponent<WideTransform>();
    EXPECT_FALSE(old);
    EXPECT_EQ(go->transform(), Ref<Transform>(wide));
    EXPECT_EQ(go->componentCount(), 1);
    EXPECT_EQ(wide->parent(), parent);
    EXPECT_EQ(parent->GetChild(0), Ref<Transform>(wide));
    EXPECT_EQ(child->parent(), Ref<Transform>(wide));
    ExpectNear(wide->localPosition(), {7, 0, 0});
    auto made = GameObject::Create<WideTransform>("Made");
    EXPECT_TRUE(made->GetComponent<WideTransform>());
    // The copy is built with the subclass as well, not with a plain Transform.
    EXPECT_EQ(Object::Instantiate(made)->GetComponent<WideTransform>()->extra, 3);
}

}  // namespace
