// What the economy sells: item levels, stage and rank upgrades at the price and one unit short,
// the exchange, packs and store items through the store kit, unknown indexes and products, and
// the restart with and without its bonus.
#include "services/economy_fixture.h"

#include "engine/graphics/sprite.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/localization_keys.h"
#include "platform/kits/store_kit.h"

#include <functional>

namespace {

using bwtest::EconomyTest;
using platform::KitLog;
using platform::StandInSettings;
using platform::StoreKit;

// Each row is tried twice, first one coin short and then with exactly the price. The refused
// attempt must leave the coins and the event list as they were. The accepted one must spend down
// to exactly 0.
TEST_F(EconomyTest, APurchaseAtExactlyThePriceLeavesNoCoinsAndOneUnitShortChangesNothing) {
    StartEconomy();
    RecordCoins();
    struct Row {
        const char* what;
        // The price is a function because it is read only when its row runs, after the purchases
        // of the earlier rows. The loop then keeps it in a local, since a successful purchase may
        // move the table on to the next price.
        std::function<double()> price;
        std::function<bool()> buy;
        std::vector<std::string> events;
    };
    // The rank row expects only the coin event, so its success shows in the return value and in
    // the rank level checked after the loop.
    const Row rows[] = {
        {"item 1", [this] { return tables->GetItemPrice(1); }, [this] { return economy->BuyWheelItem(1); },
         {"coins 11", "item 1"}},
        {"stage", [this] { return tables->get_StageTarget(); }, [this] { return economy->UpgradeStage(); },
         {"coins 11", "stage 2"}},
        {"rank", [this] { return tables->get_RankTarget(); }, [this] { return economy->UpgradeRank(); }, {"coins 11"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        order.clear();
        coinEvents.clear();
        const double price = row.price();
        tables->coins = price - 1.0;
        EXPECT_FALSE(row.buy());
        EXPECT_EQ(tables->coins, price - 1.0);
        EXPECT_TRUE(order.empty());

        tables->coins = price;
        EXPECT_TRUE(row.buy());
        EXPECT_EQ(tables->coins, 0.0);
        EXPECT_EQ(order, row.events);
        // The check stops the test here when no event came, because the next line reads the first
        // element.
        ASSERT_FALSE(coinEvents.empty());
        EXPECT_EQ(coinEvents[0].first, -price);
    }
    // One level gained in each proves that only the accepted attempt counted. Had the refused one
    // raised a level too, the item would stand at 2 and the stage and rank at 3.
    EXPECT_EQ(PlayerProgress::GetItemLevel(1), 1);
    EXPECT_EQ(PlayerProgress::get_StageLevel(), 2);
    EXPECT_EQ(PlayerProgress::get_RankLevel(), 2);
}

TEST_F(EconomyTest, AStageUpgradeReportsTheSpendBeforeTheLevelThenTurnsTheWheelToTheStage) {
    StartEconomy();
    RecordCoins();
    // The final check expects an angle of 0, so the wheel is first moved off it. Otherwise a
    // missing turn could go unnoticed.
    stage.wheel->RotateBy(75.0f);  // away from the stage
    // The surplus of 50 tells the two orders apart: a listener called after the spend sees 50, one
    // called before it would see the target plus 50.
    tables->coins = tables->get_StageTarget() + 50.0;
    ASSERT_TRUE(economy->UpgradeStage());
    EXPECT_EQ(order, (std::vector<std::string>{"coins 11", "stage 2"}));
    EXPECT_EQ(coinsAtUpgrade, 50.0);  // the listener sees the reduced coins
    EXPECT_TRUE(stage.wheel->get_IsSpinning());
    EXPECT_EQ(stage.wheel->get_LastSpunItem(), 0);
    world.RunFor(1.0f);
    EXPECT_FALSE(stage.wheel->get_IsSpinning());
    EXPECT_FLOAT_EQ(stage.wheel->get_Angle(), 0.0f);

    // Stage 15 brings the wheel's second look; the look never goes back.
    PlayerProgress::set_StageLevel(15);
    // The level was written straight into the progress and no upgrade ran, so the test has the
    // tables recompute the stage income itself before it reads the target.
    tables->ComputeStageIncome();
    tables->coins = tables->get_StageTarget();
    ASSERT_TRUE(economy->UpgradeStage());
    EXPECT_EQ(GameConfig::get_WheelStage(), 1);
    // The upgrade from 15 to 16 gave look 1. With look 3 already stored, reporting stage 16 again
    // must keep 3 and not fall back to 1.
    GameConfig::set_WheelStage(3);
    economy->OnStageUpgraded(16);
    EXPECT_EQ(GameConfig::get_WheelStage(), 3);

    // At the last level no price is looked at: there is no row to read it from.
    order.clear();
    PlayerProgress::set_StageLevel(tables->get_StageCount());
    PlayerProgress::set_RankLevel(tables->get_RankCount());
    // With this many coins a refusal can't come from the price, so it must come from the level
    // limit. The balance is compared afterwards to show that nothing was charged.
    tables->coins = 1e30;
    EXPECT_FALSE(economy->UpgradeStage());
    EXPECT_FALSE(economy->UpgradeRank());
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(tables->coins, 1e30);
}

TEST_F(EconomyTest, ItemFiveSchedulesTheLinkPromptOnceEvenWhenThePurchaseFails) {
    StartEconomy();
    tables->coins = 0.0;
    // With no coins the purchase is refused, yet the flag is set in the same call. The prompt
    // itself appears only after a delay, which the 3.2 seconds outlast.
    EXPECT_FALSE(economy->BuyWheelItem(5));
    EXPECT_TRUE(GameConfig::get_LinkPromptShown());
    world.RunFor(3.2f);
    ASSERT_TRUE(Showing(popups->openLinkOptions));
    // The first prompt is closed before the second attempt. If it stayed open, the last check
    // would find it and could not tell whether a new one had been scheduled.
    Showing(popups->openLinkOptions)->Close();
    EXPECT_FALSE(economy->BuyWheelItem(5));
    world.RunFor(3.2f);
    EXPECT_FALSE(Showing(popups->openLinkOptions));
}

TEST_F(EconomyTest, TheTenthItemShowsTheRestartOfferInTheSameCall) {
    StartEconomy();
    const engine::Ref<engine::GameObject> offer = RestartOfferPanel::Instance->root;
    EXPECT_FALSE(offer->activeSelf());
    // Items 1 to 9 are raised directly, without paying. The prices are then recomputed so that the
    // price of item 10 is read from tables that know these levels.
    for (int id = 1; id < 10; ++id) PlayerProgress::RaiseItemLevel(id);
    tables->ComputeItemPrices();
    tables->coins = tables->GetItemPrice(10);
    // No frame is stepped between the purchase and the check, so an offer shown by a later update
    // would fail here.
    ASSERT_TRUE(economy->BuyWheelItem(10));
    EXPECT_TRUE(offer->activeSelf());
}

TEST_F(EconomyTest, TheExchangeAddsTheOffersIncomeSecondsAndLogsTheNewMagnitude) {
    StartEconomy();
    RecordCoins();
    const StoreEntryRecord& offer = tables->storeEntries()[0];
    // The balance is exactly the price of one exchange. The first call takes it to 0, and the
    // second at the end of the test must be refused for lack of premium.
    PlayerProgress::set_PremiumCurrency(offer.get_PremiumPrice());
    tables->coins = 0.0;
    ASSERT_TRUE(economy->ExchangePremiumForCoins(0));
    EXPECT_EQ(tables->coins, static_cast<double>(offer.get_Amount()));  // no item income: the seconds
    EXPECT_EQ(coinEvents, (std::vector<std::pair<double, int>>{{offer.get_Amount(), 12}}));
    // The premium is taken without a premium event, so a listener to those events does not learn
    // of this spend. Only the coin gain is announced.
    EXPECT_TRUE(premiumEvents.empty());
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), 0);
    const platform::KitCall logged = KitLog::CallsOf("analytics").back();
    EXPECT_EQ(logged.Field("event"), "exchange_0");
    // The magnitude is the rounded base-ten logarithm of the coins after the exchange: for 600 it
    // is about 2.78, which gives 3. Taken before the exchange, with 0 coins, it would be 0.
    EXPECT_EQ(logged.parameters, (platform::KitFields{{EconomyManager::CoinMagnitudeKey, "3"}}));  // 600 coins

    EXPECT_FALSE(economy->ExchangePremiumForCoins(0));  // no premium left
    EXPECT_EQ(coinEvents.size(), 1u);
}

TEST_F(EconomyTest, AnIndexThatNamesNoOfferIsLoggedAndChangesNothing) {
    StartEconomy();
    RecordCoins();
    // Both balances start well above zero so that a wrongful charge would show as a difference at
    // the end.
    PlayerProgress::set_PremiumCurrency(1000);
    tables->coins = 1000.0;
    const std::size_t kitCalls = KitLog::Calls().size();
    // Valid indexes run from 0 to the count minus one, so -1 and the count itself are the nearest
    // wrong values on either side.
    const int packs = tables->premiumPacks().Count();
    const int items = tables->storeItems().Count();
    const int offers = tables->storeEntries().Count();
    for (int index : {-1, packs}) economy->BuyPremiumPack(index);
    for (int index : {-1, items}) economy->BuyStoreItem(index);
    for (int index : {-1, offers}) EXPECT_FALSE(economy->ExchangePremiumForCoins(index));
    EXPECT_FALSE(economy->BuyWheelItem(99));
    // Two packs, two store items, two exchanges and one wheel item make seven calls, and each must
    // log exactly one error.
    EXPECT_EQ(world.CountLogs(engine::LogType::Error), 7);
    EXPECT_EQ(KitLog::Calls().size(), kitCalls);
    EXPECT_TRUE(coinEvents.empty());
    EXPECT_EQ(tables->coins, 1000.0);
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), 1000);
    // Either no popup was ever set or the last one is inactive; both count as nothing shown.
    EXPECT_FALSE(popups->currentPopup && popups->currentPopup->gameObject()->activeSelf());
}

TEST_F(EconomyTest, APremiumPackGoesThroughTheStoreKitAndEndsAsTheKitSays) {
    StartEconomy();
    RecordCoins();
    const PremiumPackRecord& pack = tables->premiumPacks()[1];
    struct Row {
        const char* outcome;
        int premium;  // gained
        bool success;
        bool failure;
    };
    // A cancelled purchase differs from a failed one only in the popup: neither grants premium,
    // but a cancel shows no message at all.
    for (const Row row : {Row{"succeed", pack.get_Amount(), true, false}, Row{"fail", 0, false, true},
                          Row{"cancel", 0, false, false}}) {
        SCOPED_TRACE(row.outcome);
        // The outcome must be set before the purchase starts, and the balance is reset to 0 so
        // that the amount afterwards equals the gain of this row alone.
        StandInSettings::Set(StoreKit::PurchaseSetting, row.outcome);
        PlayerProgress::set_PremiumCurrency(0);
        premiumEvents.clear();
        economy->BuyPremiumPack(1);
        EXPECT_TRUE(LoadingShows());
        EXPECT_EQ(KitLog::CallsOf(StoreKit::Kit).back().Field("product"), pack.get_ProductId());
        world.Step();  // the kit answers
        EXPECT_FALSE(LoadingShows());
        EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), row.premium);
        EXPECT_EQ(premiumEvents.size(), row.premium ? 1u : 0u);
        if (row.premium) EXPECT_EQ(premiumEvents[0], std::make_pair(row.premium, 11));
        world.RunFor(0.3f);  // a queued popup's turn
        EXPECT_EQ(static_cast<bool>(Showing(economy->get_PurchaseSuccessOptions())), row.success);
        EXPECT_EQ(static_cast<bool>(Showing(economy->get_PurchaseFailureOptions())), row.failure);
        // Whichever popup the row opened is closed and given half a second to go. Left open, it
        // could be taken for the result of the next row.
        for (const auto& o : {economy->get_PurchaseSuccessOptions(), economy->get_PurchaseFailureOptions()})
            if (auto shown = Showing(o)) shown->Close();
        world.RunFor(0.5f);
    }

    // Offline: the no-connection popup, no kit call, no loading.
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    // The three rows above have already logged store calls, so the offline purchase is checked
    // against the count at this point and not against zero.
    const std::size_t kitCalls = KitLog::CallsOf(StoreKit::Kit).size();
    economy->BuyPremiumPack(1);
    EXPECT_TRUE(Showing(popups->noConnectionOptions));
    EXPECT_FALSE(LoadingShows());
    EXPECT_EQ(KitLog::CallsOf(StoreKit::Kit).size(), kitCalls);
}

TEST_F(EconomyTest, APurchaseOfAnUnknownProductGrantsNothingAndEndsTheWait) {
    StartEconomy();
    RecordCoins();
    // This purchase stays open while the foreign success is raised by hand. The foreign answer
    // ends the loading display, but the real one must still be granted when it arrives in the next
    // frame.
    economy->BuyPremiumPack(0);
    ASSERT_TRUE(LoadingShows());
    // The count is kept because a look-up that inserts missing keys would enlarge the table
    // without any other visible sign.
    const int known = tables->productKinds().Count();
    StoreKit::PurchaseSucceeded().Raise({"com.elsewhere.coins", "t-1", 1});
    EXPECT_FALSE(LoadingShows());
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "com.elsewhere.coins"));
    EXPECT_EQ(tables->productKinds().Count(), known);  // nothing was added by the look-up
    world.Step();  // the pack's own answer comes and is granted
    const int premium = PlayerProgress::get_PremiumCurrency();
    EXPECT_EQ(premium, tables->premiumPacks()[0].get_Amount());
    EXPECT_EQ(premiumEvents.size(), 1u);
}

TEST_F(EconomyTest, StoreItemsArePaidWithPremiumOrBoughtForMoneyAndGrantTheirReward) {
    StartEconomy();
    // Item 0 (premium): the tap boost of its reward.
    const StoreItemRecord& boost = tables->storeItems()[0];
    PlayerProgress::set_PremiumCurrency(boost.get_PremiumPrice() - 1);
    // Page 1 is opened first so that ending on page 0 proves that the confirm changed the page.
    ui.store->ShowPage(1);
    economy->BuyStoreItem(0);
    EXPECT_FALSE(RewardManager::IsTapBoostActive());
    // Its confirm leads to the premium store's first page.
    ASSERT_TRUE(Showing(popups->notEnoughCurrencyOptions));
    Showing(popups->notEnoughCurrencyOptions)->Confirm();
    EXPECT_EQ(ui.store->activePage, 0);

    PlayerProgress::set_PremiumCurrency(boost.get_PremiumPrice());
    // A premium item is paid and granted within the call, with no frame in between. The money item
    // below needs a step, because its reward waits for the kit's answer.
    economy->BuyStoreItem(0);
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), 0);
    EXPECT_TRUE(RewardManager::IsTapBoostActive());

    // Item 3 (money): the income doubling, with its own analytics event.
    ASSERT_FALSE(tables->storeItems()[3].get_IsFree());
    economy->BuyStoreItem(3);
    EXPECT_TRUE(LoadingShows());
    world.Step();
    EXPECT_FALSE(LoadingShows());
    EXPECT_TRUE(GameConfig::get_IncomeDoubled());
    EXPECT_EQ(tables->get_ItemIncomeMultiplier(), 2.0);
    EXPECT_EQ(KitLog::CallsOf("analytics").back().Field("event"), EconomyManager::IncomeDoublingBoughtEvent);
}

TEST_F(EconomyTest, TheProductListSetsThePriceLabelsAndARestoreEndsWithAMessage) {
    StartEconomy();  // the data tables asked for the products
    world.Step();
    std::string label;
    ASSERT_TRUE(tables->productPrices.TryGetValue("com.beatwheel.gems.1", label));
    EXPECT_EQ(label, "$0.99");

    SdkManager::Instance->RestorePurchases();
    world.Step();
    ASSERT_TRUE(popups->currentPopup);
    EXPECT_EQ(popups->currentPopup->options->message, L10nKeys::StoreRestoreDone);

    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    // The restore above has already reached the kit, so only the count from here on shows whether
    // the offline one did.
    const std::size_t kitCalls = KitLog::CallsOf(StoreKit::Kit).size();
    SdkManager::Instance->RestorePurchases();
    EXPECT_TRUE(Showing(popups->noConnectionOptions));
    EXPECT_EQ(KitLog::CallsOf(StoreKit::Kit).size(), kitCalls);
}

TEST_F(EconomyTest, TheRestartReportsClearsAndStoresAtOnceInItsOrder) {
    struct Row {
        int highestItem;
        bool bonus;
    };
    // Item 10 is the lowest item tried that earns the bonus, and item 9 just misses it. Both
    // restarts clear the progress, but only the first raises the event and the restart count.
    for (const Row row : {Row{10, true}, Row{9, false}}) {
        SCOPED_TRACE(row.highestItem);
        // The store is emptied for each row, or the restart counted in the first row would carry
        // over into the multipliers of the second.
        engine::PlayerPrefs::DeleteAll();
        GameConfig::set_TutorialActive(false);
        for (int id = 1; id <= row.highestItem; ++id) PlayerProgress::RaiseItemLevel(id);
        PlayerProgress::set_StageLevel(5);
        // The coins are stored before the economy starts, which loads them into the tables. The
        // check after the start makes sure that there is something for the restart to clear.
        PlayerProgress::set_CoinsText("12345");
        GameConfig::set_StageSkinChoiceA(7);
        GameConfig::set_StageSkinChoiceB(9);
        PlayerProgress::SetStageSlotChoice(StageSlotName(StageSlot::QuarterPieces), 2);
        PlayerProgress::SetStageSlotChoice(StageSlotName(StageSlot::Wheel), 3);
        MissionManager::SetMissionType(2);
        order.clear();
        // No balance here is negative, so -1 shows that the listener has not run yet.
        coinsAtRestarted = -1.0;
        StartEconomy();
        RecordCoins();
        ASSERT_EQ(tables->coins, 12345.0);

        economy->Restart();
        EXPECT_EQ(order, row.bonus ? std::vector<std::string>{"restarted"} : std::vector<std::string>{});
        if (row.bonus) EXPECT_EQ(coinsAtRestarted, 12345.0);  // raised first, before anything is cleared
        const platform::KitCall logged = KitLog::CallsOf("analytics").back();
        EXPECT_EQ(logged.Field("event"), EconomyManager::RestartEvent);
        // The logged magnitude is that of the coins before they are cleared: the logarithm of
        // 12345 is about 4.09, which gives 4. Read after the clearing it would be 0.
        EXPECT_EQ(logged.parameters, (platform::KitFields{{EconomyManager::CoinMagnitudeKey, "4"}}));
        EXPECT_EQ(tables->coins, 0.0);
        EXPECT_EQ(PlayerProgress::get_CoinsText(), "0");  // stored at once
        // Clearing the coins is not reported as a spend, so listeners to coin changes hear nothing
        // of it.
        EXPECT_TRUE(coinEvents.empty());
        EXPECT_EQ(PlayerProgress::get_StageLevel(), 1);
        EXPECT_EQ(PlayerProgress::get_HighestItemId(), 0);
        EXPECT_EQ(PlayerProgress::get_RestartCount(), row.bonus ? 1 : 0);
        EXPECT_EQ(MissionManager::GetMissionType(), -1);
        EXPECT_EQ(GameConfig::get_StageSkinChoiceA(), 4);
        EXPECT_EQ(GameConfig::get_StageSkinChoiceB(), -1);
        EXPECT_EQ(GameConfig::get_StageSkinChoiceC(), 3);
        // The stage wears the first skin of both parts.
        EXPECT_EQ(PlayerProgress::GetStageSlotChoice(StageSlotName(StageSlot::QuarterPieces)), 0);
        EXPECT_EQ(PlayerProgress::GetStageSlotChoice(StageSlotName(StageSlot::Wheel)), 0);
        EXPECT_EQ(stage.scenery.stage->get_PieceRenderers()[0]->sprite(),
                  engine::Resources::Load<engine::Sprite>("sprites/stage_QuarterPieces/plain"));
        EXPECT_EQ(stage.wheel->skinRenderer->sprite(), engine::Resources::Load<engine::Sprite>("sprites/stage_Wheel/vinyl"));
        EXPECT_TRUE(GameConfig::get_ReloadPending());
        EXPECT_EQ(LevelReloadScreen::mode, row.bonus);
        world.Step();
        EXPECT_EQ(ui.reload->get_State(), PresentationItem::StateShown);

        // The next load multiplies both incomes by the restarts plus one.
        StartEconomy();
        // With the bonus one restart is stored, so both multipliers are 1 + 1 = 2. Without it they
        // stay at 0 + 1 = 1.
        EXPECT_EQ(tables->get_ItemIncomeMultiplier(), row.bonus ? 2.0 : 1.0);
        EXPECT_EQ(tables->get_StageIncomeMultiplier(), row.bonus ? 2.0 : 1.0);
    }
}

}  // namespace
