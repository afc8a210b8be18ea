// The shipped tutorials in the app's own main scene: both assets read through the manager
// and name registered step prefabs, the coin steps stand where the coin step counts, and a
// first run begins the tutorial at its first step instead of finishing it at once.
#include "app/scenes.h"
#include "app/tutorial_prefabs.h"
#include "music/music_fixture.h"

#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "foundation/game_config.h"
#include "foundation/json_parser.h"
#include "gameplay/game_flow.h"
#include "gameplay/tutorial/tutorial_coin_step.h"
#include "gameplay/tutorial/tutorial_manager.h"
#include "gameplay/tutorial/tutorial_mascot_step.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Ref;

namespace {

class TutorialAssetsTest : public bwtest::MusicTest {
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

TEST_F(TutorialAssetsTest, BothAssetsNameRegisteredPrefabsAndTheCoinStepsStandAtNineAndFourteen) {
    for (const char* asset : {TutorialManager::FirstRunTutorial, TutorialManager::AfterRestartTutorial}) {
        SCOPED_TRACE(asset);
        std::shared_ptr<engine::TextAsset> text = engine::Resources::LoadTextAsset(asset);
        ASSERT_TRUE(text);
        Ref<TutorialManager> manager = TutorialManager::get_Instance();
        ASSERT_TRUE(manager->LoadSteps(text->text()));
        ASSERT_GT(manager->get_StepCount(), 0);
        EXPECT_TRUE(manager->StepUsesPrefab(0));
        std::vector<int> coinSteps;
        JsonNodePtr steps = JsonParser::Parse(text->text())->get_ItemByKey(TutorialManager::StepsKey);
        for (int i = 0; i < manager->get_StepCount(); ++i) {
            if (!manager->StepUsesPrefab(i)) continue;
            const std::string prefab =
                steps->get_ItemByIndex(i)->get_ItemByKey(TutorialEntry::PrefabKey)->get_Value().value_or("");
            std::shared_ptr<engine::Prefab> found = engine::Prefabs::Find(prefab);
            ASSERT_TRUE(found) << prefab;
            Ref<engine::GameObject> made = engine::Object::Instantiate(found);
            EXPECT_TRUE(made->GetComponent<TutorialEntry>()) << prefab;
            if (made->GetComponent<TutorialCoinStep>()) coinSteps.push_back(i);
            engine::Object::DestroyImmediate(made);
        }
        if (std::string(asset) == TutorialManager::FirstRunTutorial) {
            EXPECT_EQ(manager->get_StepCount(), 16);
            EXPECT_EQ(coinSteps, (std::vector<int>{TutorialCoinStep::FirstCoinStepIndex, TutorialCoinStep::SecondCoinStepIndex}));
        }
    }
}

TEST_F(TutorialAssetsTest, AFirstRunBeginsTheTutorialAtTheMascotAndWaitsForThePlayer) {
    GameConfig::set_TutorialActive(true);
    GameConfig::set_TutorialCheckpoint(false);
    GameConfig::set_MusicOn(0);
    GameFlow::set_SceneLoaded(true);
    world.LoadScene(kMainScene);
    world.RunFor(2.0f);
    Ref<TutorialManager> manager = TutorialManager::get_Instance();
    EXPECT_TRUE(GameConfig::get_TutorialActive());
    EXPECT_EQ(manager->get_CurrentStepIndex(), 0);
    ASSERT_TRUE(manager->get_CurrentEntryObject());
    EXPECT_TRUE(manager->get_CurrentEntryObject()->GetComponent<TutorialMascotStep>());
    EXPECT_EQ(manager->get_CurrentEntryObject()->transform()->parent()->gameObject()->name(),
              std::string(TutorialManager::StepRootName));
    EXPECT_EQ(manager->get_TutorialFinishedHandlerCount(), 1);
}

}  // namespace
