// The purchase kit's stand-in: product data from the shipped product list, purchases scripted
// by the settings and kept in the data folder, restores, each answered on the next frame.
#include "kit_fixture.h"

#include "platform/kits/store_kit.h"

#include <filesystem>

namespace {

using platform::StoreKit;

// Each test drives the kit through its static calls and reads the answers back from heard, which
// the fixture's listeners fill in the order the events fire. A call only queues its answer, so
// heard stays as it was until world.Step() runs a frame, and the tests step before they compare.
// Completed purchases outlive their events: CompletedTransactions and a restore still report them
// later, so a fresh start needs both heard and the purchases file cleared.
constexpr const char* Pack = "com.beatwheel.gems.1";

class StoreKitTest : public bwtest::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // One entry is written per product, so a list with no products would leave no trace in
        // heard.
        StoreKit::ProductListReceived().Add(owner.get(), [this](const std::vector<StoreKit::Product>& list) {
            for (const auto& p : list) heard.push_back("product " + p.productId + " " + p.currency + p.price);
        });
        // The text that comes with a failed list, a cancel or a failed restore is dropped; only a
        // failed purchase keeps its text, because the table below tells its cases apart by it.
        StoreKit::ProductListRequestFailed().Add(owner.get(), [this](const std::string&) { heard.push_back("list failed"); });
        StoreKit::PurchaseSucceeded().Add(owner.get(), [this](const StoreKit::Transaction& t) {
            heard.push_back("bought " + t.productId + " " + t.transactionId);
        });
        StoreKit::PurchaseFailed().Add(owner.get(), [this](const std::string& e) { heard.push_back("failed: " + e); });
        StoreKit::PurchaseCancelled().Add(owner.get(), [this](const std::string&) { heard.push_back("cancelled"); });
        StoreKit::RestoreFailed().Add(owner.get(), [this](const std::string&) { heard.push_back("restore failed"); });
        StoreKit::RestoreFinished().Add(owner.get(), [this] { heard.push_back("restore finished"); });
        StoreKit::TransactionRestored().Add(owner.get(), [this](const StoreKit::Transaction& t) {
            heard.push_back("restored " + t.transactionId);
        });
    }
    std::vector<std::string> heard;
};

TEST_F(StoreKitTest, AProductRequestListsTheKnownIdsInTheOrderAskedOnTheNextFrame) {
    // The unknown id in the middle is left out without failing the request: three ids asked, two
    // products heard, no "list failed".
    StoreKit::RequestProductData({"com.beatwheel.giftbox", "no.such.product", Pack});
    EXPECT_TRUE(heard.empty());
    world.Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"product com.beatwheel.giftbox $2.99", "product com.beatwheel.gems.1 $0.99"}));
}

TEST_F(StoreKitTest, APurchaseEndsAsTheSettingsSay) {
    struct Row {
        const char* purchase;  // store.purchase, nullptr: unset
        const char* payments;  // store.payments
        const char* product;
        std::string heard;
    };
    // Payments switched off win over a scripted success, and an unknown product fails even with
    // both settings in its favour.
    const Row rows[] = {
        {nullptr, nullptr, Pack, "bought com.beatwheel.gems.1 stand-in-1"},
        {"fail", nullptr, Pack, "failed: the payment was declined"},
        {"cancel", nullptr, Pack, "cancelled"},
        {"succeed", "off", Pack, "failed: payments are not allowed on this device"},
        {"succeed", "on", "no.such.product", "failed: the store does not sell no.such.product"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.purchase ? row.purchase : "(unset)") + " " + row.product);
        ResetKits();
        // The first row buys. Its kept record would make CompletedTransactions return 1 in the
        // later rows, which expect 0.
        std::filesystem::remove(dir / StoreKit::PurchasesFileName);
        heard.clear();
        if (row.purchase) platform::StandInSettings::Set(StoreKit::PurchaseSetting, row.purchase);
        if (row.payments) platform::StandInSettings::Set(StoreKit::PaymentsSetting, row.payments);
        StoreKit::PurchaseProduct(row.product, 1);
        EXPECT_TRUE(heard.empty());
        world.Step();
        EXPECT_EQ(heard, std::vector<std::string>{row.heard});
        EXPECT_EQ(StoreKit::CompletedTransactions().size(), row.heard.starts_with("bought") ? 1u : 0u);
    }
}

TEST_F(StoreKitTest, CompletedPurchasesAreKeptAndARestoreReportsThemWithoutBuyingAgain) {
    StoreKit::PurchaseProduct(Pack, 1);
    StoreKit::PurchaseProduct("com.beatwheel.capacity", 1);
    // One frame answers both purchases. Clearing heard afterwards leaves the restore's events
    // alone in the comparison.
    world.Step();
    heard.clear();

    const std::vector<StoreKit::Transaction> kept = StoreKit::CompletedTransactions();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].productId, "com.beatwheel.capacity");
    EXPECT_EQ(kept[1].transactionId, "stand-in-2");

    StoreKit::RestoreCompletedTransactions();
    world.Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"restored stand-in-1", "restored stand-in-2", "restore finished"}));

    heard.clear();
    // A failed restore sends its one event, with no restored entries and no "restore finished",
    // and the two kept purchases stay.
    platform::StandInSettings::Set(StoreKit::RestoreSetting, "fail");
    StoreKit::RestoreCompletedTransactions();
    world.Step();
    EXPECT_EQ(heard, std::vector<std::string>{"restore failed"});
    EXPECT_EQ(StoreKit::CompletedTransactions().size(), 2u);
}

TEST_F(StoreKitTest, ADamagedPurchaseFileIsKeptAsideAndANewOneStarted) {
    // The JSON breaks off inside a key, so it cannot parse. The unnamed stream closes at the end
    // of the statement, which puts the text on disk before the purchase needs the file.
    std::ofstream(dir / StoreKit::PurchasesFileName) << R"({"transactions": [{"product": "x", "transact)";
    StoreKit::PurchaseProduct(Pack, 1);
    world.Step();
    // Numbering starts at 1 again: nothing in the damaged file counts as an earlier purchase.
    EXPECT_EQ(heard, std::vector<std::string>{"bought com.beatwheel.gems.1 stand-in-1"});
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "store_kit.json.damaged"));
    EXPECT_TRUE(std::filesystem::exists(dir / (std::string(StoreKit::PurchasesFileName) + ".damaged")));
    EXPECT_EQ(StoreKit::CompletedTransactions().size(), 1u);
}

}  // namespace
