// PremiumPackList and PremiumPackRow: the premium store's list of currency packs, one row per
// premium pack of the data tables in table order.
//
//   if (PremiumPackList::Instance) PremiumPackList::Instance->RefreshList();   // prices arrived
//   PremiumPackRow::BuyPack(2);                                                  // the buy button
//
// A row shows the pack's icon, its badge (sprite and text) when the pack has one, its name and
// its sub-line (a text key and an argument joined by a comma; the store's no-product text for
// none, which centres the name), and its price: the store's price label of the pack's product
// once the store has sent its product list, before that the currency prefix and the record's
// own price ("$0.99"). A pack whose product the store's list lacks keeps showing its own price
// rather than nothing. The buy button carries exactly one listener, whatever the row showed
// before. The rows follow the language while enabled; a row not yet bound (index -1) ignores it.
// The first list of a scene is the instance; RefreshList reloads its list view.
#pragma once

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/callbacks.h"
#include "screens/lists/table_list_source.h"

#include <optional>
#include <string>

class PremiumPackRow : public RecyclingListItem {
    BW_OBJECT(PremiumPackRow, RecyclingListItem)
public:
    // Shown before a record's own price.
    static constexpr const char* CurrencyPrefix = "$";
    // The name's and the sub-line's heights with a sub-line; the name's without.
    static constexpr float NameYWithSubLine = 25.0f;
    static constexpr float SubLineY = -15.0f;
    static constexpr float NameYAlone = 0.0f;

    int index = -1;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> badge;
    engine::Ref<engine::Text> badgeText;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> subLineText;
    engine::Ref<engine::RectTransform> nameRect;
    engine::Ref<engine::RectTransform> subLineRect;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Button> buyButton;

    PremiumPackRow() = default;
    PremiumPackRow(const PremiumPackRow&) = default;

    void OnEnable() override;
    void OnDisable() override;

    void SetIndex(int index) override;
    void OnLanguageChanged();
    void SetSubtitleLayout(bool withSubLine);
    static void BuyPack(int index);
    void OnBuyClicked() { BuyPack(index); }

    // What a store row shows as the price of a product sold for real money: the store's
    // label once any has arrived (the record's own price when the store lacks this product),
    // else the currency prefix and the record's price.
    static std::string PriceText(const std::optional<std::string>& productId, float recordPrice);

private:
    // The badge text, the sub-line and the name again.
    void SetTexts(bool layout);

    ChangeCallback languageHandler_;
};

class PremiumPackList : public TableListSource {
    BW_OBJECT(PremiumPackList, TableListSource)
public:
    static engine::Ref<PremiumPackList> Instance;

    PremiumPackList() = default;
    PremiumPackList(const PremiumPackList& other) : TableListSource(other) {}

    void Awake() override;
    int GetItemCount(RecyclingListView& list) override;
    RecyclingListItem* GetCell(RecyclingListView& list, int index) override { return GiveRow<PremiumPackRow>(list, index); }
    void RefreshList();
};
