/*
 * Keeps a row of parallel lists, one entry per wheel item, in step with the player's levels and
 * means. Position i in each list stands for item id i + 1. The bars come first: UpdateFills writes
 * the affordability into the page's shared images, and RefreshItems reads it back to choose
 * sprites and colours. Texts are rewritten apart from that, at start, on a full refresh and for
 * the single item bought.
 */
#include "screens/panels/wheel_item_shop_panel.h"

#include "engine/runtime/format.h"
#include "foundation/game_clock.h"
#include "foundation/game_data_tables.h"
#include "foundation/localized_label.h"
#include "foundation/number_util.h"
#include "foundation/player_progress.h"
#include "foundation/scene_util.h"
#include "screens/pages/main_page.h"
#include "services/economy_manager.h"
#include "ui/art/ui_palette.h"
#include "ui/navigation/menu_button.h"

#include <string>

void WheelItemShopPanel::Start() {
    // The images must be taken before RefreshItems, which reads a missing fill as 0 and would show
    // no item as affordable.
    if (page) fillImages = page->fillImages;
    NameItems();
    UpdateTexts();
    RefreshItems();
}

void WheelItemShopPanel::NameItems() {
    for (std::size_t i = 0; i < itemCaptions.size(); ++i) {
        auto label = itemCaptions[i]->GetComponent<LocalizedLabel>();
        if (!label) continue;
        // A table row without a name key leaves the label with an empty key.
        label->key = GameDataTables::Instance->GetItem(int(i) + 1).get_NameKey().value_or("");
        label->UpdateText();
    }
}

void WheelItemShopPanel::UpdateTexts() {
    // The price list sets the count for both texts, so incomeLabels needs at least as many entries
    // as priceLabels.
    for (int i = 0; i < int(priceLabels.size()); ++i) {
        UpdatePrice(i);
        UpdateIncome(i);
    }
}

void WheelItemShopPanel::OnEnable() {
    secondHandler_ = Callback(this, &WheelItemShopPanel::OnSecondTick);
    fiveSecondHandler_ = Callback(this, &WheelItemShopPanel::OnFiveSecondTick);
    if (!GameClock::Instance) return;
    GameClock::Instance->add_SecondTick(secondHandler_);
    GameClock::Instance->add_FiveSecondTick(fiveSecondHandler_);
}

void WheelItemShopPanel::OnDisable() {
    if (!GameClock::Instance) return;
    GameClock::Instance->remove_SecondTick(secondHandler_);
    GameClock::Instance->remove_FiveSecondTick(fiveSecondHandler_);
}

void WheelItemShopPanel::UpdateFills() {
    const GameDataTables& tables = *GameDataTables::Instance;
    for (int i = 0; i < int(fillImages.size()); ++i) {
        const float ratio = tables.GetItemAffordRatio(i + 1);
        fillImages[std::size_t(i)]->set_fillAmount(ratio < PanelRoutineRunner::FillFloor ? 0.0f : ratio);
    }
}

void WheelItemShopPanel::UpdatePrice(int index) {
    priceLabels[std::size_t(index)]->set_text(NumberUtil::ShortJoined(AmountDigits, GameDataTables::Instance->GetItemPrice(index + 1)));
}

void WheelItemShopPanel::UpdateIncome(int index) {
    const int level = PlayerProgress::GetItemLevel(index + 1);
    const std::string levelText = level > 0 ? LevelPrefix + std::to_string(level) : NotOwnedText;
    std::string suffix;
    // SplitRate returns the number and writes its unit into suffix, so it has to run before the
    // text is formatted. A number of 1.5 with suffix K at level 3 reads "+1.5K /s", then "Lv 3" on
    // the next line.
    std::string number = NumberUtil::SplitRate(suffix, AmountDigits,
                                               GameDataTables::Instance->GetItem(index + 1).get_IncomePerLevel());
    incomeLabels[std::size_t(index)]->set_text(engine::Format(IncomeFormat, number, suffix, levelText));
}

void WheelItemShopPanel::RefreshItems() {
    // Must come first, as the looks below are derived from the fill amounts it sets.
    UpdateFills();
    headerLabel->set_text(HeaderPrefix + std::to_string(PlayerProgress::get_TotalCharacters()));
    const UiPalette& palette = *UiPalette::instance;
    for (std::size_t i = 0; i < itemLabels.size(); ++i) {
        const float fill = i < fillImages.size() ? fillImages[i]->fillAmount() : 0.0f;
        const int level = PlayerProgress::GetItemLevel(int(i) + 1);
        // Affordability is tested before ownership: a full bar wins even at level 0. A bar at 0.6
        // gives the owned look at level 2 and the not-owned look at level 0.
        const int look = fill == 1.0f ? AffordableLook : level > 0 ? OwnedLook : NotOwnedLook;
        if (i < itemIcons.size() && std::size_t(look) < itemIconSprites.size()) itemIcons[i]->set_sprite(itemIconSprites[std::size_t(look)]);
        if (i < itemBadges.size() && std::size_t(look) < badgeSprites.size()) itemBadges[i]->set_sprite(badgeSprites[std::size_t(look)]);
        // These defaults are the affordable colours; the two other looks override them below.
        engine::Color label = palette.get_White(), caption = palette.get_PaleCyan(), income = palette.get_White();
        if (look == OwnedLook) {
            caption = palette.get_Cyan();
            income = palette.get_Teal();
        } else if (look == NotOwnedLook) {
            label = palette.get_DarkGrey();
            caption = palette.get_Grey();
            income = palette.get_LightGrey();
        }
        itemLabels[i]->set_color(label);
        if (i < itemCaptions.size()) itemCaptions[i]->set_color(caption);
        if (i < incomeLabels.size()) incomeLabels[i]->set_color(income);
        // The bar is switched on again here once an unowned item becomes affordable.
        if (i < fillImages.size()) fillImages[i]->gameObject()->SetActive(look != NotOwnedLook);
    }
}

void WheelItemShopPanel::Buy(int index) {
    if (MenuButton::get_IsNavigationLocked()) return;
    // The economy takes the id, counted from 1, while the log line below and the labels use the
    // index, counted from 0.
    if (!EconomyManager::Instance->BuyWheelItem(index + 1)) {
        SceneUtil::Log("item shop: coins short for item " + std::to_string(index));
        return;
    }
    // Only the bought item's texts change, but all the bars are redrawn, since the purchase may
    // alter what else is affordable. Sprites and colours wait for the next second tick.
    UpdateFills();
    UpdatePrice(index);
    UpdateIncome(index);
    if (page) page->StartFillRoutine();
}

void WheelItemShopPanel::Refresh(bool full) {
    UpdateFills();
    if (!full) return;
    if (page) fillImages = page->fillImages;
    UpdateTexts();
}
