// The app's scenes registered as the app registers them, on a 640 x 1136 screen, with the game
// not started and no tutorial manager yet (AppScenesTest); and the main scene opened straight on
// the main screen: the tutorial done, the music off, run until the wheel answers the player
// (MainSceneTest).
#pragma once

#include "app/scenes.h"
#include "music/music_fixture.h"

#include "foundation/game_config.h"
#include "gameplay/item_wheel.h"
#include "gameplay/scene_loader.h"
#include "gameplay/tutorial/tutorial_manager.h"

#include <gtest/gtest.h>

namespace bwtest {

class AppScenesTest : public MusicTest {
protected:
    void SetUp() override {
        MusicTest::SetUp();
        engine::Screen::SetResolution(640, 1136);
        GameFlow::set_IsGameStarted(false);
        PersistentSingleton<TutorialManager>::ResetForTesting();
        RegisterScenes();
    }
    void TearDown() override {
        GameFlow::set_IsGameStarted(false);
        GameFlow::set_SceneLoaded(false);
        PersistentSingleton<TutorialManager>::ResetForTesting();
        MusicTest::TearDown();
    }
};

class MainSceneTest : public AppScenesTest {
protected:
    void SetUp() override {
        AppScenesTest::SetUp();
        GameConfig::set_TutorialActive(false);
        GameConfig::set_MusicOn(0);
        GameFlow::set_SceneLoaded(true);
        world.LoadScene(kMainScene);
        world.RunFor(ItemWheel::StartFreezeSeconds + ItemWheel::DragUnlockSeconds + 0.1f);
        ASSERT_TRUE(GameFlow::get_IsGameStarted());
    }
};

}  // namespace bwtest
