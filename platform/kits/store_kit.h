// The store's purchase kit, as a local stand-in: product data, purchases of one product at a
// time, restores, and the kit's twelve events.
//
//   StoreKit::PurchaseSucceeded().Add({this, &Handler::OnPurchaseSucceeded});
//   StoreKit::RequestProductData({"com.beatwheel.gems.1"});   // ProductListReceived, next frame
//   StoreKit::PurchaseProduct("com.beatwheel.gems.1", 1);      // PurchaseSucceeded, next frame
//   StoreKit::RestoreCompletedTransactions();                  // RestoreFinished, next frame
//
// Nothing is bought: every call returns at once, is recorded (KitLog, kit "store_kit", the data
// folder's store_kit.jsonl) with the outcome the settings chose, and is answered on the next
// frame through the events:
// - products come from the resource store_products.json, {"products": [{"id", "currency",
//   "price"}, ...]}: a request lists the known ones of the ids asked for, in the order asked;
//   unknown ids are left out, as the real store leaves out invalid ones. When the resource cannot
//   be read, ProductListRequestFailed says why.
// - a purchase: "store.purchase" = "succeed" (the default), "fail" or "cancel". A product that
//   is not in the resource, or payments switched off ("store.payments" = "off"; default "on"),
//   fail whatever the setting. A success completes a transaction with a new id and keeps it in
//   the data folder's store_kit.json ({"transactions": [{"product", "transaction",
//   "quantity"}]}), saved through a temporary file; a file that does not read back is kept beside
//   it as store_kit.json.damaged and the kit starts a new one.
// - a restore: "store.restore" = "finish" (the default) or "fail". A finished restore raises
//   TransactionRestored for each kept transaction, then RestoreFinished; it grants nothing.
// An unknown setting value is logged and reads as the default.
//
// Of the six further events the stand-in raises ProductListRequestFailed and
// TransactionRestored; it never defers a payment, refreshes a receipt or downloads content.
#pragma once

#include "engine/core/event.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class StoreKit {
public:
    static constexpr const char* Kit = "store_kit";
    static constexpr const char* ProductsResource = "store_products";
    static constexpr const char* PurchasesFileName = "store_kit.json";
    static constexpr const char* PurchaseSetting = "store.purchase";
    static constexpr const char* RestoreSetting = "store.restore";
    static constexpr const char* PaymentsSetting = "store.payments";

    struct Product {
        std::string productId;
        std::string currency;  // the currency's text, "$" or "EUR"
        std::string price;     // the price's text, "0.99"
        std::string ToString() const;
    };
    // The product bought, the store's id of the transaction and the store's receipt. The
    // receipt proves the payment: it is never logged, recorded or kept, and ToString leaves
    // it out.
    struct Transaction {
        std::string productId;
        std::string transactionId;
        int quantity = 1;
        std::string receipt;
        std::string ToString() const;
    };

    // Payments are allowed ("store.payments").
    static bool CanMakePayments();
    static void RequestProductData(const std::vector<std::string>& productIds);
    static void PurchaseProduct(std::string_view productId, int quantity);
    static void RestoreCompletedTransactions();
    // The transactions kept in store_kit.json, oldest first.
    static std::vector<Transaction> CompletedTransactions();

    static engine::Event<void(const std::vector<Product>&)>& ProductListReceived();
    static engine::Event<void(const Transaction&)>& PurchaseSucceeded();
    static engine::Event<void(const std::string&)>& PurchaseFailed();
    static engine::Event<void(const std::string&)>& PurchaseCancelled();
    static engine::Event<void(const std::string&)>& RestoreFailed();
    static engine::Event<void()>& RestoreFinished();
    static engine::Event<void(const std::string&)>& ProductListRequestFailed();
    static engine::Event<void(const std::string&)>& ReceiptRefreshFailed();
    static engine::Event<void(const Transaction&)>& TransactionDeferred();
    static engine::Event<void(const Transaction&)>& TransactionRestored();
    static engine::Event<void()>& TransactionQueueEmptied();
    static engine::Event<void(const std::vector<std::string>&)>& DownloadsUpdated();
};

}  // namespace platform
