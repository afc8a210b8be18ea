// PremiumPackList: the premium store's list of currency packs. The purchase handling refreshes
// it when the store's product list arrives, so each pack shows the store's price.
//
//   if (PremiumPackList::Instance) PremiumPackList::Instance->RefreshList();
//
// This build holds the instance and the refresh: one price label per premium pack of the data
// tables, in table order, the store's display price of the pack's product (empty while the
// store has not named one, and for a pack that is not sold through the store).
#pragma once

#include "engine/script/mono_behaviour.h"

#include <string>
#include <vector>

class PremiumPackList : public engine::MonoBehaviour {
    BW_OBJECT(PremiumPackList, engine::MonoBehaviour)
public:
    // The scene's list, published in Awake.
    static engine::Ref<PremiumPackList> Instance;

    void Awake() override;
    void RefreshList();

    const std::vector<std::string>& get_PriceLabels() const { return priceLabels_; }
    int get_Refreshes() const { return refreshes_; }

private:
    std::vector<std::string> priceLabels_;
    int refreshes_ = 0;
};
