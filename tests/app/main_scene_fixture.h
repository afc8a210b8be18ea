// The app's own main scene (built as the app builds it) for a returning player: the tutorial
// done, straight to the main screen, the start sequence over and the wheel taking taps.
//
//   class MyTest : public bwtest::MainSceneTest {};
//   TEST_F(MyTest, Something) { Tap(); world.RunFor(0.5f); ... }
#pragma once

#include "app/scenes.h"
#include "gameplay/game_flow.h"
#include "gameplay/item_wheel.h"
#include "gameplay/scene_loader.h"
#include "foundation/game_config.h"
#include "music/music_fixture.h"

#include "engine/input/input.h"

#include <gtest/gtest.h>

namespace bwtest {

class MainSceneTest : public MusicTest {
protected:
    // Music off: the built-in song's decode is left out.
    void SetUp() override {
        MusicTest::SetUp();
        engine::Screen::SetResolution(640, 1136);
        GameFlow::set_IsGameStarted(false);
        RegisterScenes();
        GameConfig::set_TutorialActive(false);
        GameConfig::set_MusicOn(0);
        GameFlow::set_SceneLoaded(true);
        world.LoadScene(kMainScene);
        world.RunFor(ItemWheel::StartFreezeSeconds + ItemWheel::DragUnlockSeconds + 0.1f);
        ASSERT_TRUE(GameFlow::get_IsGameStarted());
    }
    void TearDown() override {
        GameFlow::set_IsGameStarted(false);
        GameFlow::set_SceneLoaded(false);
        MusicTest::TearDown();
    }

    // A quick touch through the event system, low on the stage.
    void Tap(engine::Vector2 at = {320.0f, 400.0f}) {
        engine::InputFeed::TouchDown(0, at);
        world.Step();
        engine::InputFeed::TouchUp(0, at);
        world.Step();
    }
};

}  // namespace bwtest
