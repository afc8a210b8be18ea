// StoreItemList and StoreItemRow: the store's items, one row per store item of the data
// tables in table order. Positions carry meaning: 0 and 1 are paid in premium currency (the
// row shows the premium marker and the premium price), 2 raises the capacity limit and 3 is
// the income doubling (both sold for real money, priced as the premium packs are).
//
//   StoreItemRow::BuyItem(3);                       // the buy button: the store buys the item
//   StoreItemList::Instance->RefreshList();         // the economy, after granting an item
//
// Position 2 hides its buy area once the capacity limit reads FullCapacity, position 3 once
// doubling is owned: when the row is filled, and on every StoreItemRequested of the store
// controller whichever item was asked for. The buy button carries exactly one listener. A row
// not yet bound (index -1) ignores the language and the store's event.
#pragma once

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/callbacks.h"
#include "screens/lists/table_list_source.h"

class StoreItemRow : public RecyclingListItem {
    BW_OBJECT(StoreItemRow, RecyclingListItem)
public:
    static constexpr int CapacityPosition = 2;
    static constexpr int DoublingPosition = 3;
    // The capacity limit once the capacity item is owned.
    static constexpr int FullCapacity = 50;

    int index = -1;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Component> premiumMarker;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::GameObject> buyArea;
    engine::Ref<engine::Button> buyButton;

    StoreItemRow() = default;
    StoreItemRow(const StoreItemRow&) = default;

    void OnEnable() override;
    void OnDisable() override;

    void SetIndex(int index) override;
    void OnLanguageChanged();
    void OnStoreItemRequested();
    static void BuyItem(int index);
    void OnBuyClicked() { BuyItem(index); }

private:
    // Hides the buy area of an owned capacity or doubling item.
    void HideOwned();

    ChangeCallback languageHandler_;
    Callback requestHandler_;
};

class StoreItemList : public TableListSource {
    BW_OBJECT(StoreItemList, TableListSource)
public:
    static engine::Ref<StoreItemList> Instance;

    StoreItemList() = default;
    StoreItemList(const StoreItemList& other) : TableListSource(other) {}

    void Awake() override;
    int GetItemCount(RecyclingListView& list) override;
    RecyclingListItem* GetCell(RecyclingListView& list, int index) override { return GiveRow<StoreItemRow>(list, index); }
    void RefreshList();
};
