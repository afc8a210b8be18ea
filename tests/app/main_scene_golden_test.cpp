// Golden pictures of the app's main scene as a returning player sees it at 640 x 1136: the
// main screen, the song list and the settings popup, each compared with its picture in
// tests/fixtures/golden/ within the renderer tests' tolerance. The README shows the same
// pictures from docs/; a copy there that is not its golden picture fails.
//
// Regenerate all of them (and the docs/ copies) after a change that is meant to show:
//   BW_UPDATE_GOLDEN=1 build/tests/app_tests --gtest_filter='MainSceneGolden*'
#include "app/main_scene_fixture.h"
#include "engine/render_golden.h"

#include "engine/input/input.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/canvas.h"
#include "ui/popup_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MainSceneGolden : public bwtest::MainSceneTest {
protected:
    // The popup of `kind` opened as the top bar's buttons open theirs, and its show played out.
    void OpenPopup(int kind) {
        auto options = std::make_shared<PopupOptions>();
        options->prefab = PopupManager::instance->GetPopupPrefab(kind);
        ASSERT_TRUE(options->prefab);
        ASSERT_TRUE(PopupManager::instance->ShowPopup(options));
        world.RunFor(1.0f);
    }

    // The frame drawn now against golden/<name>.png, and docs/<name>.png the same file.
    void ExpectGolden(const std::string& name) {
        engine::Canvas::ForceUpdateCanvases();
        engine::render::FrameBuffer frame;
        engine::render::SceneRenderer renderer;
        renderer.Render(frame);
        EXPECT_TRUE(bwtest::MatchesGolden(frame, name));

        const fs::path golden = bwtest::GoldenPath(name);
        const fs::path docs = fs::path(BW_FIXTURES_DIR) / ".." / ".." / "docs" / (name + ".png");
        const char* update = std::getenv("BW_UPDATE_GOLDEN");
        if ((update && std::string(update) == "1") || !fs::exists(docs)) {
            std::error_code ec;
            fs::copy_file(golden, docs, fs::copy_options::overwrite_existing, ec);
            EXPECT_FALSE(ec) << "cannot write " << docs << ": " << ec.message();
        }
        EXPECT_EQ(FileBytes(golden), FileBytes(docs))
            << docs << " is not the golden picture; regenerate both with BW_UPDATE_GOLDEN=1";
    }
};

TEST_F(MainSceneGolden, MainScreen) {
    // A quick touch low on the stage.
    engine::InputFeed::TouchDown(0, {320.0f, 400.0f});
    world.Step();
    engine::InputFeed::TouchUp(0, {320.0f, 400.0f});
    world.Step();
    world.RunFor(0.3f);  // the tap's coin text on its way to the counter
    ExpectGolden("main_screen");
}

TEST_F(MainSceneGolden, SongList) {
    OpenPopup(3);
    ExpectGolden("song_list");
}

TEST_F(MainSceneGolden, SettingsPopup) {
    OpenPopup(2);
    ExpectGolden("settings_popup");
}

}  // namespace
