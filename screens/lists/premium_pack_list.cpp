/*
 * Presents the premium packs as store rows and starts their purchase. SetIndex binds a row to a
 * pack and sets everything on it, while a language change rewrites just the texts. Both go through
 * SetTexts, whose flag says whether the name and sub line are also repositioned. The buy button
 * hands the pack's index to the store controller.
 */
#include "screens/lists/premium_pack_list.h"

#include "engine/runtime/format.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "ui/art/sprite_registry.h"
#include "ui/navigation/store_controller.h"

engine::Ref<PremiumPackList> PremiumPackList::Instance;

namespace {

std::shared_ptr<engine::Sprite> SpriteOf(const OptionalText& name) {
    return SpriteRegistry::instance->GetSprite(name.value_or(""));
}

// Moves a rect vertically only; its x, set when the prefab was built, is kept.
void PlaceY(const engine::Ref<engine::RectTransform>& rect, float y) {
    rect->set_anchoredPosition({rect->anchoredPosition().x, y});
}

}  // namespace

std::string PremiumPackRow::PriceText(const std::optional<std::string>& productId, float recordPrice) {
    const auto& prices = GameDataTables::Instance->productPrices;
    std::string label;
    // A price listed for the product wins; without a product id or an entry, the table's own price
    // is shown after the currency prefix, so 2.5 reads as the prefix followed by 2.5.
    if (prices.Count() > 0 && productId && prices.TryGetValue(*productId, label)) return label;
    return CurrencyPrefix + engine::Format("{0}", recordPrice);
}

void PremiumPackRow::OnEnable() {
    languageHandler_ = ChangeCallback(this, &PremiumPackRow::OnLanguageChanged);
    Localization::add_LanguageChanged(languageHandler_);
}

void PremiumPackRow::OnDisable() { Localization::remove_LanguageChanged(languageHandler_); }

void PremiumPackRow::SetIndex(int i) {
    StopAllCoroutines();
    index = i;
    const PremiumPackRecord& pack = GameDataTables::Instance->premiumPacks()[index];
    icon->set_sprite(SpriteOf(pack.get_IconName()));
    // The layout depends on the pack and not on the language, so it is set only when the row is
    // bound.
    SetTexts(true);
    priceText->set_text(PriceText(pack.get_ProductId(), pack.get_Price()));
    buyButton->onClick.RemoveAllListeners();
    buyButton->onClick.AddListener({this, &PremiumPackRow::OnBuyClicked});
}

void PremiumPackRow::SetTexts(bool layout) {
    const PremiumPackRecord& pack = GameDataTables::Instance->premiumPacks()[index];
    if (pack.get_FlagB()) {
        // Switched on explicitly, because a recycled row may have had its badge hidden by the
        // previous pack.
        badge->gameObject()->SetActive(true);
        badge->set_sprite(SpriteOf(pack.get_TextB()));
        Localization::SetText(pack.get_TextC().value_or(""), badgeText);
    } else {
        badge->gameObject()->SetActive(false);
    }
    // A missing label key and one equal to NoProductText both mean that the pack has no sub line.
    const std::string subLine = pack.get_LabelKey().value_or(GameDataTables::NoProductText);
    const bool withSubLine = subLine != GameDataTables::NoProductText;
    if (layout) SetSubtitleLayout(withSubLine);
    if (withSubLine) {
        // The value is a key, optionally followed by a comma and an argument: "bonus,50" gives key
        // "bonus" and argument "50". Only the first comma splits, so "a,b,c" gives the argument
        // "b,c"; without a comma the whole value is the key and the argument is empty.
        const std::size_t comma = subLine.find(',');
        const std::string key = subLine.substr(0, comma);
        const std::string argument = comma == std::string::npos ? std::string() : subLine.substr(comma + 1);
        subLineText->set_text(engine::Format(Localization::Get(key), argument));
    }
    Localization::SetText(pack.get_NameKey().value_or(""), nameText);
}

void PremiumPackRow::OnLanguageChanged() {
    if (index == -1) return;
    SetTexts(false);
}

void PremiumPackRow::SetSubtitleLayout(bool withSubLine) {
    if (withSubLine) {
        PlaceY(nameRect, NameYWithSubLine);
        PlaceY(subLineRect, SubLineY);
        nameText->set_alignment(engine::TextAnchor::LowerCenter);
    } else {
        PlaceY(nameRect, NameYAlone);
        nameText->set_alignment(engine::TextAnchor::MiddleCenter);
    }
}

void PremiumPackRow::BuyPack(int index) { StoreController::BuyPremiumPack(index); }

void PremiumPackList::Awake() {
    TableListSource::Awake();
    // The first list to awake stays the shared instance; later ones leave it alone.
    if (!Instance) Instance = this;
}

int PremiumPackList::GetItemCount(RecyclingListView&) { return GameDataTables::Instance->premiumPacks().Count(); }

void PremiumPackList::RefreshList() { listView->ReloadData(); }
