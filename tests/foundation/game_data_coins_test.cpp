/*
 * Checks the arithmetic the tables do on top of saved progress: multipliers, prices, purchases,
 * reward draws and offline earnings. A test normally writes PlayerProgress first and then calls
 * Load, since loading turns saved levels into incomes, prices and capacity. After that it may set
 * fields such as coins or itemIncome directly, to try one formula with simple numbers. Purchases
 * touch both sides, so their tests look at the coins in the tables and at the levels in
 * PlayerProgress.
 */
#include "game_data_fixture.h"

#include "engine/random/random.h"
#include "engine/runtime/errors.h"
#include "foundation/game_config.h"
#include "foundation/player_progress.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

namespace {

using bwtest::GameDataTest;

// The fixture's items: 1 earns 0.5 a level at 100 x 2^level; 2 earns 2 at 1000 x 1.5^level.
// Stages (cost, gain): (0, 1), (50, 2), (500, 5). Ranks (cost, capacity): (0, 100), (200, 300).
void OwnLevels(int id, int levels) {
    // Raises the saved level one by one and bypasses the tables, so it has to run before Load for
    // income and prices to include it.
    for (int i = 0; i < levels; ++i) PlayerProgress::RaiseItemLevel(id);
}

TEST_F(GameDataTest, MultipliersFollowIncomeDoublingAndRestarts) {
    GameConfig::set_IncomeDoubled(true);
    PlayerProgress::set_RestartCount(2);
    Load();
    // Fits 2 x (1 + 2): doubled income times one more than the restart count. With neither, below,
    // it is 1 x (1 + 0) = 1.
    EXPECT_DOUBLE_EQ(tables->itemIncomeMultiplier, 6.0);
    EXPECT_DOUBLE_EQ(tables->stageIncomeMultiplier, 6.0);
    EXPECT_EQ(tables->get_MultiplierFactor(), 2);
    EXPECT_DOUBLE_EQ(tables->idleBoost, 1.0);
    EXPECT_DOUBLE_EQ(tables->tapBoost, 1.0);

    auto plain = engine::GameObject::Create("Plain")->AddComponent<GameDataTables>();
    GameConfig::set_IncomeDoubled(false);
    PlayerProgress::set_RestartCount(0);
    plain->ComputeMultipliers();
    EXPECT_DOUBLE_EQ(plain->itemIncomeMultiplier, 1.0);
    EXPECT_EQ(plain->get_MultiplierFactor(), 1);
}

TEST_F(GameDataTest, DerivedValuesComeFromTheSavedProgress) {
    OwnLevels(1, 2);
    OwnLevels(2, 1);
    PlayerProgress::set_StageLevel(2);
    PlayerProgress::set_RankLevel(2);
    PlayerProgress::set_CoinsText("1.5E+3");
    Load();

    EXPECT_DOUBLE_EQ(tables->itemIncome, 2 * 0.5 + 1 * 2.0);
    // The price is that of the next level: 100 x 2^2 = 400 with two levels owned, and 1000 x 1.5^1
    // = 1500 with one.
    EXPECT_DOUBLE_EQ(tables->GetItemPrice(1), 400.0);
    EXPECT_DOUBLE_EQ(tables->GetItemPrice(2), 1500.0);
    EXPECT_DOUBLE_EQ(tables->stageIncome, 1.0 + 2.0);  // rows below the level are completed
    EXPECT_DOUBLE_EQ(tables->get_StageTarget(), 500.0);
    EXPECT_DOUBLE_EQ(tables->get_OfflineCap(), 400.0);
    EXPECT_DOUBLE_EQ(tables->get_RankTarget(), 0.0);  // every rank completed
    EXPECT_FLOAT_EQ(tables->get_RankProgress(), 1.0f);
    EXPECT_DOUBLE_EQ(tables->get_Coins(), 1500.0);
    // 1500 coins against a target of 500 would give 3, so the ratio is capped at 1.
    EXPECT_FLOAT_EQ(tables->get_StageProgress(), 1.0f);
    EXPECT_FLOAT_EQ(tables->GetItemAffordRatio(2), 1.0f);
    tables->coins = 375.0;
    EXPECT_FLOAT_EQ(tables->GetItemAffordRatio(2), 0.25f);
    EXPECT_EQ(tables->GetCurrentStage().get_Id(), 2);
}

TEST_F(GameDataTest, CoinsThatDoNotParseLoadAsZero) {
    for (const char* text : {"lots", "", "NaN", "Infinity"}) {
        PlayerProgress::set_CoinsText(text);
        // A leftover other than 0 shows that LoadCoins writes the zero itself. NaN and Infinity
        // must be turned away even where a number parser accepts them: a NaN balance makes a
        // comparison such as coins >= price false.
        tables->coins = 7.0;
        tables->LoadCoins();
        EXPECT_EQ(tables->get_Coins(), 0.0) << text;
    }
    PlayerProgress::set_CoinsText(" 1,234 ");
    tables->LoadCoins();
    EXPECT_EQ(tables->get_Coins(), 1234.0);
}

TEST_F(GameDataTest, PurchasesAtTheExactPriceSucceedAndRaiseThePrice) {
    Load();
    tables->coins = 100.0;
    double price = 0.0;
    // Coins equal to the price are enough, and price receives what was paid, not the cost of the
    // next level.
    ASSERT_TRUE(tables->TryBuyItem(1, price));
    EXPECT_DOUBLE_EQ(price, 100.0);
    EXPECT_DOUBLE_EQ(tables->get_Coins(), 0.0);
    EXPECT_EQ(PlayerProgress::GetItemLevel(1), 1);
    EXPECT_EQ(PlayerProgress::get_HighestItemId(), 1);
    EXPECT_DOUBLE_EQ(tables->GetItemPrice(1), 200.0);
    EXPECT_DOUBLE_EQ(tables->get_ItemIncome(), 0.5);

    // A refusal still writes the current price, 100 x 2^1 = 200, and leaves the level alone.
    EXPECT_FALSE(tables->TryBuyItem(1, price));
    EXPECT_DOUBLE_EQ(price, 200.0);
    EXPECT_EQ(PlayerProgress::GetItemLevel(1), 1);
    EXPECT_THROW(tables->TryBuyItem(9, price), engine::KeyNotFoundError);

    // The stage track: the next stage costs 50, the one after 500, then all are done.
    double cost = 0.0;
    // 549 pays the 50 and leaves 499, one short of the 500 for the next stage, so the second
    // attempt is refused.
    tables->coins = 549.0;
    ASSERT_TRUE(tables->TryCompleteStage(cost));
    EXPECT_DOUBLE_EQ(cost, 50.0);
    EXPECT_EQ(PlayerProgress::get_StageLevel(), 2);
    EXPECT_DOUBLE_EQ(tables->get_StageIncome(), 3.0);
    EXPECT_FALSE(tables->TryCompleteStage(cost));
    EXPECT_DOUBLE_EQ(cost, 500.0);
    tables->coins = 500.0;
    ASSERT_TRUE(tables->TryCompleteStage(cost));
    EXPECT_DOUBLE_EQ(tables->get_StageTarget(), 0.0);
    EXPECT_FLOAT_EQ(tables->get_StageProgress(), 1.0f);
    EXPECT_DOUBLE_EQ(tables->get_Coins(), 0.0);

    // Rank level starts at 1, with row 0 counted as completed. The 200 pays for row 1, and the cap
    // goes from 100 to 100 + 300.
    tables->coins = 200.0;
    ASSERT_TRUE(tables->TryCompleteRank(cost));
    EXPECT_DOUBLE_EQ(tables->get_OfflineCap(), 400.0);
    EXPECT_EQ(PlayerProgress::get_RankLevel(), 2);
}

TEST_F(GameDataTest, IncomeCountsAsAtLeastOneCoinASecondForRewardsAndExchanges) {
    Load();
    // Nothing is owned, so income is 0 and the floor of 1 a second applies: 30 x 1 = 30.
    EXPECT_DOUBLE_EQ(tables->AddIncomeForSeconds(30.0f), 30.0);
    EXPECT_DOUBLE_EQ(tables->get_Coins(), 30.0);

    PlayerProgress::set_PremiumCurrency(7);
    double gained = -1.0;
    ASSERT_TRUE(tables->TryBuyCoins(0, gained));
    EXPECT_DOUBLE_EQ(gained, 60.0);
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), 2);
    // The first exchange took 5 of the 7, and the 2 left do not cover another. The refusal also
    // overwrites the old 60 in gained with 0.
    EXPECT_FALSE(tables->TryBuyCoins(0, gained));
    EXPECT_DOUBLE_EQ(gained, 0.0);
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), 2);
    EXPECT_THROW(tables->TryBuyCoins(1, gained), engine::ArgumentOutOfRangeError);

    tables->itemIncome = 10.5;
    EXPECT_DOUBLE_EQ(tables->AddIncomeForSeconds(2.0f), 21.0);
}

TEST_F(GameDataTest, TapIncomeUsesBoostAndCombo) {
    PlayerProgress::set_StageLevel(2);
    Load();
    tables->stageIncomeMultiplier = 2.0;
    tables->tapBoost = 3.0;
    tables->comboMultiplier = 1.5;
    // The getter applies the multiplier to the gains, (1 + 2) x 2 = 6. Boost and combo enter only
    // in AddStageIncome: 6 x 3 x 1.5 = 27.
    EXPECT_DOUBLE_EQ(tables->get_StageIncome(), 6.0);
    EXPECT_DOUBLE_EQ(tables->AddStageIncome(), 27.0);
    EXPECT_DOUBLE_EQ(tables->get_Coins(), 27.0);
    EXPECT_DOUBLE_EQ(tables->SpendCoinFraction(1.0), -27.0);
    EXPECT_DOUBLE_EQ(tables->get_Coins(), 0.0);
    tables->set_Coins(-5.0);
    EXPECT_DOUBLE_EQ(tables->get_Coins(), 0.0);
}

TEST_F(GameDataTest, RemovingTheTopItemLevel) {
    Load();
    tables->RemoveTopItemLevel();  // nothing owned: nothing changes
    EXPECT_DOUBLE_EQ(tables->itemIncome, 0.0);
    EXPECT_DOUBLE_EQ(tables->GetItemPrice(2), 1000.0);

    // Exactly two purchases: 1000 + 1500. Taking one level back must also redo income and price,
    // which end up as after a single purchase.
    tables->coins = 2500.0;
    double price = 0.0;
    ASSERT_TRUE(tables->TryBuyItem(2, price));
    ASSERT_TRUE(tables->TryBuyItem(2, price));
    tables->RemoveTopItemLevel();
    EXPECT_EQ(PlayerProgress::GetItemLevel(2), 1);
    EXPECT_DOUBLE_EQ(tables->itemIncome, 2.0);
    EXPECT_DOUBLE_EQ(tables->GetItemPrice(2), 1500.0);
}

TEST_F(GameDataTest, PremiumCurrencyStaysInRange) {
    PlayerProgress::set_PremiumCurrency(INT_MAX - 1);
    // The plain int sum would overflow, which is undefined in C++, so the limit has to apply
    // before such a sum is made.
    tables->AddPremiumCurrency(10);
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), INT_MAX);
    tables->AddPremiumCurrency(-INT_MAX);
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), 0);
}

TEST_F(GameDataTest, OfflineEarningsRoundHalfToEvenAndRespectTheCap) {
    OwnLevels(1, 1);  // 0.5 coins a second, capacity 100
    Load();
    struct Case {
        int seconds;
        const char* stored;
    };
    // 5 x 0.5 = 2.5 goes down to 2 and 7 x 0.5 = 3.5 up to 4, each to the even neighbour; 1000 x
    // 0.5 = 500 is cut to the capacity of 100.
    for (const Case c : {Case{5, "2"}, Case{7, "4"}, Case{1000, "100"}}) {
        // Accrual adds to the stored text, so each case has to start from the default.
        PlayerProgress::set_OfflineEarningsText(PlayerProgress::DefaultNumberText);
        PlayerProgress::set_HasOfflineEarnings(false);
        tables->AccrueOfflineEarnings(c.seconds);
        EXPECT_EQ(PlayerProgress::get_OfflineEarningsText(), c.stored) << c.seconds;
        EXPECT_TRUE(PlayerProgress::get_HasOfflineEarnings());
    }

    // Earnings add up on what is already waiting; a text that is not a number starts over.
    PlayerProgress::set_OfflineEarningsText("4");
    tables->AccrueOfflineEarnings(3);
    EXPECT_EQ(PlayerProgress::get_OfflineEarningsText(), "6");  // 4 + 1.5 = 5.5 -> 6
    // (100 - 6) / 0.5 = 188. Unreadable text counts as nothing waiting, hence 100 / 0.5 = 200
    // below.
    EXPECT_EQ(tables->SecondsUntilOfflineCapFull(), 188);
    PlayerProgress::set_OfflineEarningsText("garbage");
    EXPECT_EQ(tables->SecondsUntilOfflineCapFull(), 200);
    tables->AccrueOfflineEarnings(3);
    EXPECT_EQ(PlayerProgress::get_OfflineEarningsText(), "2");  // 1.5 -> 2

    tables->coins = 10.0;
    EXPECT_DOUBLE_EQ(tables->CollectOfflineEarnings(), 2.0);
    EXPECT_DOUBLE_EQ(tables->get_Coins(), 12.0);
    EXPECT_FALSE(PlayerProgress::get_HasOfflineEarnings());
    EXPECT_EQ(PlayerProgress::get_OfflineEarningsText(), PlayerProgress::DefaultNumberText);

    PlayerProgress::set_OfflineEarningsText("garbage");
    PlayerProgress::set_HasOfflineEarnings(true);
    // Unreadable text pays nothing and leaves the flag set, unlike the collection above.
    EXPECT_DOUBLE_EQ(tables->CollectOfflineEarnings(), 0.0);
    EXPECT_DOUBLE_EQ(tables->get_Coins(), 12.0);
    EXPECT_TRUE(PlayerProgress::get_HasOfflineEarnings());

    PlayerProgress::set_OfflineEarningsText("150");
    EXPECT_EQ(tables->SecondsUntilOfflineCapFull(), -100);  // more waiting than the cap holds
}

TEST_F(GameDataTest, OfflineEarningsWithoutIncomeOrCapacity) {
    Load();
    tables->AccrueOfflineEarnings(600);
    EXPECT_FALSE(PlayerProgress::get_HasOfflineEarnings());
    // Without income there is no rate to divide by, so the result is -1.
    EXPECT_EQ(tables->SecondsUntilOfflineCapFull(), -1);

    tables->itemIncome = 1.0;
    tables->offlineCap = 0.0;
    tables->AccrueOfflineEarnings(600);
    // 600 x 1 is cut to the capacity of 0, yet the flag is set: it does not promise an amount
    // above 0.
    EXPECT_EQ(PlayerProgress::get_OfflineEarningsText(), "0");
    EXPECT_TRUE(PlayerProgress::get_HasOfflineEarnings());
}

TEST_F(GameDataTest, SecondsUntilTheCapIsFullClampToTheIntRange) {
    Load();
    PlayerProgress::set_OfflineEarningsText("0");
    tables->itemIncome = 0.0001;
    tables->offlineCap = 1e12;
    // 1e12 / 0.0001 = 1e16 seconds. Converting a double outside the int range is undefined, so the
    // clamp must come before the conversion.
    EXPECT_EQ(tables->SecondsUntilOfflineCapFull(), INT_MAX);
    PlayerProgress::set_OfflineEarningsText("1e12");
    tables->offlineCap = 0.0;
    EXPECT_EQ(tables->SecondsUntilOfflineCapFull(), INT_MIN);
}

TEST_F(GameDataTest, RewardDrawsNeverReturnTheRowsLeftOut) {
    Load();
    engine::Random::InitState(1234);
    std::map<int, int> offer, flying, video;
    PlayerProgress::set_CapacityOffset(GameConfig::get_CapacityLimit());
    // The maps are compared whole afterwards, so a single stray id in 10,000 draws fails the test.
    for (int i = 0; i < 10000; ++i) {
        ++offer[tables->PickReward(4, false)];
        ++flying[tables->PickReward(5, false)];
        ++video[tables->PickReward(6, false)];
    }
    // No item owned: no loss of an item level; a full capacity: no 14; 31 never.
    EXPECT_EQ(offer, (std::map<int, int>{{1, 10000}}));  // 2 weighs 0 until stage 25
    EXPECT_EQ(flying, (std::map<int, int>{{10, 10000}}));
    EXPECT_EQ(video, (std::map<int, int>{{29, 10000}}));

    // Owning an item lets 8 in; past stage 24 the alternative weights count.
    PlayerProgress::RaiseItemLevel(1);
    PlayerProgress::set_StageLevel(25);
    PlayerProgress::set_CapacityOffset(0);
    offer.clear();
    flying.clear();
    for (int i = 0; i < 10000; ++i) {
        ++offer[tables->PickReward(4, false)];
        ++flying[tables->PickReward(5, false)];
    }
    EXPECT_EQ(offer.count(1), 0u);
    EXPECT_GT(offer[2], 4000);
    EXPECT_GT(offer[8], 4000);
    EXPECT_GT(flying[14], 4000);

    EXPECT_EQ(tables->PickReward(7, false), 15);
    EXPECT_EQ(tables->PickReward(8, false), 21);
    EXPECT_EQ(tables->PickReward(9, false), 27);
    EXPECT_THROW(tables->PickReward(3, false), engine::ArgumentOutOfRangeError);
}

TEST_F(GameDataTest, TheSameSeedDrawsTheSameRewards) {
    Load();
    PlayerProgress::RaiseItemLevel(1);
    const auto draw = [&] {
        // Reseeding inside the lambda restarts the sequence, so the two calls below match in
        // whichever order they are evaluated.
        engine::Random::InitState(99);
        std::string ids;
        for (int i = 0; i < 50; ++i) ids += std::to_string(tables->PickReward(4, true)) + ",";
        return ids;
    };
    EXPECT_EQ(draw(), draw());
}

}  // namespace
