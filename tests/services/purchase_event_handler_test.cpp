// The purchase handler with the store kit stand-in on the economy's scene: product lists and
// the premium packs' prices, gift boxes with and without a wait, failures during a wait,
// restores, and what the log keeps of a transaction.
#include "services/economy_fixture.h"

#include "engine/resources/resources.h"
#include "foundation/localization_keys.h"
#include "platform/kits/store_kit.h"
#include "screens/dialogs/gift_box_dialog.h"
#include "screens/lists/premium_pack_list.h"

#include <filesystem>
#include <fstream>

namespace {

using bwtest::EconomyTest;
using platform::StandInSettings;
using platform::StoreKit;

class PurchaseEventHandlerTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The dialog's result and waiting flag are static, so they would carry over from one test
        // to the next.
        GiftBoxDialog::PurchaseResult = GiftBoxDialog::NoResult;
        GiftBoxDialog::set_IsWaiting(false);
    }
    void TearDown() override {
        GiftBoxDialog::set_IsWaiting(false);
        EconomyTest::TearDown();
    }
    // The main scene started on the store page, whose first sub-page lists the premium packs.
    void StartStore() {
        StartEconomy();
        ui.navigator->GoToScreen(3);
        // Gives the page time to come up, because PackPrice can only read rows that are visible.
        world.RunFor(0.5f);
    }
    // The price shown on the pack's row.
    std::string PackPrice(int pack) const {
        // The cast gives null for a missing cell as well as for one of another type. Both return a
        // text that matches no price, so the test fails with a readable message instead of
        // crashing.
        auto* row = dynamic_cast<PremiumPackRow*>(ui.packList->listView->GetVisibleCell(pack));
        return row ? row->priceText->text() : "(not shown)";
    }
    void BuyGiftBox() {
        StoreKit::PurchaseProduct(GameDataTables::GiftBoxProductId, 1);
        // The store's answer comes with the next frame, so the results may be read once this
        // returns.
        world.Step();
    }
};

TEST_F(PurchaseEventHandlerTest, ASecondProductListOverwritesThePricesAndRefreshesThePacks) {
    StartStore();
    StoreKit::RequestProductData({"com.beatwheel.gems.1", "com.beatwheel.gems.2"});
    world.Step();
    EXPECT_EQ(PackPrice(0), "$0.99");

    std::filesystem::create_directories(dir.path() / "res");
    // The list holds only the first pack, with a currency that ends in a space: joined to the
    // price it reads "EUR 1,09". The second pack isn't mentioned, so its label must survive.
    std::ofstream(dir.path() / "res" / "store_products.json")
        << R"({"products": [{"id": "com.beatwheel.gems.1", "currency": "EUR ", "price": "1,09"}]})";
    std::vector<std::string> roots = engine::Resources::roots();
    // Put in front of the other roots, so this list is found before the one that gave "$0.99".
    roots.insert(roots.begin(), (dir.path() / "res").string());
    engine::Resources::set_roots(roots);
    StoreKit::RequestProductData({"com.beatwheel.gems.1"});
    world.Step();
    EXPECT_EQ(PackPrice(0), "EUR 1,09");
    EXPECT_EQ(PackPrice(1), "$4.99");  // an earlier label stays until replaced
}

TEST_F(PurchaseEventHandlerTest, AGiftBoxPaidDuringAWaitOnlySetsTheResult) {
    StartStore();
    const int premium = PlayerProgress::get_PremiumCurrency();
    // The waiting flag decides who hands over the box. While it is set the handler only reports
    // Paid, so a box also counted as owed here would be given twice.
    GiftBoxDialog::set_IsWaiting(true);
    BuyGiftBox();
    EXPECT_EQ(GiftBoxDialog::PurchaseResult, GiftBoxDialog::Paid);
    EXPECT_EQ(GiftBoxDialog::get_OwedBoxes(), 0);
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), premium);
    EXPECT_TRUE(premiumEvents.empty());
}

TEST_F(PurchaseEventHandlerTest, AGiftBoxPaidWithNoWaitIsOwedAndFailuresEndAWait) {
    StartStore();
    BuyGiftBox();  // a late answer: the dialog has stopped waiting
    BuyGiftBox();
    EXPECT_EQ(GiftBoxDialog::PurchaseResult, GiftBoxDialog::NoResult);
    // Each late payment counts, so two purchases give two owed boxes, and taking one leaves 1.
    EXPECT_EQ(GiftBoxDialog::get_OwedBoxes(), 2);
    EXPECT_TRUE(GiftBoxDialog::TakeOwedBox());
    EXPECT_EQ(GiftBoxDialog::get_OwedBoxes(), 1);

    for (const char* outcome : {"fail", "cancel"}) {
        SCOPED_TRACE(outcome);
        StandInSettings::Set(StoreKit::PurchaseSetting, outcome);
        // The round before ends with NotPaid, which would otherwise still be there when the case
        // without a wait is checked.
        GiftBoxDialog::PurchaseResult = GiftBoxDialog::NoResult;
        GiftBoxDialog::set_IsWaiting(false);
        BuyGiftBox();
        EXPECT_EQ(GiftBoxDialog::PurchaseResult, GiftBoxDialog::NoResult);  // nobody waits
        GiftBoxDialog::set_IsWaiting(true);
        // The same purchase with the dialog waiting: a failure and a cancellation both have to end
        // the wait, or the dialog would go on waiting for an answer that has already come.
        BuyGiftBox();
        EXPECT_EQ(GiftBoxDialog::PurchaseResult, GiftBoxDialog::NotPaid);
    }
    // Four unpaid purchases later the count is still the 1 from before the loop, so failures
    // neither add an owed box nor use one up.
    EXPECT_EQ(GiftBoxDialog::get_OwedBoxes(), 1);
}

TEST_F(PurchaseEventHandlerTest, RestoresEndInTheirPopups) {
    StartStore();
    struct Row {
        const char* setting;
        const char* message;
    };
    for (const Row row : {Row{"finish", L10nKeys::StoreRestoreDone}, Row{"fail", L10nKeys::StorePurchaseFailed}}) {
        SCOPED_TRACE(row.setting);
        StandInSettings::Set(StoreKit::RestoreSetting, row.setting);
        StoreKit::RestoreCompletedTransactions();
        world.Step();
        // Ends the test if no popup came up, since the next lines read through the pointer.
        ASSERT_TRUE(popups->currentPopup);
        EXPECT_EQ(popups->currentPopup->options->titleKey, L10nKeys::StoreRestoreTitle);
        EXPECT_EQ(popups->currentPopup->options->message, row.message);
        popups->currentPopup->Close();
        // Lets the closed popup go away, so the next row can't find the old one and take it for
        // its own.
        world.Steps(30);
    }
}

TEST_F(PurchaseEventHandlerTest, ATransactionIsLoggedByProductAndIdNeverItsReceipt) {
    StartStore();
    std::string receipt;
    // The receipt is taken from the event itself, so the searches below look for the text that was
    // really handed out.
    StoreKit::PurchaseSucceeded().Add(popups.get(), [&receipt](const StoreKit::Transaction& t) { receipt = t.receipt; });
    StoreKit::PurchaseProduct("com.beatwheel.gems.1", 1);
    world.Step();
    // An empty receipt would be found in every text, which would make the searches say nothing
    // about a leak.
    ASSERT_FALSE(receipt.empty());
    EXPECT_TRUE(world.Logged(engine::LogType::Log, "com.beatwheel.gems.1"));
    for (const engine::LogType type : {engine::LogType::Log, engine::LogType::Warning, engine::LogType::Error})
        EXPECT_FALSE(world.Logged(type, receipt));
    for (const auto* file : {"store_kit.jsonl", "store_kit.json"}) {
        std::ifstream in(std::filesystem::path(engine::Application::persistentDataPath()) / file);
        // Reads the file unformatted, white space included. The extra brackets around the first
        // argument keep the line from being parsed as a function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find(receipt), std::string::npos) << file;
    }
}

}  // namespace
