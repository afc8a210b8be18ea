/*
 * Fills the store's item rows and hides the buy area of the capacity and doubling items once they
 * are owned. SetIndex puts a row in its default state, picks the premium or real-money price by
 * position, and then applies ownership; the store's request event applies ownership again later.
 * Purchases are passed on to StoreController.
 */
#include "screens/lists/store_item_list.h"

#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "screens/lists/premium_pack_list.h"
#include "ui/art/sprite_registry.h"
#include "ui/navigation/store_controller.h"

engine::Ref<StoreItemList> StoreItemList::Instance;

void StoreItemRow::OnEnable() {
    requestHandler_ = Callback(this, &StoreItemRow::OnStoreItemRequested);
    languageHandler_ = ChangeCallback(this, &StoreItemRow::OnLanguageChanged);
    StoreController::add_StoreItemRequested(requestHandler_);
    Localization::add_LanguageChanged(languageHandler_);
}

void StoreItemRow::OnDisable() {
    StoreController::remove_StoreItemRequested(requestHandler_);
    Localization::remove_LanguageChanged(languageHandler_);
}

void StoreItemRow::SetIndex(int i) {
    StopAllCoroutines();
    index = i;
    // A pooled row may come from another position, so the marker and the buy area are reset before
    // the branches below change them.
    premiumMarker->gameObject()->SetActive(false);
    buyArea->SetActive(true);
    const StoreItemRecord& item = GameDataTables::Instance->storeItems()[index];
    icon->set_sprite(SpriteRegistry::instance->GetSprite(item.get_IconName().value_or("")));
    Localization::SetText(item.get_NameKey().value_or(""), nameText);
    if (index < CapacityPosition) {
        premiumMarker->gameObject()->SetActive(true);
        priceText->set_text(std::to_string(item.get_PremiumPrice()));
    } else {
        priceText->set_text(PremiumPackRow::PriceText(item.get_ProductId(), item.get_Price()));
        HideOwned();
    }
    buyButton->onClick.RemoveAllListeners();
    buyButton->onClick.AddListener({this, &StoreItemRow::OnBuyClicked});
}

// Hides but does not show: the area comes back when SetIndex binds the row again. The limit is
// tested for exactly 50, so a limit of 49 leaves the area visible.
void StoreItemRow::HideOwned() {
    if (index == CapacityPosition && GameConfig::get_CapacityLimit() == FullCapacity) buyArea->SetActive(false);
    if (index == DoublingPosition && GameConfig::get_IncomeDoubled()) buyArea->SetActive(false);
}

void StoreItemRow::OnStoreItemRequested() {
    if (index == -1) return;
    HideOwned();
}

void StoreItemRow::OnLanguageChanged() {
    if (index == -1) return;
    Localization::SetText(GameDataTables::Instance->storeItems()[index].get_NameKey().value_or(""), nameText);
}

void StoreItemRow::BuyItem(int index) { StoreController::BuyStoreItem(index); }

void StoreItemList::Awake() {
    TableListSource::Awake();
    // The first list to wake becomes the instance; one waking while it is set leaves it alone.
    if (!Instance) Instance = this;
}

int StoreItemList::GetItemCount(RecyclingListView&) { return GameDataTables::Instance->storeItems().Count(); }

void StoreItemList::RefreshList() { listView->ReloadData(); }
