// Reading the frame just drawn into a texture: headless, at the end of the frame, a block
// partly outside the frame and the picture, and no display at all.
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/graphics/texture2d.h"
#include "engine/render/app_display.h"
#include "engine/scene/camera.h"
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// At the end of each frame, copies the whole screen into its texture, as a screenshot share does.
class Capture : public MonoBehaviour {
    BW_OBJECT(Capture, MonoBehaviour)
public:
    std::shared_ptr<Texture2D> shot;
    void Start() override { StartCoroutine(Grab()); }
    Coroutine Grab() {
        co_yield WaitForEndOfFrame();
        shot = std::make_shared<Texture2D>(Screen::width(), Screen::height(), TextureFormat::RGB24, false);
        shot->ReadPixels(Rect(0, 0, float(Screen::width()), float(Screen::height())), 0, 0);
        shot->Apply();
    }
};

TEST(GraphicsReadPixelsTest, TheFrameJustDrawnIsReadHeadlessAtTheEndOfTheFrame) {
    engine::testing::World world;
    auto go = GameObject::Create("Camera");
    go->transform()->set_position({0, 0, -10});
    auto cam = go->AddComponent<Camera>();
    cam->set_clearFlags(CameraClearFlags::SolidColor);
    cam->set_backgroundColor(Color(0.0f, 0.0f, 1.0f, 0.5f));
    render::AppDisplay display;
    render::DisplayOptions o;
    o.headless = true;
    o.width = 40;
    o.height = 30;
    std::string error;
    ASSERT_TRUE(display.Open(o, error)) << error;
    auto capture = GameObject::Create<Capture>("Capture")->GetComponent<Capture>();
    display.Run(2);
    ASSERT_TRUE(capture->shot);
    EXPECT_EQ(capture->shot->width(), 40);
    EXPECT_EQ(capture->shot->GetPixel(39, 29), Color(0, 0, 1, 1));  // opaque, as the screen shows

    // A block hanging over the frame's corner lands where it fits; the rest stays as it was.
    Texture2D small(8, 8);
    small.ReadPixels(Rect(36, 26, 8, 8), 2, 2);
    EXPECT_EQ(small.GetPixel(2, 2), Color(0, 0, 1, 1));
    EXPECT_EQ(small.GetPixel(5, 5), Color(0, 0, 1, 1));
    EXPECT_EQ(small.GetPixel(6, 6), Color(0, 0, 0, 0));  // past the frame
    EXPECT_EQ(small.GetPixel(1, 1), Color(0, 0, 0, 0));  // before the destination
    display.Close();

    Texture2D none(4, 4);
    none.ReadPixels(Rect(0, 0, 4, 4), 0, 0);
    EXPECT_EQ(none.GetPixel(0, 0), Color(0, 0, 0, 0));
    EXPECT_TRUE(world.Logged(LogType::Warning, "no frame has been drawn"));
}

}  // namespace
