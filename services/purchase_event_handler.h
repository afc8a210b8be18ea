// PurchaseEventHandler: turns the purchase kit's reports into the game's effects. It records
// the store's price labels, hands a successful purchase to the economy (a premium pack's
// currency, a store item's reward), tells the economy of a failure or a cancellation so the
// loading popup closes, and ends a restore with a message.
//
//   a scene object carries it; OnEnable adds its twelve handlers to the kit, OnDisable removes them.
//
// A new product list refreshes the premium packs' prices (PremiumPackList), replacing earlier
// labels. A gift box paid while the gift-box dialog waits sets the dialog's PurchaseResult to
// 1 and grants nothing itself; paid while no wait runs, the box is counted as owed
// (GiftBoxDialog::AddOwedBox) so the payment is not lost. A failure or a cancellation during
// a wait sets PurchaseResult to 2, so the wait ends.
//
// A product id that the store tables do not know grants nothing and shows no success: it is
// logged, and the loading popup closes. The six other kit events are only logged, each with
// its fixed text and its argument; a transaction is logged as its product and id, never more.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "platform/kits/store_kit.h"

#include <string>
#include <vector>

class PurchaseEventHandler : public engine::MonoBehaviour {
    BW_OBJECT(PurchaseEventHandler, engine::MonoBehaviour)
public:
    void OnEnable() override;
    void OnDisable() override;

    // Each product's display price: its currency text and its price text joined.
    void OnProductListReceived(const std::vector<platform::StoreKit::Product>& products);
    void OnPurchaseSucceeded(const platform::StoreKit::Transaction& transaction);
    void OnPurchaseFailed(const std::string& error);
    void OnPurchaseCancelled(const std::string& error);
    void OnRestoreFailed(const std::string& error);
    void OnRestoreFinished();

    void OnProductListRequestFailed(const std::string& error);
    void OnReceiptRefreshFailed(const std::string& error);
    void OnTransactionDeferred(const platform::StoreKit::Transaction& transaction);
    void OnTransactionRestored(const platform::StoreKit::Transaction& transaction);
    void OnTransactionQueueEmptied();
    void OnDownloadsUpdated(const std::vector<std::string>& downloads);

private:
    template <class Op>
    void ForEachEvent(Op op);
};
