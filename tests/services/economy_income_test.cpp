// The economy's income: the second tick with and without an idle boost, taps paid when their
// floating text arrives, the rates, the displayed-coin smoothing and the reward entry points.
#include "services/economy_fixture.h"

#include "engine/prefs/player_prefs.h"
#include "foundation/number_util.h"

#include <cmath>

namespace {

using bwtest::EconomyTest;

TEST_F(EconomyTest, SixtyTicksPayTheItemIncomeTimesTheIdleBoostAndSaveTheCoinsEachSecond) {
    struct Row {
        int levels;  // of item 1 (0.1 a second each) and item 2 (0.6)
        int boost;   // idle boost multiplier; 0: none
    };
    for (const Row row : {Row{2, 0}, Row{2, 3}, Row{0, 0}}) {
        SCOPED_TRACE(std::to_string(row.levels) + " levels, boost " + std::to_string(row.boost));
        engine::PlayerPrefs::DeleteAll();
        GameConfig::set_TutorialActive(false);
        for (int i = 0; i < row.levels; ++i) {
            PlayerProgress::RaiseItemLevel(1);
            PlayerProgress::RaiseItemLevel(2);
        }
        coinEvents.clear();
        StartEconomy();
        RecordCoins();
        if (row.boost) RewardManager::Instance->StartIdleBoost(600, row.boost);
        tables->coins = 10.4;

        const double perTick = row.levels * (0.1 + 0.6) * (row.boost ? row.boost : 1);
        double expected = 10.4;
        for (int second = 0; second < 60; ++second) {
            Tick();
            expected += perTick;
            ASSERT_EQ(PlayerProgress::get_CoinsText(), PlayerProgress::FormatStoredNumber(std::nearbyint(tables->coins)));
        }
        EXPECT_NEAR(tables->coins, expected, 1e-9);
        if (row.levels == 0) {
            EXPECT_TRUE(coinEvents.empty());
            EXPECT_EQ(PlayerProgress::get_CoinsText(), "10");
        } else {
            ASSERT_EQ(coinEvents.size(), 60u);
            EXPECT_NEAR(coinEvents.front().first, perTick, 1e-12);
            EXPECT_EQ(coinEvents.front().second, ToCode(CurrencyReason::IncomeTick));
            EXPECT_NEAR(economy->get_CoinsPerSecond(), perTick, 1e-12);
            EXPECT_NEAR(economy->get_ActiveCoinsPerSecond(), 0.0, 1e-12);
        }
    }
}

TEST_F(EconomyTest, ATapCountsAtThePressAndPaysOnArrivalWithTheMultipliersOfThatMoment) {
    StartEconomy();
    RecordCoins();
    const double stageIncome = tables->get_StageIncome();
    ASSERT_GT(stageIncome, 0.0);
    tables->coins = 0.0;

    economy->HandleStageTap(2, 1);
    EXPECT_EQ(economy->get_CurrentTaps(), 1);
    EXPECT_EQ(economy->get_TapsPerSecond(), 1);
    EXPECT_TRUE(coinEvents.empty());
    EXPECT_TRUE(stage.wheel->get_IsPulsing());
    // The text shows the amount of the press; the coins follow the combo of the arrival.
    const engine::Ref<FloatingText> text = spawner->get_Items().front();
    EXPECT_TRUE(text->get_IsBusy());
    tables->comboMultiplier = 4.0;
    world.RunFor(1.0f);  // 20 steps of 0.02 s, two frames each at 60 frames a second
    EXPECT_FALSE(text->get_IsBusy());
    ASSERT_EQ(coinEvents.size(), 1u);
    EXPECT_EQ(coinEvents[0], std::make_pair(stageIncome * 4.0, ToCode(CurrencyReason::StageTap)));
    EXPECT_EQ(tables->coins, stageIncome * 4.0);
    EXPECT_EQ(economy->get_DisplayedCoins(), stageIncome * 4.0);  // at once, not smoothed

    // No stage income: the tap still counts, but raises nothing.
    tables->stageIncome = 0.0;
    economy->HandleStageTap(2, 2);
    world.RunFor(1.0f);
    EXPECT_EQ(economy->get_CurrentTaps(), 2);
    EXPECT_EQ(coinEvents.size(), 1u);

    Tick();  // the second rolls over
    EXPECT_EQ(economy->get_CurrentTaps(), 0);
    EXPECT_EQ(economy->get_TapsPerSecond(), 2);
}

TEST_F(EconomyTest, TwoQuickTapsFlyOnTwoItemsAndAColumnPastTheEdgeFliesFromTheLastSource) {
    StartEconomy();
    economy->HandleStageTap(2, 0);
    economy->HandleStageTap(2, 3);
    ASSERT_EQ(spawner->get_Items().size(), 2u);
    EXPECT_EQ(spawner->get_Items()[1]->gameObject()->name(), "FloatingText1");
    EXPECT_TRUE(spawner->get_Items()[1]->get_IsBusy());
    world.RunFor(1.0f);
    EXPECT_EQ(economy->get_CurrentTaps(), 2);
    economy->HandleStageTap(2, 1);
    EXPECT_EQ(spawner->get_Items().size(), 2u);  // a free item is reused
}

TEST_F(EconomyTest, TheDisplayedCoinsTakeAFifthOfTheWaitingIncomeEachStepAndSpendsAtOnce) {
    PlayerProgress::set_CoinsText("1000");
    PlayerProgress::RaiseItemLevel(1);
    StartEconomy();
    std::vector<double> displayed;
    economy->add_DisplayedCoinsChanged(CoinsChangedHandler(economy.get(), [&](double amount, CurrencyReason reason) {
        EXPECT_EQ(reason, CurrencyReason::DisplayUpdate);
        displayed.push_back(amount);
    }));
    EXPECT_EQ(economy->get_DisplayedCoins(), 1000.0);
    economy->OnCoinsChangedStats(100.0, CurrencyReason::IncomeTick);
    EXPECT_EQ(economy->get_DisplayedCoins(), 1000.0);

    const double share = 0.20000000298023224;  // 0.2 in single precision, widened
    economy->UpdateDisplayedCoins();
    economy->UpdateDisplayedCoins();
    const double pending = 100.0 - 100.0 * share;
    EXPECT_EQ(displayed, (std::vector<double>{1000.0 + 100.0 * share, 1000.0 + 100.0 * share + pending * share}));
    EXPECT_EQ(economy->get_PendingDisplayAmount(), pending - pending * share);
    // The steps repeat every 0.2 s, raised also when nothing is left to move.
    world.RunFor(1.0f);
    EXPECT_EQ(displayed.size(), 2u + 5u);

    // A spend moves the display at once; below 0 it is reported as 0.
    tables->coins = 5000.0;
    const double price = tables->GetItemPrice(1);
    const double before = economy->get_DisplayedCoins();
    ASSERT_TRUE(economy->BuyWheelItem(1));
    EXPECT_EQ(economy->get_DisplayedCoins(), before - price);
    economy->OnCoinsChangedStats(-3000.0, CurrencyReason::Purchase);
    EXPECT_LT(economy->get_DisplayedCoins(), 0.0);
    economy->UpdateDisplayedCoins();
    EXPECT_EQ(displayed.back(), 0.0);
    std::string suffix;
    EXPECT_EQ(economy->FormatDisplayedCoins(suffix, 3), NumberUtil::SplitShort(suffix, 3, economy->get_DisplayedCoins()));
}

TEST_F(EconomyTest, RewardsCreditAndWithdrawThroughTheEvents) {
    StartEconomy();
    RecordCoins();
    tables->coins = 200.0;

    economy->AddIncomeReward(CurrencyReason::BonusReward, 30.0f);  // no item income: a coin a second
    economy->RemoveCoinsShare(ToCurrencyReason(7), 1.0);
    economy->CollectOfflineEarnings();  // none stored
    EXPECT_EQ(coinEvents, (std::vector<std::pair<double, int>>{{30.0, 5}, {-230.0, 7}, {0.0, 3}}));
    EXPECT_EQ(tables->coins, 0.0);

    const int premium = PlayerProgress::get_PremiumCurrency();
    economy->AddPremiumCurrency(-premium - 5, CurrencyReason::DailyGift);  // the store keeps 0
    economy->AddOnePremium();
    EXPECT_EQ(premiumEvents, (std::vector<std::pair<int, int>>{{-premium - 5, 14}, {1, 10}}));
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), 1);
}

TEST_F(EconomyTest, TheCoinMagnitudeRoundsHalfToEvenAndIsZeroWithoutCoins) {
    const struct {
        double coins;
        const char* magnitude;
    } rows[] = {
        {-5.0, "0"}, {0.0, "0"}, {0.5, "0"}, {1.0, "0"}, {std::sqrt(10.0), "0"},  // 0.5 goes to the even 0
        {10.0, "1"}, {std::pow(10.0, 1.5), "2"},                                    // 1.5 goes to the even 2
        {999.0, "3"}, {1e300, "300"},
    };
    for (const auto& row : rows) EXPECT_EQ(EconomyManager::CoinMagnitude(row.coins), row.magnitude) << row.coins;
}

}  // namespace
