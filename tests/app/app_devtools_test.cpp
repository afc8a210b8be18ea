// The developer console in the running game: a stroke of the window's mouse (recorded as the
// window reports it, as touches) opens it over the main scene.
#include "engine/graphics/texture2d.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A headless replay of `events` after half a second of frames; returns the last frame.
std::shared_ptr<engine::Texture2D> ReplayAndShoot(const fs::path& dir, const std::string& name, const std::string& events) {
    const fs::path replay = dir / (name + ".input"), shot = dir / (name + ".png");
    std::ofstream out(replay);
    out << "beatwheel-input 1\nscreen 640 1136\n";
    for (int i = 0; i < 30; ++i) out << "frame 0.016667\n";
    out << events;
    for (int i = 0; i < 10; ++i) out << "frame 0.016667\n";
    out.close();
    const std::string command = std::string(BW_BEATWHEEL_EXE) + " --replay '" + replay.string() + "' --screenshot '" +
                                shot.string() + "' --data '" + (dir / name).string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return engine::Texture2D::FromFile(shot.string());
}

TEST(AppDevtools, AMouseStrokeOpensTheDeveloperConsoleOverTheMainScene) {
    const fs::path dir = fs::temp_directory_path() / ("beatwheel-devtools-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Up 240 pixels and to the right of where the button went down, then back below it.
    std::string stroke = "frame 0.016667\ntouch-down 0 100 300\n";
    for (int y = 340; y <= 540; y += 40) stroke += "frame 0.016667\ntouch-move 0 110 " + std::to_string(y) + "\n";
    for (int y = 500; y >= 260; y -= 60) stroke += "frame 0.016667\ntouch-move 0 120 " + std::to_string(y) + "\n";
    stroke += "frame 0.016667\ntouch-up 0 120 260\n";
    // The same movement without the rise opens nothing.
    std::string flat = "frame 0.016667\ntouch-down 0 100 300\nframe 0.016667\ntouch-move 0 300 290\n"
                       "frame 0.016667\ntouch-up 0 300 290\n";

    auto opened = ReplayAndShoot(dir, "stroke", stroke);
    auto plain = ReplayAndShoot(dir, "flat", flat);
    ASSERT_TRUE(opened && plain);
    // The console's panels cover the top half of the screen: most of it changes.
    int changed = 0, sampled = 0;
    for (int y = 1136 / 2 + 40; y < 1136; y += 8) {
        for (int x = 0; x < 640; x += 8, ++sampled) {
            engine::Color a = opened->GetPixel(x, y), b = plain->GetPixel(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) ++changed;
        }
    }
    EXPECT_GT(changed, sampled / 2) << changed << " of " << sampled;
    fs::remove_all(dir);
}

}  // namespace
