// The app's main scene built as the app builds it (its scene registration), opened straight
// on the main screen: the tutorial done, the music off, run until the wheel answers the
// player.
#pragma once

#include "app/scenes.h"
#include "music/music_fixture.h"

#include "foundation/game_config.h"
#include "gameplay/item_wheel.h"
#include "gameplay/scene_loader.h"

#include <gtest/gtest.h>

namespace bwtest {

class MainSceneTest : public MusicTest {
protected:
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
};

}  // namespace bwtest
