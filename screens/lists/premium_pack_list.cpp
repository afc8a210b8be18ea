#include "screens/lists/premium_pack_list.h"

#include "foundation/game_data_tables.h"

engine::Ref<PremiumPackList> PremiumPackList::Instance;

void PremiumPackList::Awake() { Instance = this; }

void PremiumPackList::RefreshList() {
    ++refreshes_;
    priceLabels_.clear();
    if (!GameDataTables::Instance) return;
    const GameDataTables& tables = *GameDataTables::Instance;
    for (const PremiumPackRecord& pack : tables.premiumPacks()) {
        std::string label;
        if (pack.get_ProductId()) tables.productPrices.TryGetValue(*pack.get_ProductId(), label);
        priceLabels_.push_back(label);
    }
}
