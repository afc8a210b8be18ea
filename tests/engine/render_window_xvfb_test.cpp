// The window build on a real X display: the test starts itself again under Xvfb (when
// xvfb-run is installed), where the child opens the game's window, runs a few frames, takes
// input through the X server's event queue, follows a resize and writes its last frame.
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/player_loop.h"
#include "engine/core/transform.h"
#include "engine/graphics/sprite.h"
#include "engine/input/input.h"
#include "engine/render/app_display.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderer.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/time/time.h"

#include "support/scratch_dir.h"

#include <SDL.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace engine;

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / name;
        if (!candidate.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

void ChildRun(const std::string& outDir) {
    engine::testing::World world;
    auto camGo = GameObject::Create("Camera");
    camGo->transform()->set_position({0, 0, -10});
    auto cam = camGo->AddComponent<Camera>();
    cam->set_orthographic(true);
    cam->set_clearFlags(CameraClearFlags::SolidColor);
    cam->set_backgroundColor(Color(0.2f, 0.4f, 0.6f));
    auto tex = std::make_shared<Texture2D>(4, 4);
    std::vector<Color> white(16, Color::white());
    tex->SetPixels(white);
    tex->Apply();
    auto spriteGo = GameObject::Create("Square");
    spriteGo->AddComponent<SpriteRenderer>()->set_sprite(Sprite::Create(tex, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4));
    // A red bar along the top of the view, so the window's orientation shows.
    auto barGo = GameObject::Create("Bar");
    barGo->transform()->set_position({0, 4.8f, 0});
    barGo->transform()->set_localScale({40, 0.25f, 1});
    auto bar = barGo->AddComponent<SpriteRenderer>();
    bar->set_sprite(Sprite::Create(tex, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4));
    bar->set_color(Color::red());

    // A green badge pinned to the upper right corner of a canvas scaled to the screen's width.
    auto canvasGo = GameObject::Create<RectTransform, Canvas, CanvasScaler>("Canvas");
    auto scaler = canvasGo->GetComponent<CanvasScaler>();
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution({320, 480});
    auto badgeGo = GameObject::Create<RectTransform>("Badge");
    auto badge = badgeGo->GetComponent<RectTransform>();
    badge->SetParent(canvasGo->GetComponent<RectTransform>(), false);
    badge->set_anchorMin({1, 1});
    badge->set_anchorMax({1, 1});
    badge->set_pivot({1, 1});
    badge->set_sizeDelta({40, 40});
    badge->set_anchoredPosition({0, 0});
    badgeGo->AddComponent<Image>()->set_color(Color::green());

    engine::render::AppDisplay display;
    engine::render::DisplayOptions o;
    o.width = 320;
    o.height = 480;
    std::string error;
    ASSERT_TRUE(display.Open(o, error)) << error;
    ASSERT_TRUE(display.windowed());
    std::printf("window drawn through SDL's %s renderer\n", display.window().rendererName().c_str());
    EXPECT_EQ(Screen::width(), 320);
    EXPECT_EQ(Screen::height(), 480);

    EXPECT_EQ(display.Run(3), 3);
    // A key through the event queue reaches the game as Escape, the back key.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    EXPECT_EQ(display.Run(1), 1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));

    // The window changes size: the screen and the frame follow.
    display.window().RequestSize(360, 400);
    for (int i = 0; i < 60 && Screen::width() != 360; ++i) display.Run(1);
    EXPECT_EQ(Screen::width(), 360);
    EXPECT_EQ(Screen::height(), 400);
    display.Run(1);
    EXPECT_EQ(display.frame().width(), 360);
    EXPECT_EQ(display.frame().height(), 400);
    EXPECT_TRUE(display.SaveScreenshot(outDir + "/window.png", error)) << error;
    // What the window shows is the frame, the right way up.
    engine::render::FrameBuffer shown;
    ASSERT_TRUE(display.window().ReadBack(shown));
    ASSERT_EQ(shown.width(), 360);
    ASSERT_EQ(shown.height(), 400);
    EXPECT_EQ(shown.GetPixel(10, 395), Color32(255, 0, 0, 255));
    EXPECT_EQ(shown.GetPixel(10, 5), Color32(51, 102, 153, 255));
    EXPECT_EQ(shown.GetPixel(180, 200), Color32(255, 255, 255, 255));
    // The badge followed the new size: 40 reference pixels are 45 at 360 across.
    EXPECT_EQ(shown.GetPixel(359 - 2, 399 - 2), Color32(0, 255, 0, 255));
    EXPECT_EQ(shown.GetPixel(359 - 43, 399 - 43), Color32(0, 255, 0, 255));
    EXPECT_NE(shown.GetPixel(359 - 47, 399 - 20), Color32(0, 255, 0, 255));

    // Closing the window ends the session.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(display.Run(5), 0);
    PlayerLoop::Quit();
    display.Close();
    detail::TimeControl::UseWallClock(false);
    Screen::SetResolution(640, 1136);
}

TEST(RenderWindowXvfbTest, TheWindowBuildRunsUnderXvfb) {
    if (const char* out = std::getenv("BW_XVFB_CHILD")) {
        ChildRun(out);
        return;
    }
    std::string xvfb = FindProgram("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "skipped: xvfb-run is not installed (scripts/deps.sh installs xvfb)";
    bwtest::ScratchDir dir;
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string log = dir / "child.log";
    // The display and GL libraries hold some allocations until the process ends; a leak check
    // of the child (in sanitizer builds) would report theirs, not ours.
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    asan += asan.empty() ? "detect_leaks=0" : ":detect_leaks=0";
    std::string command = "ASAN_OPTIONS='" + asan + "' BW_XVFB_CHILD='" + dir.path().string() +
                          "' SDL_VIDEODRIVER=x11 timeout 120 '" + xvfb +
                          "' -a -s '-screen 0 1024x768x24' '" + self +
                          "' --gtest_filter=RenderWindowXvfbTest.TheWindowBuildRunsUnderXvfb > '" + log + "' 2>&1";
    int status = std::system(command.c_str());
    std::string output;
    if (FILE* f = std::fopen(log.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) output.append(buf, n);
        std::fclose(f);
    }
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    engine::render::FrameBuffer shot;
    std::string error;
    ASSERT_TRUE(shot.LoadPNG(dir / "window.png", error)) << error << "\n" << output;
    EXPECT_EQ(shot.width(), 360);
    EXPECT_EQ(shot.GetPixel(5, 5), Color32(51, 102, 153, 255));      // the camera's background
    EXPECT_EQ(shot.GetPixel(180, 200), Color32(255, 255, 255, 255));  // the square in the middle
    EXPECT_EQ(shot.GetPixel(10, 395), Color32(255, 0, 0, 255));        // the bar at the top
}

}  // namespace
