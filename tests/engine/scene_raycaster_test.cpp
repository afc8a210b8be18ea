
/*
 * Checks that the event system finds the objects under a pointer through raycasters on the camera,
 * for 2D and for 3D colliders. The fixture sets up a camera and an EventSystem but no raycaster; a
 * test adds the kind it needs, places objects and asks At for the hits under a pixel. Results
 * arrive in order, topmost sprite or nearest collider first.
 */
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/physics.h"
#include "engine/scene/physics_2d.h"
#include "engine/scene/physics_raycaster.h"
#include "engine/scene/renderer.h"
#include "engine/testing/world.h"
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class RaycasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetResolution(640, 1136);
        camGo = GameObject::Create("Main Camera");
        camGo->transform()->set_position({0, 0, -10});
        cam = camGo->AddComponent<Camera>();
        cam->set_orthographic(true);
        cam->set_orthographicSize(5);
        eventSystem = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    // The 2 x 2 collider reaches one unit to each side of the object's position.
    Ref<GameObject> Sprite(const char* name, Vector3 at, int order) {
        auto go = GameObject::Create(name);
        go->transform()->set_position(at);
        go->AddComponent<SpriteRenderer>()->set_sortingOrder(order);
        go->AddComponent<BoxCollider2D>()->set_size({2, 2});
        return go;
    }
    // Runs one query with its own pointer data, so consecutive calls share no results.
    std::vector<RaycastResult> At(Vector2 screen) {
        PointerEventData data(eventSystem.get());
        data.set_position(screen);
        std::vector<RaycastResult> results;
        eventSystem->RaycastAll(data, results);
        return results;
    }
    engine::testing::World world;
    Ref<GameObject> camGo;
    Ref<Camera> cam;
    Ref<EventSystem> eventSystem;
};

TEST_F(RaycasterTest, SpritesUnderThePointerComeTopmostFirst) {
    auto raycaster = camGo->AddComponent<Physics2DRaycaster>();
    auto low = Sprite("low", {0, 0, 0}, 1);
    // Covers x from -0.5 to 1.5 and so overlaps low at the centre pixel. Both lie at the same
    // depth; the sorting order, 5 against 1, decides.
    auto high = Sprite("high", {0.5f, 0, 0}, 5);
    auto results = At({320, 568});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].gameObject, high);
    EXPECT_EQ(results[1].gameObject, low);
    EXPECT_EQ(results[0].module, Ref<BaseRaycaster>(raycaster.get()));
    EXPECT_NEAR(results[0].worldPosition.x, 0.0f, 1e-4f);

    // Off every collider, or through a disabled one: nothing.
    EXPECT_TRUE(At({20, 20}).empty());
    high->GetComponent<BoxCollider2D>()->set_enabled(false);
    ASSERT_EQ(At({320, 568}).size(), 1u);
    // Layers outside the event mask are not searched.
    low->set_layer(8);
    // All layers except 8, which low has just been moved to; high stays out through its disabled
    // collider.
    raycaster->set_eventMask(~(1 << 8));
    EXPECT_TRUE(At({320, 568}).empty());
}

TEST_F(RaycasterTest, PhysicsRaycasterFindsThreeDCollidersNearestFirst) {
    camGo->AddComponent<PhysicsRaycaster>();
    auto nearGo = GameObject::Create("near");
    // Stays at the origin, 10 units from the camera, in front of the box at z = 5.
    nearGo->AddComponent<SphereCollider>();
    auto farGo = GameObject::Create("far");
    farGo->transform()->set_position({0, 0, 5});
    farGo->AddComponent<BoxCollider>();
    auto results = At({320, 568});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].gameObject, nearGo);
    EXPECT_EQ(results[1].gameObject, farGo);
    EXPECT_LT(results[0].distance, results[1].distance);
}

}  // namespace

