// The level reload on the main scene: its steps and waits, the view's flight before the
// panel, the panel by mode, the reload by the panel's button with the kept bar, and a missing
// prefab.
#include "engine/core/scene.h"
#include "foundation/player_progress.h"
#include "foundation/scene_util.h"
#include "screens/interface_fixture.h"
#include "ui/art/interface_sprites.h"
#include "ui/locators/prefab_spawner.h"

#include <gtest/gtest.h>

namespace {

class LevelReload : public bwtest::InterfaceTest {
protected:
    engine::Ref<engine::Transform> Clone(const char* name) const {
        return SceneUtil::FindDescendant(ui.reload->transform(), std::string(name) + "(Clone)");
    }
    // Steps until the reload panel is there (at most `seconds`); notes whether the view had
    // started back before it came.
    bool RunUntilPanel(float seconds, bool& viewWasGoingBack) {
        viewWasGoingBack = false;
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            if (Clone("ReloadPanel")) return true;
            if (ui.reload->viewMover && ui.reload->viewMover->phase == CurveMover::MovingBack) viewWasGoingBack = true;
            world.Step();
        }
        return bool(Clone("ReloadPanel"));
    }
};

TEST_F(LevelReload, AfterARestartWithAPageOpen) {
    StartInterface();
    ui.navigator->GoToScreen(2);
    world.RunFor(0.5f);
    stage.wheel->RotateBy(40.0f);
    PlayerProgress::set_PlayerName("Robin");

    LevelReloadScreen::Request(false);
    EXPECT_TRUE(GameConfig::get_ReloadPending());
    EXPECT_EQ(ui.reload->get_State(), PresentationItem::StateShown);
    EXPECT_EQ(ScreenNavigator::currentScreen, ScreenNavigator::HomeScreen);
    EXPECT_TRUE(fade->gameObject()->activeSelf());  // the panels wait for the page to go

    world.RunFor(0.27f);
    EXPECT_FALSE(fade->gameObject()->activeSelf());
    EXPECT_TRUE(stage.wheel->get_IsSpinning());  // back to the stage, the shorter way
    EXPECT_EQ(stage.wheel->get_LastSpunItem(), 0);
    EXPECT_FLOAT_EQ(stage.wheel->get_SpinTarget(), 0.0f);
    EXPECT_FALSE(crowd->get_LeadPosed());

    world.RunFor(1.0f);
    EXPECT_FLOAT_EQ(stage.wheel->get_Angle(), 0.0f);
    EXPECT_TRUE(crowd->get_LeadPosed());
    EXPECT_FALSE(Clone("ReloadView"));
    EXPECT_NE(crowd->get_ComboLevel(), LevelReloadScreen::BonusComboLevel);
    EXPECT_FALSE(ui.reload->characterStage->activeSelf());

    world.RunFor(0.5f);
    ASSERT_TRUE(Clone("ReloadView"));
    EXPECT_EQ(ui.reload->viewMover->phase, CurveMover::MovingIn);
    EXPECT_FALSE(Clone("ReloadPanel"));

    bool viewWentBack = false;
    ASSERT_TRUE(RunUntilPanel(12.0f, viewWentBack));
    EXPECT_TRUE(viewWentBack);
    auto panel = Clone("ReloadPanel")->GetComponent<ReloadPanel>();
    EXPECT_TRUE(panel->extraObject->activeSelf());
    EXPECT_EQ(panel->badge->sprite(), panel->badgeSprites[1]);
    EXPECT_EQ(panel->badge->sprite()->name(), InterfaceSprites::ReloadBadges[1]);
    EXPECT_EQ(panel->nameLabel->text(), "Robin");
    EXPECT_TRUE(GameFlow::get_IsGameStarted());  // only the button ends the game's run

    // The button reloads the main scene; the kept bar stays the only one.
    auto bar = NavigationBar::instance;
    panel->get_Button()->onClick.Invoke();
    EXPECT_EQ(ui.reload->get_State(), PresentationItem::StateDone);
    EXPECT_FALSE(GameFlow::get_IsGameStarted());
    world.Steps(3);
    EXPECT_FALSE(panel);  // the old scene is gone
    EXPECT_EQ(NavigationBar::instance, bar);
    EXPECT_EQ(engine::Object::FindObjectsOfType<NavigationBar>().size(), 1u);
    EXPECT_TRUE(ui.navigator);  // the new scene's
    EXPECT_EQ(ScreenNavigator::currentPage, nullptr);  // the old page went with its scene
}

TEST_F(LevelReload, AfterABonusTheCharactersCelebrateAndThePanelShowsTheBonusBadge) {
    StartInterface();
    LevelReloadScreen::Request(true);
    EXPECT_FALSE(fade->gameObject()->activeSelf());  // home already: no first wait
    world.RunFor(1.02f);
    EXPECT_EQ(crowd->get_ComboLevel(), LevelReloadScreen::BonusComboLevel);
    EXPECT_TRUE(ui.reload->characterStage->activeSelf());
    EXPECT_EQ(PrefabSpawner::instance->transform()->childCount(), 1);

    bool viewWentBack = false;
    ASSERT_TRUE(RunUntilPanel(12.0f, viewWentBack));
    auto panel = Clone("ReloadPanel")->GetComponent<ReloadPanel>();
    EXPECT_FALSE(panel->extraObject->activeSelf());
    EXPECT_EQ(panel->badge->sprite()->name(), InterfaceSprites::ReloadBadges[0]);
}

TEST_F(LevelReload, AMissingViewPrefabIsNamedAndTheSequenceStopsThere) {
    StartInterface();
    ui.reload->viewPrefab = nullptr;
    world.ClearLog();
    LevelReloadScreen::Request(false);
    world.RunFor(2.0f);
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "no view prefab"));
    EXPECT_FALSE(Clone("ReloadPanel"));
    EXPECT_EQ(ui.reload->get_State(), PresentationItem::StateShown);
}

}  // namespace
