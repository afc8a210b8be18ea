// The level upgrade panel on the main scene's upgrade page: its placement by screen shape, the
// tracks' texts, fills and button looks, upgrades refused and made, the stage skins (the maps
// over the shipped skin table, a choice neither map knows, the reset) and its tabs and states.
#include "services/economy_fixture.h"

#include "gameplay/stage_controller.h"
#include "screens/main_pages.h"
#include "screens/panels/level_upgrade_panel.h"
#include "ui/art/interface_sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Each test begins with the economy running and the upgrade page open, and drives the panel
// through its public methods and images.
class LevelUpgrades : public bwtest::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        StartEconomy();
        // The economy must be started first, since it brings up the scene that owns the navigator.
        // The half second lets the page arrive before the panel is used.
        ui.navigator->GoToScreen(ScreenNavigator::Upgrades);
        world.RunFor(0.5f);
        panel = ui.upgradePanel;
    }
    // Reads the choice stored under the slot's name, so the skin tests check what was saved for
    // the stage rather than what is drawn.
    static int Variant(StageSlot slot) { return PlayerProgress::GetStageSlotChoice(StageSlotName(slot)); }
    static bool Shown(const engine::Ref<engine::Component>& c) { return c->gameObject()->activeSelf(); }
    // Corners 0 and 2 lie diagonally opposite, so they are enough to span the rectangle as its
    // minimum and maximum.
    static engine::Rect Box(const engine::Component& c) {
        const auto corners = c.GetComponent<engine::RectTransform>()->GetWorldCorners();
        return engine::Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
    }

    engine::Ref<LevelUpgradePanel> panel;
};

// Only the proportions count: 1080 by 1920 and 720 by 1280 are both 9 to 16 and give the same
// height, while the wider 3 to 4 screen puts the panel about 41 units higher.
TEST(LevelUpgradePanelPlacement, ThePanelRisesOnWiderScreens) {
    struct Case {
        int width, height;
        float y;
    } cases[] = {{1080, 1920, 155.65f}, {768, 1024, 196.79532f}, {720, 1280, 155.65f}};
    for (const Case& c : cases) EXPECT_NEAR(LevelUpgradePanel::PlacedY(c.width, c.height), c.y, 1e-3f) << c.width;
}

TEST_F(LevelUpgrades, AtTheLastStageLevelTheNextStageHidesAndTheRankTrackStays) {
    // One below the count is the last level that still has a next one, and that next level's
    // number is the count itself. Levels are written straight to the progress, so the panel has to
    // be refreshed by hand.
    PlayerProgress::set_StageLevel(tables->get_StageCount() - 1);
    panel->RefreshAll(true);
    EXPECT_TRUE(Shown(panel->nextStageLevelText));
    EXPECT_EQ(panel->nextStageLevelText->text(), std::to_string(tables->get_StageCount()));

    PlayerProgress::set_StageLevel(tables->get_StageCount());
    panel->RefreshAll(true);
    EXPECT_FALSE(Shown(panel->nextStageLevelText));
    EXPECT_FALSE(Shown(panel->nextStageIncomeText));
    // The size is checked first, because the loop below would pass on an empty list without
    // testing anything.
    ASSERT_EQ(panel->stageOnlyObjects.size(), 3u);
    for (const auto& object : panel->stageOnlyObjects) EXPECT_FALSE(object->activeSelf());
    // The rank has its own level, so its next step stays on show after the stage track has ended.
    EXPECT_TRUE(Shown(panel->nextRankLevelText));
    for (const auto& object : panel->rankOnlyObjects) EXPECT_TRUE(object->activeSelf());
    EXPECT_EQ(panel->nextRankLevelText->text(), std::to_string(PlayerProgress::get_RankLevel() + 1));
}

TEST_F(LevelUpgrades, FillsStartAtAFifthOfATenthAndTheButtonLooksAffordableFromFull) {
    // Small shares show an empty bar: 0.04 gives 0, while 0.05 already gives 0.05. Above the cost
    // the fill stays at 1, so 1.5 looks like 1.0. The button changes its look only at the full
    // cost, not at 0.99.
    struct Case {
        double coinsShare;  // of the next stage's cost
        float fill;
        int sprite;
    } cases[] = {{0.04, 0.0f, LevelUpgradePanel::ShortSprite},
                 {0.05, 0.05f, LevelUpgradePanel::ShortSprite},
                 {0.06, 0.06f, LevelUpgradePanel::ShortSprite},
                 {0.99, 0.99f, LevelUpgradePanel::ShortSprite},
                 {1.0, 1.0f, LevelUpgradePanel::AffordableSprite},
                 {1.5, 1.0f, LevelUpgradePanel::AffordableSprite}};
    // With a target of zero every share would come to zero coins and the cases would no longer
    // differ.
    ASSERT_GT(tables->get_StageTarget(), 0.0);
    for (const Case& c : cases) {
        tables->coins = tables->get_StageTarget() * c.coinsShare;
        // The fills change in this call, but the button looks wait for the Tick. The fill is read
        // before that Tick, which can also pay income and move the coins.
        panel->UpdateFills();
        EXPECT_NEAR(panel->stageFill->fillAmount(), c.fill, 1e-5f) << c.coinsShare;
        Tick();  // the button looks follow every second
        EXPECT_EQ(panel->stageButtonImages[0]->sprite(), panel->buttonSprites[std::size_t(c.sprite)]) << c.coinsShare;
    }
}

// Both images of each upgrade button take its look, short or affordable; the arrow on the
// button keeps its own picture over them; the button lies clear of its track's fill.
TEST_F(LevelUpgrades, EachUpgradeButtonShowsItsLookAndKeepsItsArrow) {
    const auto arrow = MainInterface::SpriteNamed(InterfaceSprites::TabNormal[1]);
    // If the sprite were missing, the arrow check further down could pass by comparing null with
    // null.
    ASSERT_TRUE(arrow);
    for (double share : {0.5, 1.0}) {
        // Scaled from the dearer track, so at 1.0 both are affordable. At 0.5 the cheaper one may
        // be affordable too: targets of 100 and 40 give 50 coins. That is why a button's two
        // images are compared with each other and not with a fixed look.
        tables->coins = std::max(tables->get_StageTarget(), tables->get_RankTarget()) * share;
        panel->UpdateFills();
        Tick();
        // Walks pointers to the two lists, so the address tells which track is being checked, both
        // for the trace and for choosing the fill.
        for (const auto* images : {&panel->stageButtonImages, &panel->rankButtonImages}) {
            SCOPED_TRACE(std::to_string(share) + (images == &panel->stageButtonImages ? " stage" : " rank"));
            ASSERT_EQ(images->size(), 2u);
            for (const auto& image : *images) EXPECT_EQ(image->sprite(), images->front()->sprite()) << image->gameObject()->name();
            EXPECT_NE(images->front()->sprite(), arrow);
            int arrows = 0;
            for (const auto& image : images->front()->GetComponentsInChildren<engine::Image>())
                if (image->gameObject()->name() == "Glyph") {
                    ++arrows;
                    EXPECT_EQ(image->sprite(), arrow);
                }
            // Exactly one arrow is required; with none, the sprite check inside the loop would
            // never have run.
            EXPECT_EQ(arrows, 1);
            const auto& fill = images == &panel->stageButtonImages ? panel->stageFill : panel->rankFill;
            EXPECT_FALSE(Box(*images->front()).Overlaps(Box(*fill)));
        }
    }
}

TEST_F(LevelUpgrades, ARefusedUpgradePlaysTheFailureAndChangesNothing) {
    panel->RefreshAll(true);
    // With no coins the upgrade has to be refused. The texts are captured next as the state that
    // must survive it.
    tables->coins = 0.0;
    const std::string level = panel->stageLevelText->text(), cost = panel->stageCostText->text();
    const std::size_t before = SoundsPlaying();
    panel->UpgradeStage();
    // Exactly one new sound is expected from the refusal, counted from just before the call.
    EXPECT_EQ(SoundsPlaying() - before, 1u);
    EXPECT_EQ(PlayerProgress::get_StageLevel(), std::stoi(level));
    EXPECT_EQ(panel->stageLevelText->text(), level);
    EXPECT_EQ(panel->stageCostText->text(), cost);

    // Paid, the track moves on and the page's fill routine starts again.
    tables->coins = tables->get_StageTarget();
    // Having exactly the target is enough to pay, which agrees with the button looking affordable
    // at a share of 1.0.
    panel->UpgradeStage();
    EXPECT_EQ(panel->stageLevelText->text(), std::to_string(std::stoi(level) + 1));
    EXPECT_TRUE(ui.pages[ScreenNavigator::Upgrades]->fillRoutine);

    // The coins are far more than needed, so only the navigation lock can hold the rank at 1.
    MenuButton::set_IsNavigationLocked(true);
    tables->coins = 1e12;
    panel->UpgradeRank();
    EXPECT_EQ(panel->rankLevelText->text(), std::to_string(PlayerProgress::get_RankLevel()));
    EXPECT_EQ(PlayerProgress::get_RankLevel(), 1);
}

TEST_F(LevelUpgrades, TheSkinMapsKeysAreTheShippedCategoriesIds) {
    // Comparing whole sets catches both mistakes: a shipped skin that the map lacks and a map key
    // that no skin has.
    std::set<int> first, second;
    for (const StageSkinRecord& skin : tables->stageSkins()) {
        if (skin.get_Category() == GameDataTables::StageSkinCategories[0]) first.insert(skin.get_Id());
        if (skin.get_Category() == GameDataTables::StageSkinCategories[1]) second.insert(skin.get_Id());
    }
    std::set<int> firstKeys, secondKeys;
    // The names run crosswise: SecondSkinMap is matched against category 0 and FirstSkinMap
    // against category 1.
    for (const auto& [id, variant] : panel->SecondSkinMap) firstKeys.insert(id);
    for (const auto& [id, variant] : panel->FirstSkinMap) secondKeys.insert(id);
    EXPECT_EQ(first, firstKeys);  // the first category is saved as choice C, worn by slot 1
    EXPECT_EQ(second, secondKeys);
}

TEST_F(LevelUpgrades, SavedSkinsDressTheStageAndAnUnknownOneFallsBackOnItsOwnSlot) {
    // Choice A sets the quarter pieces and choice C the wheel, each through its own map: A 7 gives
    // variant 1 and C 13 gives variant 4. An id the map does not know gives variant 0 on that slot
    // and leaves the other alone, so {7, 5} still dresses the pieces with 1.
    struct Case {
        int choiceA, choiceC;
        int pieces, wheel;
    } cases[] = {
        {7, 13, 1, 4},
        {4, 3, 0, 0},
        {10, 12, 2, 3},
        {99, 9, 0, 2},  // A names no skin: its slot shows the first, C still applies
        {7, 5, 1, 0},   // a skin of another category saved as C
    };
    for (const Case& c : cases) {
        GameConfig::set_StageSkinChoiceA(c.choiceA);
        GameConfig::set_StageSkinChoiceC(c.choiceC);
        panel->ApplyStageSkins();
        EXPECT_EQ(Variant(StageSlot::QuarterPieces), c.pieces) << c.choiceA;
        EXPECT_EQ(Variant(StageSlot::Wheel), c.wheel) << c.choiceC;
    }

    // The last case left the pieces at variant 1, so their return to 0 is a real change. The ids 4
    // and 3 written by the reset are the pair that the second case maps to variant 0 on both
    // slots.
    panel->ResetStageSkins();
    EXPECT_EQ(GameConfig::get_StageSkinChoiceB(), -1);
    EXPECT_EQ(GameConfig::get_StageSkinChoiceA(), 4);
    EXPECT_EQ(GameConfig::get_StageSkinChoiceC(), 3);
    EXPECT_EQ(Variant(StageSlot::QuarterPieces), 0);
    EXPECT_EQ(Variant(StageSlot::Wheel), 0);
}

TEST_F(LevelUpgrades, StatesOpenOnlyFromTheMainScreenAndCloseOnlyTheirOwn) {
    // Traced as current and previous: opening 20 from 10 gives 20 and 10, the two refused calls
    // leave current at 20, and closing 20 gives 10 and 20.
    State().current = 10;
    LevelUpgradePanel::OpenState(20);
    EXPECT_EQ(State().current, 20);
    EXPECT_EQ(State().previous, 10);
    LevelUpgradePanel::OpenState(21);  // not from the main screen
    EXPECT_EQ(State().current, 20);
    LevelUpgradePanel::CloseState(21);  // not the current state
    EXPECT_EQ(State().current, 20);
    LevelUpgradePanel::CloseState(20);
    EXPECT_EQ(State().current, 10);
    EXPECT_EQ(State().previous, 20);
    // The current state is 10 again, from which the same open worked before, so only the lock can
    // refuse it.
    MenuButton::set_IsNavigationLocked(true);
    LevelUpgradePanel::OpenState(20);
    EXPECT_EQ(State().current, 10);
}

TEST_F(LevelUpgrades, TheTabsSwitchOnlyToAnotherTabTheCurrentOneOnlyClicks) {
    const int state = MainInterface::UpgradeTabsState;
    // SelectTab acts only while the state passed to it fits, so the page's own state is made
    // current first.
    State().current = state;
    std::size_t before = SoundsPlaying();
    // Tab 0 is already selected, so the call is heard as one click while both pages stay as they
    // were.
    panel->SelectTab(state, 0);
    EXPECT_EQ(SoundsPlaying() - before, 1u);
    EXPECT_TRUE(panel->tabPages[0]->activeSelf());
    EXPECT_FALSE(panel->tabPages[1]->activeSelf());

    panel->SelectTab(state, 1);
    EXPECT_EQ(panel->currentTab, 1);
    EXPECT_FALSE(panel->tabPages[0]->activeSelf());
    EXPECT_TRUE(panel->tabPages[1]->activeSelf());
    EXPECT_TRUE(panel->tabMarkers[1]->activeSelf());

    // Counted afresh, since the switch above may have added a sound of its own.
    before = SoundsPlaying();
    panel->SelectTab(state + 1, 0);  // another state: nothing, not even the click
    EXPECT_EQ(SoundsPlaying(), before);
    // Tab 0 would have been a real change from tab 1, so an unchanged value shows that the call
    // was refused.
    EXPECT_EQ(panel->currentTab, 1);
}

}  // namespace
