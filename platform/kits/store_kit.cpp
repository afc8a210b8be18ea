/*
 * Answers product, purchase and restore requests from local data: products come from a JSON
 * resource, completed purchases from a state file, and outcomes from settings. Each request
 * settles its outcome before it returns, records the call, then queues a lambda that raises the
 * matching event on the next frame. Those lambdas capture copies, because the request's locals are
 * gone when they run. The events sit in one shared static object that the accessors at the end
 * hand out by reference, so a listener has to be subscribed by the time the queued answer runs.
 */
#include "platform/kits/store_kit.h"

#include "engine/core/application.h"
#include "engine/log/log.h"
#include "engine/runtime/guid.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"
#include "engine/runtime/regular_file.h"
#include "platform/kits/kit_log.h"
#include "platform/kits/kit_state.h"
#include "platform/kits/stand_in_settings.h"

#include <nlohmann/json.hpp>

#include <limits>

#include <filesystem>
#include <optional>
#include <system_error>

namespace platform {
namespace {

struct Events {
    engine::Event<void(const std::vector<StoreKit::Product>&)> productList;
    engine::Event<void(const StoreKit::Transaction&)> purchaseSucceeded;
    engine::Event<void(const std::string&)> purchaseFailed;
    engine::Event<void(const std::string&)> purchaseCancelled;
    engine::Event<void(const std::string&)> restoreFailed;
    engine::Event<void()> restoreFinished;
    engine::Event<void(const std::string&)> productListFailed;
    engine::Event<void(const std::string&)> receiptFailed;
    engine::Event<void(const StoreKit::Transaction&)> deferred;
    engine::Event<void(const StoreKit::Transaction&)> restored;
    engine::Event<void()> queueEmptied;
    engine::Event<void(const std::vector<std::string>&)> downloads;
};

// The static lives until the program ends, so references handed out by the event accessors stay
// valid between calls.
Events& E() {
    static Events events;
    return events;
}

void Record(std::string call, KitFields fields) { KitLog::Record({StoreKit::Kit, std::move(call), std::move(fields), {}}); }

// The first word passed is the default, so the order of the words at each call site carries
// meaning.
std::string Choice(const char* setting, std::initializer_list<std::string_view> allowed) {
    return StandInSettings::Choice(setting, allowed, "Store kit");
}

// Gives null for a missing member and also for one that is not a string, so a price written as the
// number 0.99 counts as absent. The pointer refers into the object and must not outlive it.
const std::string* MemberText(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// The array `member` of a parsed object, or null when the text is not such an object.
const nlohmann::json* MemberArray(const nlohmann::json& doc, const char* member) {
    if (!doc.is_object()) return nullptr;
    auto it = doc.find(member);
    return it != doc.end() && it->is_array() ? &*it : nullptr;
}

// The products of the resource, or the reason they cannot be read.
std::optional<std::vector<StoreKit::Product>> LoadProducts(std::string& why) {
    std::shared_ptr<engine::TextAsset> asset = engine::Resources::Load<engine::TextAsset>(StoreKit::ProductsResource);
    if (!asset) {
        why = std::string("the product resource ") + StoreKit::ProductsResource + " is missing";
        return std::nullopt;
    }
    // With exceptions turned off, malformed text parses to a discarded value. That is not an
    // object, so MemberArray returns null and broken JSON ends in the same failure as a missing
    // list.
    const nlohmann::json doc = nlohmann::json::parse(asset->text(), nullptr, false);
    const nlohmann::json* list = MemberArray(doc, "products");
    if (!list) {
        why = std::string("the product resource ") + StoreKit::ProductsResource + " is not a product list";
        return std::nullopt;
    }
    std::vector<StoreKit::Product> products;
    int index = 0;
    for (const nlohmann::json& entry : *list) {
        // Each lookup runs only if the one before succeeded, so a non-null price proves that id
        // and currency are non-null too. The dereferences below depend on this chain.
        const std::string* id = entry.is_object() ? MemberText(entry, "id") : nullptr;
        const std::string* currency = id ? MemberText(entry, "currency") : nullptr;
        const std::string* price = currency ? MemberText(entry, "price") : nullptr;
        if (!price) {
            engine::Debug::LogWarning("Store kit: product " + std::to_string(index) + " of " +
                                      StoreKit::ProductsResource + " lacks its id, currency or price text; left out");
        } else {
            products.push_back({*id, *currency, *price});
        }
        // Counts skipped entries as well, so the number in the warning is the entry's position in
        // the array, from 0.
        ++index;
    }
    // A list without a usable entry gives an empty vector, not nullopt: callers treat only nullopt
    // as a failure to read.
    return products;
}

// Returns a pointer into the given vector, so that vector must stay alive and unchanged while it
// is used. The first entry wins when an id appears twice.
const StoreKit::Product* FindProduct(const std::vector<StoreKit::Product>& products, std::string_view id) {
    for (const StoreKit::Product& p : products)
        if (p.productId == id) return &p;
    return nullptr;
}

constexpr const char* Who = "Store kit";

std::vector<StoreKit::Transaction> LoadTransactions() {
    const nlohmann::ordered_json doc = KitState::Load(StoreKit::PurchasesFileName, Who);
    // An empty document simply means no purchases yet, so the file is not set aside.
    if (doc.empty()) return {};
    auto list = doc.find("transactions");
    if (list == doc.end() || !list->is_array()) {
        KitState::SetAside(StoreKit::PurchasesFileName, Who, "is not a transaction list");
        return {};
    }
    std::vector<StoreKit::Transaction> out;
    for (const auto& entry : *list) {
        const std::string product = KitState::Text(entry, "product");
        const std::string id = KitState::Text(entry, "transaction");
        // One bad entry discards the whole list, including the entries already read, instead of
        // returning part of it.
        if (product.empty() || id.empty()) {
            KitState::SetAside(StoreKit::PurchasesFileName, Who, "holds a transaction without its product or id");
            return {};
        }
        const long long quantity = KitState::Integer(entry, "quantity", 1);
        // The range is tested before the cast, so a quantity such as 3000000000, above the int
        // maximum of 2147483647, becomes 1 instead of a wrapped number.
        const bool whole = quantity >= std::numeric_limits<int>::min() && quantity <= std::numeric_limits<int>::max();
        out.push_back({product, id, whole ? static_cast<int>(quantity) : 1});
    }
    return out;
}

// The member names must match those LoadTransactions reads. The receipt is not written, so
// transactions loaded later come back without one.
bool SaveTransactions(const std::vector<StoreKit::Transaction>& transactions) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const StoreKit::Transaction& t : transactions)
        list.push_back({{"product", t.productId}, {"transaction", t.transactionId}, {"quantity", t.quantity}});
    return KitState::Save(StoreKit::PurchasesFileName, {{"transactions", std::move(list)}}, Who);
}

}  // namespace

// Currency and price are joined without a space: id "gems", currency "$" and price "0.99" give
// "gems ($0.99)".
std::string StoreKit::Product::ToString() const { return productId + " (" + currency + price + ")"; }

std::string StoreKit::Transaction::ToString() const {
    return productId + " x" + std::to_string(quantity) + ", transaction " + transactionId;
}

// The setting is looked up on each call, so a change applies to the next purchase.
bool StoreKit::CanMakePayments() { return Choice(PaymentsSetting, {"on", "off"}) == "on"; }

void StoreKit::RequestProductData(const std::vector<std::string>& productIds) {
    std::string why;
    std::optional<std::vector<Product>> known = LoadProducts(why);
    std::vector<Product> listed;
    // The result follows the order of the ids asked for. An unknown id is dropped without a
    // warning, and one asked for twice is listed twice. If none is known, the request still
    // succeeds with an empty list.
    if (known)
        for (const std::string& id : productIds)
            if (const Product* p = FindProduct(*known, id)) listed.push_back(*p);
    Record("request_products", {{"asked", std::to_string(productIds.size())},
                                {"result", known ? std::to_string(listed.size()) + " listed" : "failed"}});
    if (!known) {
        engine::Debug::LogWarning("Store kit: no product data: " + why);
        KitLog::AnswerNextFrame([why] { E().productListFailed.Raise(why); });
        return;
    }
    KitLog::AnswerNextFrame([listed] { E().productList.Raise(listed); });
}

void StoreKit::PurchaseProduct(std::string_view productId, int quantity) {
    const std::string id(productId);
    std::string why;
    std::optional<std::vector<Product>> known = LoadProducts(why);
    std::string outcome = Choice(PurchaseSetting, {"succeed", "fail", "cancel"});
    std::string reason;
    // The checks run in order of precedence: blocked payments override everything, then an unsold
    // product, and only then does the purchase setting decide. A setting of "cancel" therefore
    // still ends as a failure for an unknown product.
    if (!CanMakePayments()) {
        outcome = "fail";
        reason = "payments are not allowed on this device";
    } else if (!known || !FindProduct(*known, id)) {
        outcome = "fail";
        reason = "the store does not sell " + id;
    } else if (outcome == "fail") {
        reason = "the payment was declined";
    } else if (outcome == "cancel") {
        reason = "the purchase was cancelled";
    }

    Transaction transaction{id, "", quantity};
    if (outcome == "succeed") {
        std::vector<Transaction> kept = LoadTransactions();
        transaction.transactionId = "stand-in-" + std::to_string(kept.size() + 1);
        kept.push_back(transaction);
        // Set after the copy went into the kept list, so the receipt reaches the success event but
        // not the stored entry.
        transaction.receipt = engine::Guid::NewGuid().ToString();
        // Saving comes before the answer is queued, so a success listener that asks for the
        // completed transactions reads the file after this write.
        SaveTransactions(kept);
    }
    Record("purchase", {{"product", id}, {"quantity", std::to_string(quantity)}, {"result", outcome}});
    KitLog::AnswerNextFrame([outcome, reason, transaction] {
        if (outcome == "succeed")
            E().purchaseSucceeded.Raise(transaction);
        else if (outcome == "cancel")
            E().purchaseCancelled.Raise(reason);
        else
            E().purchaseFailed.Raise(reason);
    });
}

void StoreKit::RestoreCompletedTransactions() {
    const bool finish = Choice(RestoreSetting, {"finish", "fail"}) == "finish";
    // A restore set to fail does not read the purchases file, and its record shows 0 transactions.
    std::vector<Transaction> kept = finish ? LoadTransactions() : std::vector<Transaction>{};
    Record("restore", {{"result", finish ? "finish" : "fail"}, {"transactions", std::to_string(kept.size())}});
    // The list is captured as it stood at the request; a purchase made before the answer runs is
    // not part of this restore.
    KitLog::AnswerNextFrame([finish, kept] {
        if (!finish) {
            E().restoreFailed.Raise("the restore could not reach the store");
            return;
        }
        // Transactions are raised one by one in stored order, and the finish event follows once,
        // even when there was nothing to restore.
        for (const Transaction& t : kept) E().restored.Raise(t);
        E().restoreFinished.Raise();
    });
}

// Reads the file afresh on each call, and like any load it sets a malformed file aside.
std::vector<StoreKit::Transaction> StoreKit::CompletedTransactions() { return LoadTransactions(); }

engine::Event<void(const std::vector<StoreKit::Product>&)>& StoreKit::ProductListReceived() { return E().productList; }
engine::Event<void(const StoreKit::Transaction&)>& StoreKit::PurchaseSucceeded() { return E().purchaseSucceeded; }
engine::Event<void(const std::string&)>& StoreKit::PurchaseFailed() { return E().purchaseFailed; }
engine::Event<void(const std::string&)>& StoreKit::PurchaseCancelled() { return E().purchaseCancelled; }
engine::Event<void(const std::string&)>& StoreKit::RestoreFailed() { return E().restoreFailed; }
engine::Event<void()>& StoreKit::RestoreFinished() { return E().restoreFinished; }
engine::Event<void(const std::string&)>& StoreKit::ProductListRequestFailed() { return E().productListFailed; }
engine::Event<void(const std::string&)>& StoreKit::ReceiptRefreshFailed() { return E().receiptFailed; }
engine::Event<void(const StoreKit::Transaction&)>& StoreKit::TransactionDeferred() { return E().deferred; }
engine::Event<void(const StoreKit::Transaction&)>& StoreKit::TransactionRestored() { return E().restored; }
engine::Event<void()>& StoreKit::TransactionQueueEmptied() { return E().queueEmptied; }
engine::Event<void(const std::vector<std::string>&)>& StoreKit::DownloadsUpdated() { return E().downloads; }

}  // namespace platform
