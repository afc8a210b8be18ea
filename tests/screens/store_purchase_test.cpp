// The store page's purchases through the economy: the exchange confirmation and its answer,
// the way to the premium packs when the player cannot pay, and the store item event.
#include "foundation/localization_keys.h"
#include "foundation/player_progress.h"
#include "services/economy_fixture.h"

#include <gtest/gtest.h>

namespace {

// On the economy tests' scene: the interface with the popup manager on recording dialogs.
class StorePurchases : public bwtest::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        StartEconomy();
        world.RunFor(1.0f);
    }
};

TEST_F(StorePurchases, TheConfirmedExchangeTradesTheRowsOfferForCoins) {
    const StoreEntryRecord& offer = tables->storeEntries()[1];
    PlayerProgress::set_PremiumCurrency(offer.get_PremiumPrice());
    tables->coins = 0.0;
    ui.store->ShowValuePopup(1);
    auto dialog = Showing(ui.store->valueOptions);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->kind, StoreController::ConfirmPopupKind);
    EXPECT_EQ(ui.store->valueOptions->titleKey, L10nKeys::StoreExchangeTitle);
    EXPECT_EQ(ui.store->valueOptions->intArgument, 1);

    std::size_t before = SoundsPlaying();
    dialog->Confirm();
    EXPECT_EQ(SoundsPlaying() - before, 2u);  // the exchange's click and the dialog's close
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), 0);
    EXPECT_GT(tables->coins, 0.0);
    EXPECT_FALSE(Showing(popups->notEnoughCurrencyOptions));
}

TEST_F(StorePurchases, ARefusedExchangeOffersThePremiumPacks) {
    PlayerProgress::set_PremiumCurrency(0);
    ui.navigator->GoToScreen(3);
    world.RunFor(0.5f);
    ui.store->ShowPage(2);
    ui.store->ShowValuePopup(0);
    Showing(ui.store->valueOptions)->Confirm();
    auto offerMore = Showing(popups->notEnoughCurrencyOptions);
    ASSERT_TRUE(offerMore);
    EXPECT_EQ(ui.store->activePage, 2);
    offerMore->Confirm();  // "get more": the first sub-page, the premium packs
    EXPECT_EQ(ui.store->activePage, 0);
    EXPECT_TRUE(ui.store->pageRoots[0]->activeSelf());
}

TEST_F(StorePurchases, AStoreItemRequestIsRaisedWhateverTheEconomysAnswer) {
    int requested = 0;
    auto handler = StoreController::StoreItemRequestedHandler(ui.store.get(), [&] { ++requested; });
    StoreController::add_StoreItemRequested(handler);
    PlayerProgress::set_PremiumCurrency(0);
    StoreController::BuyStoreItem(0);  // refused: not enough premium currency
    EXPECT_TRUE(Showing(popups->notEnoughCurrencyOptions));
    EXPECT_EQ(requested, 1);
    StoreController::BuyStoreItem(99);  // no such item: logged by the economy
    EXPECT_EQ(requested, 2);
    StoreController::remove_StoreItemRequested(handler);
    StoreController::BuyStoreItem(0);
    EXPECT_EQ(requested, 2);
}

}  // namespace
