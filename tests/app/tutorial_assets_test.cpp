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
#include "gameplay/tutorial/rhythm_tutorial_step.h"
#include "gameplay/tutorial/mascot_scene.h"
#include "gameplay/rhythm/rhythm_judge.h"
#include "foundation/game_data_tables.h"
#include "foundation/player_progress.h"
#include "services/economy_manager.h"
#include "engine/ui/button.h"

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

namespace {

// The first-run tutorial walked as a player would answer each step.
class TutorialWalkTest : public TutorialAssetsTest {
protected:
    Ref<TutorialManager> Manager() { return TutorialManager::get_Instance(); }
    Ref<TutorialStep> Step() { return Manager()->get_CurrentEntryObject()->GetComponent<TutorialStep>(); }
    // Waits for the step's intro, then presses its target.
    void PressTarget() {
        world.RunFor(0.5f);
        Ref<engine::Button> button = Step()->get_TargetButton();
        ASSERT_TRUE(button) << "step " << Manager()->get_CurrentStepIndex();
        ASSERT_TRUE(button->gameObject()->activeInHierarchy()) << "step " << Manager()->get_CurrentStepIndex();
        button->onClick.Invoke();
        world.RunFor(0.3f);
    }
    void Continue(const Ref<RhythmTutorialStep>& rhythm) {
        rhythm->transform()->Find(TutorialPrefabs::ContinueButton)->GetComponent<engine::Button>()->onClick.Invoke();
        world.RunFor(0.3f);
    }
    void EarnTo(double coins) {
        world.RunFor(0.5f);
        RhythmJudge::Instance->ResetCombo();
        GameDataTables::Instance->set_Coins(coins);
        EconomyManager::Instance->AddIncomeReward(CurrencyReason::IncomeTick, 0.0f);
        world.RunFor(0.3f);
    }
};

TEST_F(TutorialWalkTest, TheFirstRunGoesFromTheMascotToTheMainScreen) {
    GameConfig::set_TutorialActive(true);
    GameConfig::set_TutorialCheckpoint(false);
    GameConfig::set_MusicOn(0);
    GameFlow::set_SceneLoaded(true);
    world.LoadScene(kMainScene);
    world.RunFor(2.0f);
    ASSERT_EQ(Manager()->get_CurrentStepIndex(), 0);

    PressTarget();  // the greeting
    ASSERT_EQ(Manager()->get_CurrentStepIndex(), 1);
    Manager()->get_CurrentEntryObject()->GetComponent<TutorialMascotStep>()->nameInput->set_text("Ana");
    PressTarget();  // the name
    EXPECT_EQ(PlayerProgress::get_PlayerName(), "Ana");
    PressTarget();  // the name shown, the characters cheer
    PressTarget();  // the wheel
    ASSERT_EQ(Manager()->get_CurrentStepIndex(), 4);

    world.RunFor(1.0f);
    Ref<RhythmTutorialStep> rhythm = Manager()->get_CurrentEntryObject()->GetComponent<RhythmTutorialStep>();
    ASSERT_TRUE(rhythm);
    EXPECT_TRUE(GameConfig::get_TutorialCheckpoint());
    Continue(rhythm);  // phase 0: the song list
    Continue(rhythm);  // phase 1 -> 2
    Continue(rhythm);  // the metronome
    EXPECT_GT(RhythmJudge::Instance->get_BeatPeriod(), 0.0f);
    for (std::uint16_t combo = 1; combo <= 4; ++combo) RhythmJudge::Instance->SetCombo(combo);
    EXPECT_TRUE(rhythm->get_PracticeFinished());
    world.RunFor(2.0f);  // the lamps blink, then stop
    EXPECT_EQ(rhythm->get_Phase(), RhythmTutorialStep::LastPhase);
    Continue(rhythm);  // the main screen, and a second later the next step
    world.RunFor(1.5f);
    EXPECT_TRUE(GameFlow::get_IsGameStarted());
    ASSERT_EQ(Manager()->get_CurrentStepIndex(), 5);

    for (int i = 5; i <= 8; ++i) PressTarget();
    ASSERT_EQ(Manager()->get_CurrentStepIndex(), 9);
    EarnTo(50.0);
    ASSERT_EQ(Manager()->get_CurrentStepIndex(), 10);
    for (int i = 10; i <= 13; ++i) PressTarget();
    ASSERT_EQ(Manager()->get_CurrentStepIndex(), 14);
    EarnTo(200.0);
    ASSERT_EQ(Manager()->get_CurrentStepIndex(), 15);
    PressTarget();  // the farewell
    EXPECT_FALSE(GameConfig::get_TutorialActive());
    EXPECT_EQ(Manager()->get_TutorialFinishedHandlerCount(), 0);  // the main fade's handler ran
}

}  // namespace

namespace {

TEST_F(TutorialWalkTest, AfterARestartTheFarewellClearsTheReloadFlagAndOpensTheMainScreen) {
    GameConfig::set_TutorialActive(false);
    GameConfig::set_ReloadPending(true);
    GameConfig::set_MusicOn(0);
    GameFlow::set_SceneLoaded(true);
    world.LoadScene(kMainScene);
    world.RunFor(2.0f);
    ASSERT_EQ(Manager()->get_CurrentStepIndex(), 0);
    ASSERT_TRUE(Manager()->get_CurrentEntryObject()->GetComponent<MascotScene>());
    GameConfig::set_ReloadPending(true);  // as if the start had not cleared it: the farewell does
    PressTarget();
    EXPECT_FALSE(GameConfig::get_ReloadPending());
    EXPECT_TRUE(GameFlow::get_IsGameStarted());
    ASSERT_EQ(Manager()->get_CurrentStepIndex(), 1);
    PressTarget();  // the pointer on the copied menu button
    EXPECT_EQ(Manager()->get_CurrentStepIndex(), 2);
}

TEST_F(TutorialWalkTest, ARelaunchAfterTheCheckpointOpensTheMainScreenAndBeforeItStartsAgain) {
    for (bool checkpoint : {false, true}) {
        SCOPED_TRACE(checkpoint);
        PersistentSingleton<TutorialManager>::ResetForTesting();
        GameFlow::set_IsGameStarted(false);
        GameConfig::set_TutorialActive(true);
        GameConfig::set_TutorialCheckpoint(checkpoint);
        GameConfig::set_MusicOn(0);
        GameFlow::set_SceneLoaded(true);
        world.LoadScene(kMainScene);
        world.RunFor(2.0f);
        EXPECT_EQ(GameConfig::get_TutorialActive(), !checkpoint);
        EXPECT_EQ(static_cast<bool>(Manager()->get_CurrentEntryObject()), !checkpoint);
        EXPECT_EQ(GameFlow::get_IsGameStarted(), checkpoint);
    }
}

}  // namespace
