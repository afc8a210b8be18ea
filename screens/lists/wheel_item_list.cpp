/*
 * Shows the wheel items with income, price and a bar for how close the player is to affording
 * each, and handles buying them. SetIndex fills a row and ends in UpdateAffordability, which a
 * timed coroutine also repeats. A successful purchase goes back through RefreshTexts. Rows and
 * list share one coroutine that refits the navigator's row. Positions count from 0 and item ids
 * from 1, hence the index + 1 in the lookups.
 */
#include "screens/lists/wheel_item_list.h"

#include "engine/log/log.h"
#include "engine/time/time.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/number_util.h"
#include "foundation/player_progress.h"
#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "screens/pages/main_page.h"
#include "services/economy_manager.h"
#include "ui/art/interface_sprites.h"
#include "ui/art/sprite_registry.h"
#include "ui/art/ui_palette.h"
#include "ui/navigation/menu_button.h"
#include "ui/navigation/screen_navigator.h"

namespace Art = InterfaceSprites;

namespace {

engine::Coroutine FitListRow() {
    // Lets a frame pass, so that the fitting works on labels already updated.
    co_yield nullptr;
    ScreenNavigator::Instance->FitFrameToLabel(WheelItemRow::ListScreen);
    ScreenNavigator::Instance->FitRemainderWidth(WheelItemRow::ListScreen);
}

}  // namespace

void WheelItemRow::OnEnable() {
    RestartAffordabilityRoutine();
    languageHandler_ = ChangeCallback(this, &WheelItemRow::OnLanguageChanged);
    Localization::add_LanguageChanged(languageHandler_);
}

void WheelItemRow::OnDisable() { Localization::remove_LanguageChanged(languageHandler_); }

std::string WheelItemRow::IncomeLine(bool withLevel) const {
    std::string unit = Localization::Get(L10nKeys::HudPerSecond);
    const int level = PlayerProgress::GetItemLevel(index + 1);
    // At level 3 the unit gains " - Lv 3"; at level 0 it stays bare.
    if (withLevel && level != 0) unit += LevelSeparator + std::to_string(level);
    std::string suffix;
    // SplitRate fills suffix while returning the number, so it needs its own statement: inside the
    // concatenation below, suffix could be read before it was written.
    const std::string number = NumberUtil::SplitRate(suffix, AmountDigits, GameDataTables::Instance->GetItem(index + 1).get_IncomePerLevel());
    return IncomePrefix + number + suffix + " " + unit;
}

void WheelItemRow::SetIndex(int i) {
    StopAllCoroutines();
    index = i;
    const WheelItemRecord& item = GameDataTables::Instance->GetItem(index + 1);
    icon->set_sprite(SpriteRegistry::instance->GetSprite(item.get_IconName().value_or("")));
    Localization::SetText(item.get_NameKey().value_or(""), nameText);
    RefreshTexts();
}

void WheelItemRow::RefreshTexts() {
    incomeText->set_text(IncomeLine(true));
    priceText->set_text(NumberUtil::ShortJoined(AmountDigits, GameDataTables::Instance->GetItemPrice(index + 1)));
    UpdateAffordability();
}

void WheelItemRow::OnLanguageChanged() {
    if (index == -1) return;
    incomeText->set_text(IncomeLine(false));
    Localization::SetText(GameDataTables::Instance->GetItem(index + 1).get_NameKey().value_or(""), nameText);
    // An inactive row cannot run a coroutine, so the refit is started just for an enabled one.
    if (isActiveAndEnabled()) StartCoroutine("ResizeRoutine");
}

void WheelItemRow::UpdateAffordability() {
    lastRatio = GameDataTables::Instance->GetItemAffordRatio(index + 1);
    // A ratio of 0.03 shows an empty bar, while lastRatio keeps the 0.03.
    fill->set_fillAmount(lastRatio < PanelRoutineRunner::FillFloor ? 0.0f : lastRatio);
    SpriteRegistry& sprites = *SpriteRegistry::instance;
    const UiPalette& palette = *UiPalette::instance;
    const char* background = Art::FrameLocked;
    const char* button = Art::ButtonDisabled;
    engine::Color iconColour = palette.get_DarkGrey(), name = palette.get_Grey(), income = palette.get_LightGrey();
    bool fillShown = false;
    // Affordability is tested before ownership, so an owned item the player can pay for takes this
    // look. At a ratio of 0.4, an item of level 3 takes the owned look with the bar at 0.4, and
    // one of level 0 keeps the locked look with the bar hidden.
    if (fill->fillAmount() == 1.0f) {
        background = Art::FrameSelected;
        button = Art::Button;
        iconColour = palette.get_White();
        name = palette.get_PaleCyan();
        income = palette.get_White();
        fillShown = true;
    } else if (PlayerProgress::GetItemLevel(index + 1) != 0) {
        background = Art::Frame;
        button = Art::ButtonPressed;
        iconColour = palette.get_White();
        name = palette.get_Cyan();
        income = palette.get_Teal();
        fillShown = true;
    }
    firstBackground->set_sprite(sprites.GetSprite(background));
    secondBackground->set_sprite(sprites.GetSprite(background));
    icon->set_color(iconColour);
    nameText->set_color(name);
    incomeText->set_color(income);
    buyButtonImage->set_sprite(sprites.GetSprite(button));
    fill->gameObject()->SetActive(fillShown);
}

engine::Coroutine WheelItemRow::AffordabilityRoutine() {
    for (;;) {
        if (index != -1) UpdateAffordability();
        co_yield engine::WaitForSeconds(AffordabilitySeconds);
    }
}

void WheelItemRow::RestartAffordabilityRoutine() {
    try {
        // Start and OnEnable both come here; stopping first keeps one loop running instead of two.
        StopCoroutine("AffordabilityRoutine");
        StartCoroutine("AffordabilityRoutine");
    } catch (const std::exception&) {
        // An inactive row cannot run it; its next enabling starts it.
    }
}

void WheelItemRow::Buy() {
    if (MenuButton::get_IsNavigationLocked()) return;
    if (!EconomyManager::Instance->BuyWheelItem(index + 1)) {
        SoundEffectManager::instance->Play(SoundEffects::Failure, false);
        return;
    }
    // Runs after the purchase, so that the income line, the price and the bar are read from the
    // item's state as it is now.
    RefreshTexts();
    SoundEffectManager::instance->Play(SoundEffects::Purchase, false);
}

engine::Coroutine WheelItemRow::ResizeRoutine() { return FitListRow(); }

void WheelItemList::Start() {
    TableListSource::Start();
    StartCoroutine("ResizeRoutine");
}

int WheelItemList::GetItemCount(RecyclingListView&) { return GameConfig::get_ItemListCount(); }

void WheelItemList::UpdateHeader() {
    // The header label is optional: Update comes here every frame, and a list without one skips
    // the work.
    if (headerText) headerText->set_text(HeaderText + std::to_string(PlayerProgress::get_TotalCharacters()));
}

engine::Coroutine WheelItemList::ResizeRoutine() { return FitListRow(); }
