/*
 * Checks point queries and ray casts against 2D and 3D colliders. Place puts one collider on a new
 * object with a given transform; the tests then query world points or rays and compare which
 * collider is found, how far away and with what normal. One test runs the whole path of a touch,
 * from screen pixel through the main camera to the collider beneath. Expected values come from
 * shape size times object scale, so both have to be read together.
 */
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/camera.h"
#include "engine/scene/physics.h"
#include "engine/scene/physics_2d.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// Returns the collider rather than the object, which stays reachable through gameObject(). The
// angle is in degrees about z.
template <class T>
Ref<T> Place(const char* name, Vector3 position, Vector3 scale = Vector3::one(), float angleZ = 0) {
    auto go = GameObject::Create(name);
    go->transform()->set_position(position);
    go->transform()->set_localScale(scale);
    go->transform()->set_rotation(Quaternion::Euler(0, 0, angleZ));
    return go->AddComponent<T>();
}

// An empty string stands for no hit, so hits and misses fit in one table of cases.
std::string NameAt(Vector2 p) {
    auto c = Physics2D::OverlapPoint(p);
    return c ? c->gameObject()->name() : "";
}

class PhysicsTest : public ::testing::Test {
protected:
    engine::testing::World world;
};

TEST_F(PhysicsTest, OverlapPointFollowsEachShapeAndItsTransform) {
    auto box = Place<BoxCollider2D>("box", {4, 0, 0}, {2, 1, 1});
    box->set_size({2, 1});  // 4 x 1 in the world
    auto circle = Place<CircleCollider2D>("circle", {-4, 0, 0}, {2, 0.5f, 1});
    circle->set_offset({0, 1});  // centred at (-4, 0.5): offsets scale with the object
    auto poly = Place<PolygonCollider2D>("poly", {0, 5, 0});
    // The slanted edge is x + y = 2 from the object's position. (0.5, 5.5) is local (0.5, 0.5) and
    // inside; (1.5, 6.5) is local (1.5, 1.5) and outside.
    poly->set_points({{0, 0}, {2, 0}, {0, 2}});
    Place<BoxCollider2D>("diamond", {0, -5, 0}, Vector3::one(), 45);

    struct Case {
        Vector2 point;
        const char* expected;
    } cases[] = {
        {{4, 0}, "box"},         {{5.9f, 0.4f}, "box"},   {{6.1f, 0}, ""},       {{4, 0.6f}, ""},
        {{-4, 0.5f}, "circle"},  {{-3.1f, 0.5f}, "circle"}, {{-2.9f, 0.5f}, ""},  // radius 0.5 times the larger scale 2
        {{-4, 2.6f}, ""},        {{0.5f, 5.5f}, "poly"},  {{1.5f, 6.5f}, ""},    {{-0.1f, 5.1f}, ""},
        {{0, -5.7f}, "diamond"},  // a rotated unit box reaches 0.707 along the axes
        {{0.6f, -4.4f}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameAt(c.point), c.expected) << c.point.x << ", " << c.point.y;

    Bounds b = box->bounds();
    // The box is 4 wide around x = 4, hence 2 to 6, and flat in z.
    EXPECT_EQ(b.min(), Vector3(2, -0.5f, 0));
    EXPECT_EQ(b.max(), Vector3(6, 0.5f, 0));
}

TEST_F(PhysicsTest, OverlapPointSkipsDisabledInactiveAndMaskedCollidersAndPrefersTheNearest) {
    auto back = Place<BoxCollider2D>("back", {0, 0, 5});
    // The lower z wins when colliders overlap.
    auto front = Place<BoxCollider2D>("front", {0, 0, -1});
    EXPECT_EQ(NameAt({0, 0}), "front");
    front->set_enabled(false);
    EXPECT_EQ(NameAt({0, 0}), "back");
    front->set_enabled(true);
    front->gameObject()->SetActive(false);
    EXPECT_EQ(NameAt({0, 0}), "back");
    front->gameObject()->SetActive(true);
    front->gameObject()->set_layer(2);  // ignores rays by default
    EXPECT_EQ(NameAt({0, 0}), "back");
    // The default mask leaves layer 2 out; AllLayers brings it back, and the nearer collider wins
    // again.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, Physics2D::AllLayers), front);
    // Depth limits.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, Physics2D::AllLayers, 0.0f), back);
    // The last argument is the least z searched: 0 leaves out front at -1, and 6 also leaves out
    // back at 5.
    EXPECT_FALSE(Physics2D::OverlapPoint({0, 0}, Physics2D::AllLayers, 6.0f));
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}, Physics2D::AllLayers).size(), 2u);
    // A trigger counts as well.
    back->set_isTrigger(true);
    Object::Destroy(front->gameObject());
    world.Step();
    EXPECT_EQ(NameAt({0, 0}), "back");
}

TEST_F(PhysicsTest, ATouchOnTheScreenFindsTheSpriteUnderIt) {
    Screen::SetResolution(640, 1136);
    auto camGo = GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camGo->transform()->set_position({0, 0, -10});
    auto cam = camGo->AddComponent<Camera>();
    cam->set_orthographic(true);
    cam->set_orthographicSize(5);
    auto target = Place<CircleCollider2D>("target", {0, 2.5f, 0});

    // Pixel 852 is 284 above the centre, half of the half-height of 5, so y = 2.5. Depth 10 from a
    // camera at z = -10 gives the plane z = 0.
    Vector3 world = Camera::main()->ScreenToWorldPoint({320, 852, 10});
    EXPECT_EQ(Physics2D::OverlapPoint(world), target);
    // Pixel 100 maps to about y = -4.1, far from the circle.
    EXPECT_FALSE(Physics2D::OverlapPoint(Camera::main()->ScreenToWorldPoint({320, 100, 10})));

    RaycastHit2D hit = Physics2D::GetRayIntersection(cam->ScreenPointToRay({320, 852, 0}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, target);
    // The ray starts on the near plane, not at the camera, so its way to z = 0 is shorter by that
    // much.
    EXPECT_NEAR(hit.distance, 10.0f - cam->nearClipPlane(), 1e-4f);
    EXPECT_FALSE(Physics2D::GetRayIntersection(cam->ScreenPointToRay({320, 100, 0})));
}

TEST_F(PhysicsTest, RaycastHitsTheNearestEnabledColliderFromOutside) {
    auto sphere = Place<SphereCollider>("sphere", {0, 0, 5}, {2, 2, 2});  // radius 1
    auto box = Place<BoxCollider>("box", {0, 0, 10});
    // The box now spans z 9 to 11 and x -2 to 2, which gives the distance 9 below and the miss at
    // x = 2.5.
    box->set_size({4, 4, 2});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
    EXPECT_EQ(hit.transform(), sphere->transform());

    sphere->set_enabled(false);
    ASSERT_TRUE(Physics::Raycast(Ray({1.5f, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-5f);
    EXPECT_EQ(hit.point, Vector3(1.5f, 0, 9));
    // The limit of 8 ends before the face at 9.
    EXPECT_FALSE(Physics::Raycast(Ray({1.5f, 0, 0}, {0, 0, 1}), 8.0f));
    EXPECT_FALSE(Physics::Raycast(Ray({2.5f, 0, 0}, {0, 0, 1})));
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 10}, {0, 0, 1})));  // from inside

    // A rotated box: hit on its slanted face, normal turned with it.
    box->transform()->set_rotation(Quaternion::Euler(0, 45, 0));
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, box);
    // A face turned by 45 degrees has a normal with z = -cos 45.
    EXPECT_NEAR(hit.normal.z, -0.7071f, 1e-3f);

    sphere->set_enabled(true);
    // Hits come sorted by distance, so the sphere precedes the box.
    auto all = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, sphere);
    EXPECT_EQ(all[1].collider, box);
}

}  // namespace
