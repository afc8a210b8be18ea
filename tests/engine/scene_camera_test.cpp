/*
 * Checks how a camera maps between world points, screen pixels and rays, and how cameras are
 * listed, chosen as main and copied. Screen points are in pixels from the lower left corner, with
 * z as the distance in front of the camera. The tests place a camera, compare mapped points with
 * values worked out by hand, and often run the mapping backwards too. All pixel values rest on the
 * 640 x 1136 screen set before each test.
 */
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/camera.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class CameraTest : public ::testing::Test {
protected:
    // Puts the screen centre at (320, 568) and the aspect at 640 / 1136, about 0.563.
    void SetUp() override { Screen::SetResolution(640, 1136); }
    Ref<Camera> MakeCamera(const char* name, Vector3 position, bool ortho) {
        auto go = GameObject::Create(name);
        go->transform()->set_position(position);
        auto cam = go->AddComponent<Camera>();
        cam->set_orthographic(ortho);
        return cam;
    }
    engine::testing::World world;
};

TEST_F(CameraTest, OrthographicMapsTheViewBoxOntoTheScreen) {
    auto cam = MakeCamera("Cam", {1, 2, -10}, true);
    cam->set_orthographicSize(5);
    // The orthographic size is half the view's height, so half the width is 5 x 0.563, about 2.82
    // units.
    float halfW = 5.0f * 640.0f / 1136.0f;
    // Traced for the second case: y = 7 is 5 units above the camera, the whole half-height, so it
    // lands on the top edge at 1136; its depth is 0 - (-10) = 10.
    struct Case {
        Vector3 world;
        Vector3 screen;
    } cases[] = {
        {{1, 2, 0}, {320, 568, 10}},
        {{1, 7, 0}, {320, 1136, 10}},
        {{1 - halfW, -3, 5}, {0, 0, 15}},
        {{1 + halfW / 2, 2, -9}, {480, 568, 1}},
    };
    for (const auto& c : cases) {
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world);
    }
    Ray ray = cam->ScreenPointToRay({480, 568, 0});
    ExpectNear(ray.direction, {0, 0, 1});
    // Orthographic rays are parallel: the pixel moves the origin, which lies on the near plane,
    // and leaves the direction alone.
    ExpectNear(ray.origin, {1 + halfW / 2, 2, -10 + cam->nearClipPlane()});
}

TEST_F(CameraTest, PerspectiveProjectsByDistanceAndRaysLeaveTheCamera) {
    auto cam = MakeCamera("Cam", {0, 0, -10}, false);
    cam->set_fieldOfView(90);  // half-height = distance
    float aspect = 640.0f / 1136.0f;
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {320, 568, 10});
    ExpectNear(cam->WorldToScreenPoint({0, 10, 0}), {320, 1136, 10});
    // At distance 20 the half-height is 20, so y = 10 is halfway up: 568 + 284 = 852.
    ExpectNear(cam->WorldToScreenPoint({0, 10, 10}), {320, 852, 20});
    ExpectNear(cam->WorldToScreenPoint({-10 * aspect, -10, 0}), {0, 0, 10});
    ExpectNear(cam->ScreenToWorldPoint({320, 1136, 20}), {0, 20, 10});

    Ray ray = cam->ScreenPointToRay({320, 1136, 0});
    // The top edge of a 90 degree view is 45 degrees above the forward axis.
    Vector3 expected = Vector3(0, 1, 1).normalized();
    ExpectNear(ray.direction, expected);
    // The ray goes through every depth's point under that pixel.
    Vector3 far = cam->ScreenToWorldPoint({320, 1136, 50});
    // Measures how far along the ray the point lies, then checks that the ray at that length meets
    // it, wherever the ray starts.
    float along = Vector3::Dot(far - ray.origin, ray.direction);
    ExpectNear(ray.GetPoint(along), far);
}

TEST_F(CameraTest, RotatedCameraLooksAlongItsForwardAxis) {
    auto cam = MakeCamera("Cam", {0, 10, 0}, true);
    cam->transform()->set_rotation(Quaternion::Euler(90, 0, 0));  // looking down
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {320, 568, 10});
    ExpectNear(cam->ScreenPointToRay({320, 568, 0}).direction, {0, -1, 0});
}

TEST_F(CameraTest, ViewportRectAndAspect) {
    auto cam = MakeCamera("Cam", {0, 0, -10}, true);
    // The right half of the screen: 320 pixels wide from x = 320, so the view centre moves to 320
    // + 160 = 480.
    cam->set_rect(Rect(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(cam->pixelRect(), Rect(320, 0, 320, 1136));
    EXPECT_EQ(cam->pixelWidth(), 320);
    EXPECT_NEAR(cam->aspect(), 320.0f / 1136.0f, 1e-6f);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {480, 568, 10});
    // A set aspect replaces the one derived from the rect until ResetAspect.
    cam->set_aspect(2.0f);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    cam->ResetAspect();
    EXPECT_NEAR(cam->aspect(), 320.0f / 1136.0f, 1e-6f);
    // The matrices agree with the point mapping: the centre of view lands at clip (0, 0).
    Vector3 clip = cam->projectionMatrix().MultiplyPoint(cam->worldToCameraMatrix().MultiplyPoint({0, 0, 0}));
    EXPECT_NEAR(clip.x, 0, 1e-5f);
    EXPECT_NEAR(clip.y, 0, 1e-5f);
}

TEST_F(CameraTest, MainIsTheFirstUsableTaggedCamera) {
    EXPECT_FALSE(Camera::main());
    auto ui = MakeCamera("UiCam", {}, true);
    ui->set_depth(5);
    EXPECT_FALSE(Camera::main());  // not tagged
    auto a = MakeCamera("A", {}, true);
    a->gameObject()->set_tag("MainCamera");
    // The lowest depth comes first. The list below is therefore a, b, ui, although ui was created
    // first.
    a->set_depth(-1);
    auto b = MakeCamera("B", {}, true);
    b->gameObject()->set_tag("MainCamera");
    EXPECT_EQ(Camera::main(), a);
    a->set_enabled(false);
    EXPECT_EQ(Camera::main(), b);
    a->set_enabled(true);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), b);
    a->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::main(), a);

    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], a);
    EXPECT_EQ(all[1], b);
    EXPECT_EQ(all[2], ui);

    Object::Destroy(a->gameObject());
    // The list is read after a step, which lets Destroy take effect.
    world.Step();
    EXPECT_EQ(Camera::main(), b);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
}

TEST_F(CameraTest, CopiesKeepTheirSettingsAndCount) {
    auto cam = MakeCamera("Cam", {}, true);
    cam->set_orthographicSize(3);
    cam->set_backgroundColor(Color::red());
    // Copying the component brings a new object along, and its camera joins the list.
    auto copy = Object::Instantiate(cam);
    EXPECT_FLOAT_EQ(copy->orthographicSize(), 3);
    EXPECT_EQ(copy->backgroundColor(), Color::red());
    EXPECT_TRUE(copy->orthographic());
    EXPECT_EQ(Camera::allCamerasCount(), 2);
}

}  // namespace
