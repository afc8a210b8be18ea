// The start sequence: the loader scene, the five start-up items through the queue, the choice
// between the tutorial and the main screen, and the screen controller's panels.
#include "gameplay_fixture.h"

#include "engine/prefs/player_prefs.h"
#include "foundation/pref_keys.h"

#include <gtest/gtest.h>

using engine::Ref;

namespace {

class GameStartTest : public bwtest::GameplayTest {
protected:
    std::string StartedTutorial() {
        Ref<engine::GameObject> entry = TutorialManager::get_Instance()->get_CurrentEntryObject();
        return entry ? entry->GetComponent<bwtest::TutorialProbe>()->which : "";
    }
    bool TutorialSoundLoops() { return SoundEffectManager::instance->loops.contains(SoundEffects::TutorialLoop); }
};

TEST_F(GameStartTest, StartUpShowsTheFiveItemsOneAtATimeWithTheTablesFirst) {
    GameConfig::set_TutorialActive(false);
    // Without data the tables cannot load and hold the queue: nothing behind them is shown.
    engine::Resources::set_roots({(dir.path() / "empty").string()});
    StartMain();
    EXPECT_EQ(tables->get_State(), PresentationItem::StateShown);
    for (Ref<PresentationItem> item : {Ref<PresentationItem>(missions), Ref<PresentationItem>(achievements),
                                       Ref<PresentationItem>(crowd), Ref<PresentationItem>(bonus)})
        EXPECT_EQ(item->get_State(), PresentationItem::StateNew) << item->gameObject()->name();

    // Once the tables are done the others follow in one poll, and the queue goes idle.
    tables->MarkLoaded();
    world.RunFor(0.15f);
    for (Ref<PresentationItem> item : {Ref<PresentationItem>(missions), Ref<PresentationItem>(achievements),
                                       Ref<PresentationItem>(crowd), Ref<PresentationItem>(bonus)})
        EXPECT_EQ(item->get_State(), PresentationItem::StateDone) << item->gameObject()->name();
    EXPECT_FALSE(queue->get_IsPresenting());
}

struct StartRow {
    const char* name;
    bool tutorial, checkpoint, reload;
    // What follows.
    const char* tutorialStarted;  // "" none
    bool soundLoops, gameStarted, tutorialAfter, reloadAfter;
};

class StartTableTest : public GameStartTest, public ::testing::WithParamInterface<StartRow> {};

TEST_P(StartTableTest, TheFlagsChooseTheTutorialOrTheMainScreen) {
    const StartRow& row = GetParam();
    UseProbeTutorials();
    GameConfig::set_TutorialActive(row.tutorial);
    GameConfig::set_TutorialCheckpoint(row.checkpoint);
    GameConfig::set_ReloadPending(row.reload);
    StartMain();

    EXPECT_EQ(StartedTutorial(), row.tutorialStarted);
    EXPECT_EQ(TutorialSoundLoops(), row.soundLoops);
    EXPECT_EQ(GameFlow::get_IsGameStarted(), row.gameStarted);
    EXPECT_EQ(GameConfig::get_TutorialActive(), row.tutorialAfter);
    EXPECT_EQ(GameConfig::get_ReloadPending(), row.reloadAfter);
    // Only the first-run tutorial has the controller wait for its end.
    EXPECT_EQ(TutorialManager::get_Instance()->get_TutorialFinishedHandlerCount(),
              std::string(row.tutorialStarted) == "first_run" ? 1 : 0);
    world.Step();  // the social kit answers its initialisation
    EXPECT_EQ(social->get_IsInitialized(), row.gameStarted);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StartTableTest,
    ::testing::Values(StartRow{"CheckpointReached", true, true, true, "", false, true, false, true},
                      StartRow{"FirstRun", true, false, false, "first_run", true, false, true, false},
                      StartRow{"AfterRestart", false, false, true, "after_restart", false, false, false, false},
                      StartRow{"MainScreen", false, true, false, "", false, true, false, false}),
    [](const ::testing::TestParamInfo<StartRow>& info) { return std::string(info.param.name); });

TEST_F(GameStartTest, AReloadDeletesTheSavedCoinsBeforeTheTablesLoad) {
    GameConfig::set_TutorialActive(false);
    GameConfig::set_ReloadPending(true);
    PlayerProgress::set_CoinsText("12345");
    StartMain();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(PrefKeys::Coins));
    EXPECT_EQ(tables->get_State(), PresentationItem::StateDone);
    EXPECT_DOUBLE_EQ(tables->get_Coins(), 0.0);
}

// A main scene opened directly goes to the loader and runs nothing of its start sequence: no
// item is shown, the coins and the reload flag stay for the scene the loader brings back.
TEST_F(GameStartTest, AMainSceneWithoutTheLoaderGoesThereFirstAndStartsNothing) {
    GameConfig::set_TutorialActive(false);
    GameConfig::set_ReloadPending(true);
    PlayerProgress::set_CoinsText("12345");
    world.LoadScene(GameFlow::MainSceneName);  // awake; the loader replaces it at the next frame
    EXPECT_EQ(tables->get_State(), PresentationItem::StateNew);
    EXPECT_EQ(PlayerProgress::get_CoinsText(), "12345");
    EXPECT_TRUE(GameConfig::get_ReloadPending());

    world.Steps(3);  // the loader comes, marks itself and brings the main scene back
    EXPECT_TRUE(GameFlow::get_SceneLoaded());
    EXPECT_EQ(engine::Scenes::loadedLevelName(), GameFlow::MainSceneName);
    ASSERT_TRUE(GameDataTables::Instance);
    EXPECT_EQ(GameDataTables::Instance->get_State(), PresentationItem::StateDone);
    EXPECT_DOUBLE_EQ(GameDataTables::Instance->get_Coins(), 0.0);
    EXPECT_FALSE(GameConfig::get_ReloadPending());  // the post-restart tutorial took it
}

TEST_F(GameStartTest, TheMainScreenDuringTheTutorialLeavesThePanelsWhereTheyAre) {
    UseProbeTutorials();
    GameConfig::set_TutorialActive(true);
    StartMain();
    const engine::Vector3 hudAt = hud->transform()->localPosition();
    hud->GetComponent<LocalSlideTween>()->SlideToOffset();
    world.RunFor(0.5f);
    screens->ShowMainScreen();
    world.RunFor(0.5f);
    EXPECT_TRUE(GameFlow::get_IsGameStarted());
    EXPECT_NE(hud->transform()->localPosition(), hudAt);  // still away
    EXPECT_TRUE(social->get_IsInitialized());
}

TEST_F(GameStartTest, PanelsSlideAwayAfterTheNavigatorWentHomeAndBackWithTheHudTargets) {
    GameConfig::set_TutorialActive(false);
    StartMain();
    world.RunFor(0.5f);
    navigator->GoToScreen(3);
    screens->HideMainPanels();
    EXPECT_EQ(ScreenNavigator::get_CurrentScreen(), ScreenNavigator::HomeScreen);
    EXPECT_FALSE(fade->gameObject()->activeSelf());
    world.RunFor(0.5f);
    EXPECT_FLOAT_EQ(hud->transform()->localPosition().y, 200.0f);

    // The HUD comes back; once home, the floating texts take the counter where it now is.
    hud->GetComponent<LocalSlideTween>()->home = {40.0f, 0.0f, 0.0f};
    screens->ShowMainPanels();
    world.RunFor(0.5f);
    EXPECT_TRUE(fade->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(spawner->get_CoinTarget().x, 40.0f);
}

TEST_F(GameStartTest, ALockedNavigatorStaysWhereItIs) {
    StartMain();
    navigator->GoToScreen(3);
    MenuButton::set_IsNavigationLocked(true);
    screens->HideMainPanels();
    EXPECT_EQ(ScreenNavigator::get_CurrentScreen(), 3);
    MenuButton::set_IsNavigationLocked(false);
    navigator->ReturnHome();
}

// The tutorial manager outlives the scene: its finish handler goes once it has run, and with
// the controller.
TEST_F(GameStartTest, TheTutorialFinishHandlerGoesOnceItRanAndWithTheController) {
    UseProbeTutorials();
    GameConfig::set_TutorialActive(true);
    StartMain();
    Ref<TutorialManager> tutorial = TutorialManager::get_Instance();
    ASSERT_EQ(tutorial->get_TutorialFinishedHandlerCount(), 1);
    fade->gameObject()->SetActive(false);
    tutorial->get_CurrentEntryObject()->GetComponent<bwtest::TutorialProbe>()->Advance();  // the last step ends
    EXPECT_FALSE(GameConfig::get_TutorialActive());
    EXPECT_TRUE(fade->gameObject()->activeSelf());  // the finish played the fade
    EXPECT_EQ(tutorial->get_TutorialFinishedHandlerCount(), 0);

    screens->StartTutorial();
    ASSERT_EQ(tutorial->get_TutorialFinishedHandlerCount(), 1);
    engine::Object::Destroy(screens->gameObject());
    world.Step();
    EXPECT_EQ(tutorial->get_TutorialFinishedHandlerCount(), 0);
}

TEST_F(GameStartTest, ABrokenOrMissingTutorialDoesNotStart) {
    StartMain();
    Ref<TutorialManager> tutorial = TutorialManager::get_Instance();
    for (const char* text : {"{", R"({"steps": 3})", R"([1, 2])"}) {
        SCOPED_TRACE(text);
        GameConfig::set_TutorialActive(true);
        EXPECT_FALSE(tutorial->LoadSteps(text));
        EXPECT_EQ(tutorial->get_StepCount(), 0);
    }
    world.ClearLog();
    tutorial->StartTutorial("tutorial/none", 0);
    EXPECT_TRUE(GameConfig::get_TutorialActive());  // not finished: it never started
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "tutorial/none"));
}

}  // namespace

namespace {

TEST_F(GameStartTest, SavedBoostsResumeOnlyWhenTheMainScreenOpens) {
    UseProbeTutorials();
    GameConfig::set_TutorialActive(true);
    RewardManager::SetTapBoostSeconds(40);
    RewardManager::SetTapBoostMultiplier(3);
    StartMain();
    EXPECT_FALSE(RewardManager::IsTapBoostActive());
    EXPECT_DOUBLE_EQ(tables->tapBoost, 1.0);
    screens->ShowMainScreen();
    EXPECT_TRUE(RewardManager::IsTapBoostActive());
    EXPECT_DOUBLE_EQ(tables->tapBoost, 3.0);
    EXPECT_DOUBLE_EQ(tables->idleBoost, 1.0);  // no idle boost was saved
    EXPECT_EQ(RewardManager::GetTapBoostSeconds(), 40);
}

}  // namespace
