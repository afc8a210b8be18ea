/*
 * Draws two upgrade tracks, sells their next steps, dresses the stage in its saved skins and keeps
 * a small tab and state switch. Levels, targets and progress are read afresh from PlayerProgress
 * and GameDataTables on each redraw, so after a purchase the matching refresh methods must run for
 * the page to catch up. Affordability travels through the fill images: UpdateFills writes them and
 * the one-second tick reads them back to pick the button sprites. Opening and closing states only
 * rewrites the shared AppState, which the tab methods check before they act.
 */
#include "screens/panels/level_upgrade_panel.h"

#include "engine/core/application.h"
#include "engine/log/log.h"
#include "foundation/game_clock.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/number_util.h"
#include "foundation/player_progress.h"
#include "gameplay/stage_controller.h"
#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "screens/pages/main_page.h"
#include "services/economy_manager.h"
#include "ui/navigation/app_state.h"
#include "ui/navigation/menu_button.h"
#include "ui/navigation/screen_navigator.h"

#include <string>

namespace {

void Show(const engine::Ref<engine::Component>& c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

void Play(const char* sound) { SoundEffectManager::instance->Play(sound, false); }

}  // namespace

// With the header's formula a 1080 x 1920 screen has a gap of 0 and gives 155.65, while 1000 x
// 2000 has a gap of about -0.222 and gives about 135.08, so taller screens place the panel lower.
float LevelUpgradePanel::PlacedY(int width, int height) {
    return ScreenNavigator::AspectGap(width, height) * PlaceSlope + PlaceBase;
}

void LevelUpgradePanel::Start() {
    if (!ownRect) return;
    // Only y is computed; x is read back so that the laid-out horizontal position survives.
    ownRect->set_anchoredPosition(
        {ownRect->anchoredPosition().x, PlacedY(engine::Screen::width(), engine::Screen::height())});
}

void LevelUpgradePanel::OnEnable() {
    // The handlers are kept in fields because OnDisable has to remove the same ones it finds
    // registered here.
    secondHandler_ = Callback(this, &LevelUpgradePanel::OnSecondTick);
    fiveSecondHandler_ = Callback(this, &LevelUpgradePanel::OnFiveSecondTick);
    languageHandler_ = ChangeCallback(this, &LevelUpgradePanel::OnLanguageChanged);
    if (GameClock::Instance) {
        GameClock::Instance->add_SecondTick(secondHandler_);
        GameClock::Instance->add_FiveSecondTick(fiveSecondHandler_);
    }
    // The language event is static and needs no clock, so it is subscribed even when there is no
    // GameClock.
    Localization::add_LanguageChanged(languageHandler_);
}

void LevelUpgradePanel::OnDisable() {
    if (GameClock::Instance) {
        GameClock::Instance->remove_SecondTick(secondHandler_);
        GameClock::Instance->remove_FiveSecondTick(fiveSecondHandler_);
    }
    Localization::remove_LanguageChanged(languageHandler_);
}

void LevelUpgradePanel::OnLanguageChanged() {
    // The routine yields before it measures, so the texts that Refresh sets in this same call are
    // in place when the title row is fitted. Only the stage texts carry a translated unit; the
    // rank texts are plain numbers and need no redraw.
    StartCoroutine(ResizeRoutine());
    Refresh();
}

engine::Coroutine LevelUpgradePanel::ResizeRoutine() {
    co_yield nullptr;
    ScreenNavigator::Instance->FitRemainderWidth(UpgradeScreen);
    ScreenNavigator::Instance->FitFrameToLabel(UpgradeScreen);
}

void LevelUpgradePanel::RefreshAll(bool full) {
    UpdateFills();
    if (full) {
        Refresh();
        RefreshRank();
        RefreshStageCost();
        RefreshRankCost();
    }
    UpdateLevelIcon();
}

// Also serves as the language redraw, since the unit is looked up on every call. With 50 stages,
// level 49 still announces 50, and level 50 takes the hiding branch below.
void LevelUpgradePanel::Refresh() {
    const GameDataTables& tables = *GameDataTables::Instance;
    const int level = PlayerProgress::get_StageLevel();
    const std::string unit = UnitSeparator + Localization::Get(L10nKeys::UpgradePerTap);
    stageLevelText->set_text(std::to_string(level));
    stageIncomeText->set_text(NumberUtil::ShortJoined(IncomeDigits, tables.get_StageIncome()) + unit);
    if (level < tables.get_StageCount()) {
        nextStageLevelText->set_text(std::to_string(level + 1));
        // The next income is today's total plus the current stage's income times the multiplier: a
        // total of 40, an income of 5 and a multiplier of 2 show 50.
        const double next = tables.GetCurrentStage().get_Income() * tables.get_StageIncomeMultiplier() + tables.get_StageIncome();
        nextStageIncomeText->set_text(NumberUtil::ShortJoined(IncomeDigits, next) + unit);
        return;
    }
    // Nothing in this class shows these again, so reaching the last level is treated as final for
    // the panel's lifetime.
    Show(nextStageLevelText, false);
    Show(nextStageIncomeText, false);
    for (auto& object : stageOnlyObjects) object->SetActive(false);
}

void LevelUpgradePanel::RefreshRank() {
    const GameDataTables& tables = *GameDataTables::Instance;
    const int level = PlayerProgress::get_RankLevel();
    rankLevelText->set_text(std::to_string(level));
    offlineCapText->set_text(NumberUtil::ShortJoined(CapacityDigits, tables.get_OfflineCap()));
    if (level < tables.get_RankCount()) {
        nextRankLevelText->set_text(std::to_string(level + 1));
        // Unlike the stage income this is no sum: the current rank's row already holds the
        // capacity that the next step brings.
        nextRankCapacityText->set_text(NumberUtil::ShortJoined(CapacityDigits, tables.GetCurrentRank().get_Capacity()));
        return;
    }
    Show(nextRankLevelText, false);
    Show(nextRankCapacityText, false);
    for (auto& object : rankOnlyObjects) object->SetActive(false);
}

void LevelUpgradePanel::RefreshStageCost() {
    stageCostText->set_text(NumberUtil::ShortJoined(CostDigits, GameDataTables::Instance->get_StageTarget()));
}

void LevelUpgradePanel::RefreshRankCost() {
    rankCostText->set_text(NumberUtil::ShortJoined(CostDigits, GameDataTables::Instance->get_RankTarget()));
}

void LevelUpgradePanel::UpdateFills() {
    const GameDataTables& tables = *GameDataTables::Instance;
    const float stage = tables.get_StageProgress(), rank = tables.get_RankProgress();
    // A sliver under the floor is drawn as empty: 0.03 becomes 0, while 0.05 and above is drawn as
    // it is.
    stageFill->set_fillAmount(stage < PanelRoutineRunner::FillFloor ? 0.0f : stage);
    rankFill->set_fillAmount(rank < PanelRoutineRunner::FillFloor ? 0.0f : rank);
}

void LevelUpgradePanel::UpdateButtonSprites() {
    // Both sprite indices, 1 and 2, must exist, so fewer than three sprites leave the buttons as
    // they are.
    if (buttonSprites.size() <= std::size_t(AffordableSprite)) return;
    const auto look = [&](const std::vector<engine::Ref<engine::Image>>& images, const engine::Ref<engine::Image>& fill) {
        // The decision rests on the drawn fill, not on the economy, so it is only as fresh as the
        // last UpdateFills. A fill of 0.99 still gets the short sprite.
        const auto& sprite = buttonSprites[std::size_t(fill->fillAmount() >= 1.0f ? AffordableSprite : ShortSprite)];
        for (auto& image : images) image->set_sprite(sprite);
    };
    look(stageButtonImages, stageFill);
    look(rankButtonImages, rankFill);
}

void LevelUpgradePanel::UpdateLevelIcon() {
    const auto& stages = GameDataTables::Instance->stages();
    const int level = PlayerProgress::get_StageLevel();
    // A level past the table, or an icon number past the icons, leaves the icon as it is.
    if (level < 0 || level >= stages.Count()) return;
    // The lookup has two steps: the level picks a row counted from 0, and that row's number picks
    // the icon, so several levels can share one icon.
    const int icon = stages[level].get_Number();
    if (icon < 0 || icon >= int(levelIcons.size())) return;
    levelIcon->set_sprite(levelIcons[std::size_t(icon)]);
}

void LevelUpgradePanel::Upgrade(bool rank) {
    if (MenuButton::get_IsNavigationLocked()) return;
    EconomyManager& economy = *EconomyManager::Instance;
    // The economy makes the purchase inside this test; everything after it only redraws, so a
    // refusal can return without undoing anything.
    if (rank ? !economy.UpgradeRank() : !economy.UpgradeStage()) {
        Play(SoundEffects::Failure);
        return;
    }
    // Both fills are redrawn whichever track was bought, because a purchase may change what the
    // other can afford. The button sprites follow at the next second tick.
    UpdateFills();
    if (rank) RefreshRankCost();
    else RefreshStageCost();
    if (hostPage) hostPage->StartFillRoutine();
    if (rank) {
        RefreshRank();
    } else {
        Refresh();
        UpdateLevelIcon();
    }
    Play(SoundEffects::Upgrade);
}

// ---- Skins -----------------------------------------------------------------------------------

int LevelUpgradePanel::VariantOf(const std::map<int, int>& map, int skinId, const char* choice) {
    auto it = map.find(skinId);
    if (it != map.end()) return it->second;
    engine::Debug::LogError("LevelUpgradePanel: the saved skin choice " + std::string(choice) + " (" +
                            std::to_string(skinId) + ") names no skin of its stage part; it shows the first");
    return 0;
}

void LevelUpgradePanel::ApplyStageSkins() {
    StageController& stage = *StageController::Instance;
    stage.SetSprite(StageSlot::QuarterPieces, VariantOf(FirstSkinMap, GameConfig::get_StageSkinChoiceA(), "A"));
    stage.SetSprite(StageSlot::Wheel, VariantOf(SecondSkinMap, GameConfig::get_StageSkinChoiceC(), "C"));
}

void LevelUpgradePanel::ResetStageSkins() {
    // The choices are stored first because ApplyStageSkins reads them back from GameConfig. A and
    // C both map to variant 0; B is only stored, as no slot here uses it.
    GameConfig::set_StageSkinChoiceB(ResetChoiceB);
    GameConfig::set_StageSkinChoiceA(ResetChoiceA);
    GameConfig::set_StageSkinChoiceC(ResetChoiceC);
    ApplyStageSkins();
}

void LevelUpgradePanel::RaiseSkinChanged() {
    // Listeners run before the stage is dressed, so a choice that one of them saves is still
    // picked up by the line below.
    skinChanged_.Raise();
    ApplyStageSkins();
}

// ---- Tabs and states -------------------------------------------------------------------------

void LevelUpgradePanel::OpenState(int state) {
    if (MenuButton::get_IsNavigationLocked()) return;
    AppState& app = *AppState::instance;
    if (app.current != MainScreen) return;
    app.current = state;
    app.previous = MainScreen;
}

void LevelUpgradePanel::CloseState(int state) {
    AppState& app = *AppState::instance;
    // The main screen is ruled out first, since closing it would otherwise record it as its own
    // previous state.
    if (app.current == MainScreen || app.current != state) return;
    app.current = MainScreen;
    app.previous = state;
}

void LevelUpgradePanel::SetStateObjectActive(int state, int index, bool active) {
    // The marker changes only while its state is current, so HideObject has to come before
    // CloseState; afterwards the call is ignored.
    if (AppState::instance->current != state) return;
    if (index >= 0 && index < int(tabMarkers.size())) tabMarkers[std::size_t(index)]->SetActive(active);
}

void LevelUpgradePanel::SelectTab(int state, int index) {
    if (MenuButton::get_IsNavigationLocked()) return;
    const AppState& app = *AppState::instance;
    if (!(app.current == state || (app.current == MainScreen && app.previous == state))) return;
    // The click sounds even when the chosen tab is already showing; only the switching is skipped.
    Play(SoundEffects::Click);
    if (index == currentTab) return;
    // Pages and markers are walked separately, so the two lists may differ in length.
    for (std::size_t i = 0; i < tabPages.size(); ++i) tabPages[i]->SetActive(int(i) == index);
    for (std::size_t i = 0; i < tabMarkers.size(); ++i) tabMarkers[i]->SetActive(int(i) == index);
    currentTab = index;
}

void LevelUpgradeButtons::ShowObject() { LevelUpgradePanel::Instance->SetStateObjectActive(stateId, index, true); }
void LevelUpgradeButtons::HideObject() { LevelUpgradePanel::Instance->SetStateObjectActive(stateId, index, false); }
void LevelUpgradeButtons::CloseState() { LevelUpgradePanel::CloseState(stateId); }

void LevelUpgradeButtons::OpenState() {
    LevelUpgradePanel::OpenState(stateId);
    // If the opening was refused and another state is current, SetStateObjectActive ignores this
    // call, so no marker lights up for a state that never opened.
    ShowObject();
}

void LevelUpgradeButtons::SelectTab() { LevelUpgradePanel::Instance->SelectTab(stateId, index); }
