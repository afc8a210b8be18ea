// The progress lists on the main scene's pages: achievement rows locked and unlocked and the
// wheel items their descriptions name, wheel item rows by level and affordability, and stage
// skin rows locked by stage level and chosen by category.
#include "services/economy_fixture.h"

#include "engine/resources/resources.h"
#include "screens/lists/achievement_list.h"
#include "screens/lists/stage_skin_list.h"
#include "screens/lists/wheel_item_list.h"
#include "screens/pages/main_page.h"
#include "screens/panels/level_upgrade_panel.h"
#include "ui/art/interface_sprites.h"
#include "ui/art/sprite_registry.h"
#include "ui/art/ui_palette.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// English texts of the keys the rows format.
constexpr const char* Texts = R"(achievement.item.desc = Reach level {0} of {1}
achievement.last_stage.desc = Reach stage {0} with {1}
item.stadium = Stadium
hud.per_second = per second
skin.required = From stage {0}
)";

class ProgressLists : public bwtest::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        Localization::ResetState();  // the scene loads these texts afresh
        const auto res = dir.path() / "res";
        std::filesystem::create_directories(res / "localization");
        std::ofstream(res / "localization" / "English.txt") << Texts;
        std::vector<std::string> roots = engine::Resources::roots();
        roots.insert(roots.begin(), res.string());
        engine::Resources::set_roots(roots);
    }
    // The texts of this test's languages are not left to the next one.
    void TearDown() override {
        EconomyTest::TearDown();
        Localization::ResetState();
    }
    // The page shown with its list's panel, and the list laid out.
    void Show(int screen, const engine::Ref<engine::GameObject>& listPanel) {
        ui.navigator->GoToScreen(screen);
        world.RunFor(0.5f);
        if (listPanel) listPanel->SetActive(true);
        world.Steps(2);
    }
    template <class Row>
    Row& RowAt(const engine::Ref<RecyclingListView>& list, int index) {
        auto* row = dynamic_cast<Row*>(list->GetVisibleCell(index));
        if (!row) throw std::runtime_error("row " + std::to_string(index) + " not shown");
        return *row;
    }
};

TEST_F(ProgressLists, AchievementRowsNameTheirItemUpToRowFourteen) {
    StartEconomy();
    Show(ScreenNavigator::Achievements, {});
    auto& list = ui.achievementList->listView;
    list->SetScrollOffset(list->GetItemOffset(13, true));
    world.Steps(2);
    EXPECT_EQ(RowAt<AchievementListRow>(list, 14).descriptionText->text(), "Reach level 25 of Stadium");
    EXPECT_EQ(RowAt<AchievementListRow>(list, 15).descriptionText->text(), "Reach stage {0} with {1}");

    // Locked: greys and the locked icon; unlocked at the next five-second tick.
    const UiPalette& palette = *UiPalette::instance;
    AchievementListRow& row = RowAt<AchievementListRow>(list, 14);
    EXPECT_EQ(row.titleText->color(), palette.get_LightGrey());
    EXPECT_EQ(row.icon->sprite(), SpriteRegistry::instance->GetSprite(InterfaceSprites::LockedIcon));
    AchievementTracker::Unlock(tables->achievements()[14].get_Id());
    clock->FiveSecondTick.Raise();
    EXPECT_EQ(row.titleText->color(), palette.get_AccentPurple());
    EXPECT_EQ(row.descriptionText->color(), palette.get_Lilac());
}

TEST_F(ProgressLists, WheelItemRowsByLevelAndAffordability) {
    StartEconomy();
    auto& page = *ui.pages[ScreenNavigator::Items];
    page.tabPanels[0]->SetActive(false);
    Show(ScreenNavigator::Items, page.tabPanels[1]);
    auto& list = ui.itemList->listView;
    WheelItemRow& row = RowAt<WheelItemRow>(list, 0);
    EXPECT_EQ(row.incomeText->text().find(WheelItemRow::LevelSeparator), std::string::npos);

    struct Case {
        double share;  // of the item's price
        float fill;
        const char* background;
    } cases[] = {{0.04, 0.0f, InterfaceSprites::FrameLocked},
                 {0.05, 0.05f, InterfaceSprites::FrameLocked},
                 {0.5, 0.5f, InterfaceSprites::FrameLocked},
                 {1.0, 1.0f, InterfaceSprites::FrameSelected}};  // affordable, not owned
    for (const Case& c : cases) {
        tables->coins = tables->GetItemPrice(1) * c.share;
        world.RunFor(0.25f);  // the row's affordability check
        EXPECT_NEAR(row.fill->fillAmount(), c.fill, 1e-5f) << c.share;
        EXPECT_EQ(row.firstBackground->sprite(), SpriteRegistry::instance->GetSprite(c.background)) << c.share;
        EXPECT_EQ(row.fill->gameObject()->activeSelf(), c.fill == 1.0f) << c.share;
    }

    // Bought: the line gains the level; a language change drops it until the next fill.
    const std::size_t sounds = SoundsPlaying();
    row.Buy();
    EXPECT_EQ(SoundsPlaying() - sounds, 1u);
    EXPECT_NE(row.incomeText->text().find(WheelItemRow::LevelSeparator + std::string("1")), std::string::npos);
    Localization::set_language("French");
    EXPECT_EQ(row.incomeText->text().find(WheelItemRow::LevelSeparator), std::string::npos);
    row.SetIndex(0);
    EXPECT_NE(row.incomeText->text().find(WheelItemRow::LevelSeparator), std::string::npos);

    // Refused: the failure sound, nothing changed; locked: nothing at all.
    tables->coins = 0.0;
    const std::string price = row.priceText->text();
    row.Buy();
    EXPECT_EQ(row.priceText->text(), price);
    EXPECT_EQ(PlayerProgress::GetItemLevel(1), 1);
    MenuButton::set_IsNavigationLocked(true);
    tables->coins = 1e9;
    const std::size_t locked = SoundsPlaying();
    row.Buy();
    EXPECT_EQ(SoundsPlaying(), locked);
    EXPECT_EQ(PlayerProgress::GetItemLevel(1), 1);
}

TEST_F(ProgressLists, SkinRowsUnlockAtTheirLevelAndAChoiceMovesWithinItsCategory) {
    PlayerProgress::set_StageLevel(12);
    StartEconomy();
    Show(ScreenNavigator::Upgrades, ui.upgradePanel->tabPages[1]);
    auto& list = ui.skinList->listView;
    const auto rowOfId = [&](int id) -> StageSkinRow& { return RowAt<StageSkinRow>(list, id - 1); };
    EXPECT_FALSE(rowOfId(7).lockMarker->activeSelf());  // lights, from level 12
    EXPECT_TRUE(rowOfId(7).chooseObject->activeSelf());
    EXPECT_FALSE(rowOfId(4).chooseObject->activeSelf());  // the saved choice A
    EXPECT_FALSE(rowOfId(3).chooseObject->activeSelf());  // the saved choice C
    EXPECT_TRUE(rowOfId(5).lockMarker->activeSelf());     // from level 25
    EXPECT_FALSE(rowOfId(5).chooseObject->activeSelf());
    EXPECT_EQ(rowOfId(5).requiredText->text(), "From stage 25");

    rowOfId(7).chooseButton->onClick.Invoke();
    EXPECT_EQ(GameConfig::get_StageSkinChoiceA(), 7);
    EXPECT_FALSE(rowOfId(7).chooseObject->activeSelf());
    EXPECT_TRUE(rowOfId(4).chooseObject->activeSelf());
    EXPECT_FALSE(rowOfId(3).chooseObject->activeSelf());  // another category: unchanged
    EXPECT_EQ(GameConfig::get_StageSkinChoiceC(), 3);
    EXPECT_EQ(PlayerProgress::GetStageSlotChoice(StageSlotName(StageSlot::QuarterPieces)), 1);
}

TEST_F(ProgressLists, ASkinUnlocksExactlyAtItsStageLevel) {
    struct Case {
        int level;
        bool locked;
    } cases[] = {{4, true}, {5, false}, {6, false}};  // skin 1 needs stage level 5
    StartEconomy();
    Show(ScreenNavigator::Upgrades, ui.upgradePanel->tabPages[1]);
    StageSkinRow& row = RowAt<StageSkinRow>(ui.skinList->listView, 0);
    for (const Case& c : cases) {
        PlayerProgress::set_StageLevel(c.level);
        row.SetIndex(0);
        EXPECT_EQ(row.lockMarker->activeSelf(), c.locked) << c.level;
        EXPECT_EQ(row.requiredText->gameObject()->activeSelf(), c.locked) << c.level;
        EXPECT_EQ(row.chooseObject->activeSelf(), !c.locked) << c.level;
    }
}

}  // namespace
