/*
 * Connects the purchase kit's events to the economy, the gift-box dialog, the price labels and the
 * popups. One private list pairs each event with its handler, and enabling and disabling both walk
 * it, so additions and removals stay matched. A successful purchase is looked up by product id,
 * first for its kind and then, for packs and store items, for its amount; an id missing from a
 * table it needs grants nothing.
 */
#include "services/purchase_event_handler.h"

#include "engine/log/log.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization_keys.h"
#include "screens/dialogs/gift_box_dialog.h"
#include "screens/lists/premium_pack_list.h"
#include "services/economy_manager.h"
#include "ui/popup_manager.h"

using platform::StoreKit;

namespace {

// Both restore outcomes use this popup with the same title; only the message key differs.
void ShowRestoreMessage(const char* messageKey) {
    auto options = std::make_shared<PopupOptions>();
    options->prefab = PopupManager::instance->GetPopupPrefab(0);
    options->titleKey = L10nKeys::StoreRestoreTitle;
    options->message = messageKey;
    PopupManager::instance->ShowPopup(options);
}

// A gift box's wait hears that nothing was paid, so it ends instead of polling on.
void EndGiftBoxWait() {
    // Outside a wait the result stays untouched, so a failed pack purchase leaves no NotPaid
    // behind for a later gift box.
    if (GiftBoxDialog::get_IsWaiting()) GiftBoxDialog::PurchaseResult = GiftBoxDialog::NotPaid;
}

}  // namespace

// Adds (with `add` true) or removes the twelve handlers, in the kit's order.
template <class Op>
void PurchaseEventHandler::ForEachEvent(Op op) {
    // The events carry different argument types, so op is a generic callable compiled for each
    // pairing of types. A new handler needs just one line here to be both added and removed.
    op(StoreKit::ProductListReceived(), &PurchaseEventHandler::OnProductListReceived);
    op(StoreKit::PurchaseSucceeded(), &PurchaseEventHandler::OnPurchaseSucceeded);
    op(StoreKit::PurchaseFailed(), &PurchaseEventHandler::OnPurchaseFailed);
    op(StoreKit::PurchaseCancelled(), &PurchaseEventHandler::OnPurchaseCancelled);
    op(StoreKit::RestoreFailed(), &PurchaseEventHandler::OnRestoreFailed);
    op(StoreKit::RestoreFinished(), &PurchaseEventHandler::OnRestoreFinished);
    op(StoreKit::ProductListRequestFailed(), &PurchaseEventHandler::OnProductListRequestFailed);
    op(StoreKit::ReceiptRefreshFailed(), &PurchaseEventHandler::OnReceiptRefreshFailed);
    op(StoreKit::TransactionDeferred(), &PurchaseEventHandler::OnTransactionDeferred);
    op(StoreKit::TransactionRestored(), &PurchaseEventHandler::OnTransactionRestored);
    op(StoreKit::TransactionQueueEmptied(), &PurchaseEventHandler::OnTransactionQueueEmptied);
    op(StoreKit::DownloadsUpdated(), &PurchaseEventHandler::OnDownloadsUpdated);
}

void PurchaseEventHandler::OnEnable() {
    ForEachEvent([this](auto& event, auto method) { event.Add({this, method}); });
}

void PurchaseEventHandler::OnDisable() {
    // Builds the same object and method pair that OnEnable added, so that the entry can be
    // matched.
    ForEachEvent([this](auto& event, auto method) { event.Remove({this, method}); });
}

void PurchaseEventHandler::OnProductListReceived(const std::vector<StoreKit::Product>& products) {
    engine::Debug::Log("Purchases: " + std::to_string(products.size()) + " products received");
    for (const StoreKit::Product& product : products) {
        engine::Debug::Log("Purchases: product " + product.ToString() + " ---");
        // A currency "$" and a price "0.99" are stored as "$0.99" under the product id, with no
        // space between.
        GameDataTables::Instance->productPrices.Set(product.productId, product.currency + product.price);
    }
    // The refresh comes after the loop, so the list finds all the new prices in place; with no
    // list present the labels are still stored.
    if (PremiumPackList::Instance) PremiumPackList::Instance->RefreshList();
}

void PurchaseEventHandler::OnPurchaseSucceeded(const StoreKit::Transaction& transaction) {
    engine::Debug::Log("Purchases: purchase succeeded: " + transaction.ToString());
    const GameDataTables& tables = *GameDataTables::Instance;
    ProductKind kind{};
    // An unknown id leaves the method inside this block, so the value-initialised kind is never
    // acted on.
    if (!tables.productKinds().TryGetValue(transaction.productId, kind)) {
        // Nothing the store tables sell: grant nothing, show no success, end the wait.
        engine::Debug::LogError("Purchases: the store reported a purchase of " + transaction.productId +
                                ", which the store tables do not sell; nothing is granted");
        if (PopupManager::instance) PopupManager::instance->HideLoadingPopup(false);
        return;
    }
    int value = 0;
    // Each granted purchase returns from inside its case. A break is reached when the id has a
    // kind but no amount, and leads to the error below the switch.
    switch (kind) {
        case ProductKind::PremiumPack:
            if (tables.packAmounts().TryGetValue(transaction.productId, value)) {
                EconomyManager::Instance->OnPremiumPurchased(value);
                return;
            }
            break;
        case ProductKind::StoreItem:
            if (tables.itemAmounts().TryGetValue(transaction.productId, value)) {
                EconomyManager::UnlockStoreItem(value);
                return;
            }
            break;
        case ProductKind::GiftBox:
            // The gift-box dialog's wait opens the box; with none waiting the box is owed.
            if (GiftBoxDialog::get_IsWaiting()) {
                GiftBoxDialog::PurchaseResult = GiftBoxDialog::Paid;
            } else {
                GiftBoxDialog::AddOwedBox();
                engine::Debug::Log("Purchases: a gift box was paid while no gift box waited; it is owed (" +
                                   std::to_string(GiftBoxDialog::get_OwedBoxes()) + ")");
            }
            return;
    }
    engine::Debug::LogError("Purchases: " + transaction.productId + " has no amount in the store tables; nothing is granted");
    // Neither economy call was reached on this path, so the loading popup is closed here.
    if (PopupManager::instance) PopupManager::instance->HideLoadingPopup(false);
}

void PurchaseEventHandler::OnPurchaseFailed(const std::string& error) {
    engine::Debug::Log("Purchases: purchase failed: " + error);
    // The wait is ended first, so a waiting dialog's result is already NotPaid when the economy
    // reacts.
    EndGiftBoxWait();
    EconomyManager::Instance->OnPurchaseFailed();
}

void PurchaseEventHandler::OnPurchaseCancelled(const std::string& error) {
    engine::Debug::Log("Purchases: purchase cancelled: " + error);
    EndGiftBoxWait();
    EconomyManager::Instance->OnPurchaseCancelled();
}

void PurchaseEventHandler::OnRestoreFailed(const std::string& error) {
    engine::Debug::Log("Purchases: restore failed: " + error);
    // A failed restore shows the same text key as a failed purchase, under the restore title.
    ShowRestoreMessage(L10nKeys::StorePurchaseFailed);
}

void PurchaseEventHandler::OnRestoreFinished() {
    engine::Debug::Log("Purchases: restore finished");
    ShowRestoreMessage(L10nKeys::StoreRestoreDone);
}

void PurchaseEventHandler::OnProductListRequestFailed(const std::string& error) {
    engine::Debug::Log("Purchases: product request failed: " + error);
}

void PurchaseEventHandler::OnReceiptRefreshFailed(const std::string& error) {
    engine::Debug::Log("Purchases: receipt refresh failed: " + error);
}

void PurchaseEventHandler::OnTransactionDeferred(const StoreKit::Transaction& transaction) {
    // A deferred purchase is still undecided, so nothing is granted and a gift box's wait is not
    // ended here.
    engine::Debug::Log("Purchases: transaction deferred: " + transaction.ToString());
}

void PurchaseEventHandler::OnTransactionRestored(const StoreKit::Transaction& transaction) {
    engine::Debug::Log("Purchases: transaction restored: " + transaction.ToString());
}

void PurchaseEventHandler::OnTransactionQueueEmptied() { engine::Debug::Log("Purchases: transaction queue emptied"); }

void PurchaseEventHandler::OnDownloadsUpdated(const std::vector<std::string>& downloads) {
    engine::Debug::Log("Purchases: downloads updated");
    // Each entry gets its own log line; an empty list leaves only the heading.
    for (const std::string& d : downloads) engine::Debug::Log(d);
}
