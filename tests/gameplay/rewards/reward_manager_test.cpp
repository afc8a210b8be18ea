// Rewards by kind, grouped rewards, and the two boosts' one countdown, their end, their
// resumption after a restart of the app and a tap boost that follows another.
#include "gameplay/bonus/bonus_fixture.h"

#include "foundation/data_records.h"
#include "foundation/game_config.h"
#include "foundation/player_progress.h"

namespace {

class Rewards : public bwtest::BonusTest {
protected:
    void SetUp() override {
        BonusTest::SetUp();
        StartBonus();
        RecordCoins();
    }
    static RewardRecord Row(int kind, float amount, int seconds) {
        return RewardRecord(90, std::nullopt, std::nullopt, std::nullopt, kind, 1.0f, amount, seconds, 5);
    }
    double CoinsGranted() const {
        double sum = 0.0;
        for (const auto& [amount, reason] : coinEvents) sum += amount;
        return sum;
    }
};

struct KindCase {
    int kind;
    float amount;
    int seconds;
    float factor;
    double coins;         // the change of the coins, of 1000
    int premium;          // premium currency granted
    int tapSeconds;       // the tap boost stored
    int tapMultiplier;
    int capacityLimit;
};

TEST_F(Rewards, EachKindTakesEffectAsItsRowSays) {
    const int capacity = GameConfig::get_CapacityLimit();
    const KindCase cases[] = {
        {1, 30.0f, 0, 2.0f, 60.0, 0, 0, 0, capacity},      // 60 s of income (at least a coin a second)
        {2, 2.5f, 0, 1.0f, 0.0, 2, 0, 0, capacity},        // truncated
        {2, 2.5f, 0, 2.0f, 0.0, 5, 0, 0, capacity},
        {5, 0.25f, 0, 1.0f, -250.0, 0, 0, 0, capacity},    // a quarter of the coins
        {5, 0.25f, 0, 2.0f, -250.0, 0, 0, 0, capacity},    // doubled takes no more
        {9, 50.0f, 0, 2.0f, 0.0, 0, 0, 0, 50},             // the last kind
        {0, 30.0f, 60, 1.0f, 0.0, 0, 0, 0, 50},            // outside the kinds: nothing
        {10, 30.0f, 60, 1.0f, 0.0, 0, 0, 0, 50},
        {3, 2.0f, 60, 2.0f, 0.0, 0, 60, 4, 50},            // the multiplier doubles, not the time
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " factor " + std::to_string(c.factor));
        tables->coins = 1000.0;
        PlayerProgress::set_PremiumCurrency(0);
        RewardManager::SetTapBoostSeconds(0);
        RewardManager::SetTapBoostMultiplier(0);
        coinEvents.clear();
        RewardManager::ApplyReward(Row(c.kind, c.amount, c.seconds), c.factor);
        EXPECT_DOUBLE_EQ(tables->coins - 1000.0, c.coins);
        EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), c.premium);
        EXPECT_EQ(RewardManager::GetTapBoostSeconds(), c.tapSeconds);
        EXPECT_EQ(RewardManager::GetTapBoostMultiplier(), c.tapMultiplier);
        EXPECT_EQ(GameConfig::get_CapacityLimit(), c.capacityLimit);
    }
    EXPECT_DOUBLE_EQ(tables->tapBoost, 4.0);
}

TEST_F(Rewards, GroupedRewardsApplyTheLargestOfEachKindAtItsGroupFactorInTheOrderKindsFirstCome) {
    std::vector<std::string> order;
    economy->add_CoinsChanged(CoinsChangedHandler(economy.get(), [&order](double a, CurrencyReason) {
        order.push_back("coins " + std::to_string(a));
    }));
    economy->add_PremiumCurrencyChanged(PremiumChangedHandler(economy.get(), [&order](int a, CurrencyReason) {
        order.push_back("premium " + std::to_string(a));
    }));
    // Rows 10 (coins, 10 s), 12 (coins, 30 s), 9 (premium, 5), 12 again: 30 s at 3 x 1.5^2.
    RewardManager::GrantRewards({10, 12, 9, 12});
    EXPECT_EQ(order, (std::vector<std::string>{"coins " + std::to_string(202.5), "premium 5"}));
}

TEST_F(Rewards, TheGroupFactorGrowsAsNTimesOneAndAHalfToTheNMinusOne) {
    const double expected[] = {10.0, 30.0, 67.5, 135.0};  // row 10's 10 s, one to four times
    for (int n = 1; n <= 4; ++n) {
        coinEvents.clear();
        RewardManager::GrantRewards(std::vector<int>(static_cast<std::size_t>(n), 10));
        EXPECT_DOUBLE_EQ(CoinsGranted(), expected[n - 1]) << n << " rows";
    }
}

TEST_F(Rewards, AnUnknownIdIsLoggedAndGrantsNothing) {
    world.ClearLog();
    RewardManager::GrantReward(-1, true);
    EXPECT_EQ(world.CountLogs(engine::LogType::Error), 0);
    RewardManager::GrantReward(999, false);
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "999"));
    EXPECT_TRUE(coinEvents.empty());
    RewardManager::GrantRewards({999, 10});
    EXPECT_DOUBLE_EQ(CoinsGranted(), 10.0);  // the known row alone, at factor 1
}

// Frames of an eighth of a second: the boosts' waits add up exactly.
constexpr float kEighth = 0.125f;

TEST_F(Rewards, ATapBoostCountsItsStoredSecondsDownAndEndsTwoSecondsAfterItsPanelCloses) {
    RewardManager::Instance->StartTapBoost(3, 2);
    ClearCelebration();
    EXPECT_TRUE(ui.banner->isVisible);
    EXPECT_DOUBLE_EQ(tables->tapBoost, 2.0);
    world.RunFor(0.375f, kEighth);
    EXPECT_EQ(RewardManager::GetTapBoostSeconds(), 3);
    const int stored[] = {2, 1, 0};  // at 0.5, 1.5 and 2.5 s
    for (int i = 0; i < 3; ++i) {
        world.RunFor(i == 0 ? kEighth : 1.0f, kEighth);
        EXPECT_EQ(RewardManager::GetTapBoostSeconds(), stored[i]) << "step " << i;
        EXPECT_EQ(ui.boostPanels->tapBoostClosed, i == 2) << "step " << i;
    }
    EXPECT_FALSE(RewardManager::IsTapBoostActive());
    world.RunFor(2.0f - kEighth, kEighth);  // 4.375 s: the end clip still plays
    EXPECT_DOUBLE_EQ(tables->tapBoost, 2.0);
    EXPECT_TRUE(ui.banner->isVisible);
    world.RunFor(kEighth, kEighth);  // 4.5 s
    EXPECT_DOUBLE_EQ(tables->tapBoost, 1.0);
    EXPECT_FALSE(ui.banner->isVisible);
    EXPECT_TRUE(Celebrated());
    EXPECT_FALSE(RewardManager::Instance->get_CountdownRunning());
}

TEST_F(Rewards, AnIdleBoostStartedDuringATapBoostSharesItsCountdown) {
    RewardManager::Instance->StartTapBoost(3, 2);
    world.RunFor(0.25f, kEighth);
    RewardManager::Instance->StartIdleBoost(5, 3);
    EXPECT_DOUBLE_EQ(tables->idleBoost, 3.0);
    world.RunFor(0.25f, kEighth);  // 0.5 s: the first step takes a second of both
    EXPECT_EQ(RewardManager::GetTapBoostSeconds(), 2);
    EXPECT_EQ(RewardManager::GetIdleBoostSeconds(), 4);
    world.RunFor(4.0f - kEighth, kEighth);  // 4.375 s
    EXPECT_EQ(RewardManager::GetIdleBoostSeconds(), 1);
    world.RunFor(kEighth, kEighth);  // 4.5 s: its last second
    EXPECT_EQ(RewardManager::GetIdleBoostSeconds(), 0);
    EXPECT_DOUBLE_EQ(tables->idleBoost, 1.0);
    EXPECT_TRUE(ui.boostPanels->idleBoostClosed);
}

TEST_F(Rewards, ATapBoostStartedWhileTheLastOneEndsKeepsItsBannerAndMultiplier) {
    RewardManager::Instance->StartTapBoost(1, 2);
    world.RunFor(1.5f, kEighth);  // ended at 0.5 s; its end is due at 2.5 s
    ASSERT_FALSE(RewardManager::IsTapBoostActive());
    RewardManager::Instance->StartTapBoost(10, 3);
    world.RunFor(1.5f, kEighth);  // 3 s
    EXPECT_TRUE(RewardManager::IsTapBoostActive());
    EXPECT_DOUBLE_EQ(tables->tapBoost, 3.0);
    EXPECT_TRUE(ui.banner->isVisible);
    EXPECT_FALSE(Celebrated());
}

TEST_F(Rewards, BoostSecondsLeftAtQuitResumeOnlyWhenTheMainScreenOpens) {
    RewardManager::Instance->StartTapBoost(40, 3);
    Reopen();  // a new run of the app on the same store, which starts in the tutorial
    UseProbeTutorials();
    GameConfig::set_TutorialActive(true);
    StartEconomy();
    EXPECT_FALSE(RewardManager::IsTapBoostActive());
    EXPECT_DOUBLE_EQ(tables->tapBoost, 1.0);
    EXPECT_EQ(RewardManager::GetTapBoostSeconds(), 40);
    screens->ShowMainScreen();
    EXPECT_TRUE(RewardManager::IsTapBoostActive());
    EXPECT_DOUBLE_EQ(tables->tapBoost, 3.0);
    world.RunFor(0.5f, kEighth);
    EXPECT_EQ(RewardManager::GetTapBoostSeconds(), 39);
}

}  // namespace
