// The object pool: inactive copies come back, destroyed ones are dropped, prefabs that share a
// name keep apart, held copies stay out, and the operations by name.
#include "ui/game_object_pool.h"

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

namespace {

// Exercises GameObjectPool through its static calls, using an inactive object as the prefab the
// copies are made from. A copy is given back simply by deactivating it, and a later Spawn of the
// same prefab turns it on again at the new place. Destroy takes effect only when the world is
// stepped, so tests that check for destroyed copies step first. Groups live behind static calls
// and could carry over between tests, so TearDown removes them by name.
class PoolTest : public ::testing::Test {
protected:
    void TearDown() override {
        // RemovePool returns false for a name that has no group, so a test need not use all three.
        // A test that spawns from a prefab with a new name has to add that name here.
        for (const char* name : {"Spark", "Twin", "Marker"}) GameObjectPool::RemovePool(name);
    }
    // A prefab stand-in: an inactive object the copies are made from.
    Ref<GameObject> MakePrefab(const char* name) {
        Ref<GameObject> prefab = GameObject::Create(name);
        prefab->SetActive(false);
        return prefab;
    }

    engine::testing::World world;
};

TEST_F(PoolTest, InactiveCopiesAreReusedAtTheNewPlace) {
    Ref<GameObject> prefab = MakePrefab("Spark");
    // The prefab is inactive, yet its copy comes out active: Spawn switches it on.
    Ref<GameObject> first = GameObjectPool::Spawn(prefab, Vector3{1, 2, 3}, Quaternion::identity());
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->transform()->position(), (Vector3{1, 2, 3}));
    EXPECT_NE(first->name(), prefab->name());  // copies are never keys

    // The first copy is still active, which means in use, so a second one has to be made.
    Ref<GameObject> second = GameObjectPool::Spawn(prefab, Vector3{}, Quaternion::identity());
    EXPECT_FALSE(second == first);

    first->SetActive(false);
    Quaternion turned = Quaternion::Euler(0, 0, 90);
    Ref<GameObject> again = GameObjectPool::Spawn(prefab, Vector3{4, 5, 6}, turned);
    EXPECT_TRUE(again == first);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform()->position(), (Vector3{4, 5, 6}));
    EXPECT_NEAR(again->transform()->eulerAngles().z, 90.0f, 1e-3f);
    // Three spawns but two copies, because the third call took the first copy again.
    EXPECT_EQ(GameObjectPool::Pooled("Spark").size(), 2u);
}

TEST_F(PoolTest, DestroyedCopiesAreDroppedAndTheNextOneIsStillExamined) {
    Ref<GameObject> prefab = MakePrefab("Spark");
    Ref<GameObject> a = GameObjectPool::Spawn(prefab, Vector3{}, Quaternion::identity());
    Ref<GameObject> b = GameObjectPool::Spawn(prefab, Vector3{}, Quaternion::identity());
    // The copy made first is gone while the one after it is free. Dropping the dead entry must not
    // make the search step over the next one, or a new copy would be made instead of reusing b.
    engine::Object::DestroyImmediate(a);
    b->SetActive(false);
    EXPECT_TRUE(GameObjectPool::Spawn(prefab, Vector3{}, Quaternion::identity()) == b);
    EXPECT_EQ(GameObjectPool::Pooled("Spark").size(), 1u);

    // One marked for destruction at the end of the frame is not handed out either.
    b->SetActive(false);
    engine::Object::Destroy(b);
    EXPECT_FALSE(GameObjectPool::Spawn(prefab, Vector3{}, Quaternion::identity()) == b);
}

TEST_F(PoolTest, TwoPrefabsOfOneNameNeverStandInForEachOther) {
    Ref<GameObject> one = MakePrefab("Twin");
    Ref<GameObject> other = MakePrefab("Twin");
    Ref<GameObject> copyOfOne = GameObjectPool::Spawn(one, Vector3{}, Quaternion::identity());
    copyOfOne->SetActive(false);
    // The free copy of the first prefab has the right name but the wrong source. Groups therefore
    // have to be told apart by the prefab object, with the name used only for the calls by name.
    Ref<GameObject> copyOfOther = GameObjectPool::Spawn(other, Vector3{}, Quaternion::identity());
    EXPECT_FALSE(copyOfOther == copyOfOne);
    EXPECT_TRUE(GameObjectPool::Spawn(one, Vector3{}, Quaternion::identity()) == copyOfOne);

    // The operations by name reach both groups.
    EXPECT_EQ(GameObjectPool::Pooled("Twin").size(), 2u);
    EXPECT_TRUE(GameObjectPool::ClearPool("Twin"));
    EXPECT_TRUE(GameObjectPool::Pooled("Twin").empty());
}

TEST_F(PoolTest, HeldCopiesAreInUseUntilReleased) {
    Ref<GameObject> prefab = MakePrefab("Spark");
    Ref<GameObject> queued = GameObjectPool::Spawn(prefab, Vector3{}, Quaternion::identity());
    queued->SetActive(false);
    // An inactive copy normally counts as free. Holding it covers a popup or effect that waits its
    // turn while switched off.
    GameObjectPool::Hold(queued);
    Ref<GameObject> other = GameObjectPool::Spawn(prefab, Vector3{}, Quaternion::identity());
    EXPECT_FALSE(other == queued);

    other->SetActive(false);
    // Both copies are inactive here, so the flag that keeps active ones spares neither. Only the
    // hold saves the queued copy.
    EXPECT_TRUE(GameObjectPool::DestroyPooled("Spark", true));
    EXPECT_TRUE(queued.alive() && GameObjectPool::IsHeld(queued));
    world.Step();
    EXPECT_FALSE(other.alive());
    EXPECT_TRUE(queued.alive());

    GameObjectPool::Release(queued);
    EXPECT_TRUE(GameObjectPool::Spawn(prefab, Vector3{}, Quaternion::identity()) == queued);
}

TEST_F(PoolTest, DestroyPooledKeepsActiveCopiesOnlyWhenAsked) {
    Ref<GameObject> prefab = MakePrefab("Marker");
    // Making a prefab creates no group; the first Spawn does. Until then the calls by name have
    // nothing to act on and return false.
    EXPECT_FALSE(GameObjectPool::DestroyPooled("Marker", false));
    EXPECT_FALSE(GameObjectPool::ClearPool("Marker"));
    EXPECT_FALSE(GameObjectPool::RemovePool("Marker"));

    Ref<GameObject> active = GameObjectPool::Spawn(prefab, Vector3{}, Quaternion::identity());
    Ref<GameObject> idle = GameObjectPool::Spawn(prefab, Vector3{}, Quaternion::identity());
    idle->SetActive(false);
    EXPECT_TRUE(GameObjectPool::DestroyPooled("Marker", true));
    world.Step();
    EXPECT_TRUE(active.alive());
    EXPECT_FALSE(idle.alive());

    EXPECT_TRUE(GameObjectPool::DestroyPooled("Marker", false));
    world.Step();
    EXPECT_FALSE(active.alive());
    // The emptied group is still there until removed.
    EXPECT_TRUE(GameObjectPool::HasPool("Marker"));
    EXPECT_TRUE(GameObjectPool::RemovePool("Marker"));
    EXPECT_FALSE(GameObjectPool::HasPool("Marker"));
}

TEST_F(PoolTest, RegisteredPrefabsAndNullPrefabs) {
    engine::Prefabs::Register("Effects/Spark", [] { return GameObject::Create("Spark"); });
    auto prefab = engine::Prefabs::Find("Effects/Spark");
    Ref<GameObject> a = GameObjectPool::Spawn(prefab, Vector3{}, Quaternion::identity());
    a->SetActive(false);
    EXPECT_TRUE(GameObjectPool::Spawn(prefab, Vector3{}, Quaternion::identity()) == a);
    // The copy's name differs from the prefab's, while the group goes by the prefab's name. That
    // is why TearDown removes "Spark" and not the copy's name.
    EXPECT_EQ(a->name(), "Spark(Clone)");

    EXPECT_THROW(GameObjectPool::Spawn(Ref<GameObject>(), Vector3{}, Quaternion::identity()),
                 engine::NullReferenceError);
}

}  // namespace
