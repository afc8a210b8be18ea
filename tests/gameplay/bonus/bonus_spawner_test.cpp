// The spawner's countdowns on the clock's second tick: when they start, when they count, when
// the player's business holds them and when an event comes up.
#include "gameplay/bonus/bonus_fixture.h"

#include <functional>

namespace {

class BonusSpawner : public bwtest::BonusTest {
protected:
    void SetUp() override {
        BonusTest::SetUp();
        StartBonus();
    }
};

TEST_F(BonusSpawner, ASeededCountdownOfTenComesUpOnItsTenthTickCountingTheFirst) {
    // Other parts of the scene draw from the same generator on the tick, so the seed is the one
    // whose first tick leaves the flying bonus 9 to go: a draw of 10, the first tick counted.
    for (std::uint32_t seed = 1;; ++seed) {
        engine::Random::InitState(seed);
        flying->Setup(BonusEventKind::FlyingBonus);
        offer->Setup(BonusEventKind::RewardOffer);
        Tick();
        ASSERT_EQ(flying->get_TimerState(), BonusEvent::TimerCounting);
        if (flying->get_Countdown() == 9) break;
    }
    Tick(8);
    EXPECT_EQ(flying->get_TimerState(), BonusEvent::TimerCounting);
    EXPECT_EQ(flying->get_Countdown(), 1);
    Tick();
    // Due, queued, and shown at once by the idle queue: it flies.
    EXPECT_EQ(flying->get_TimerState(), BonusEvent::TimerShown);
    EXPECT_EQ(flying->get_Mode(), FlyingBonus::ModeFlying);
}

TEST_F(BonusSpawner, AFinishedEventGetsItsNewCountdownOnTheNextTickEvenWhileHeld) {
    Tick();
    ASSERT_EQ(flying->get_TimerState(), BonusEvent::TimerCounting);
    stage.judge->SetCombo(2);
    flying->Finish();
    Tick();
    EXPECT_EQ(flying->get_TimerState(), BonusEvent::TimerCounting);
    const int drawn = flying->get_Countdown();
    EXPECT_GE(drawn, 10);
    Tick(3);
    EXPECT_EQ(flying->get_Countdown(), drawn);  // held: the new countdown does not move
}

TEST_F(BonusSpawner, CountdownsAreDrawnOverTheirKindsWholeRange) {
    int lowest[2] = {1000, 1000}, highest[2] = {0, 0};
    BonusEvent* events[2] = {flying.get(), offer.get()};
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        engine::Random::InitState(seed);
        for (int k = 0; k < 2; ++k) {
            events[k]->StartCountdown(5);
            lowest[k] = std::min(lowest[k], events[k]->get_Countdown());
            highest[k] = std::max(highest[k], events[k]->get_Countdown());
        }
    }
    EXPECT_EQ(lowest[0], 10);
    EXPECT_EQ(highest[0], 20);
    EXPECT_EQ(lowest[1], 45);
    EXPECT_EQ(highest[1], 60);
}

// What the player is doing, and whether it holds the countdowns.
struct HoldCase {
    const char* what;
    std::function<void(bwtest::BonusTest&)> apply;
    bool held;
};

class BonusSpawnerHold : public bwtest::BonusTest, public ::testing::WithParamInterface<HoldCase> {
public:
    // The fixture's parts for the table's rows.
    WheelStage::Objects& Stage() { return stage; }
    engine::Ref<GameClock>& Clock() { return clock; }
};

TEST_P(BonusSpawnerHold, OnlyABusyPlayerHoldsTheCount) {
    StartBonus();
    Tick();
    const int flyingLeft = flying->get_Countdown();
    const int offerLeft = offer->get_Countdown();
    GetParam().apply(*this);
    Tick(3);
    const int counted = GetParam().held ? 0 : 3;
    EXPECT_EQ(flying->get_Countdown(), flyingLeft - counted);
    EXPECT_EQ(offer->get_Countdown(), offerLeft - counted);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BonusSpawnerHold,
    ::testing::Values(
        HoldCase{"combo 1", [](bwtest::BonusTest& t) { static_cast<BonusSpawnerHold&>(t).Stage().judge->SetCombo(1); }, false},
        HoldCase{"combo 2", [](bwtest::BonusTest& t) { static_cast<BonusSpawnerHold&>(t).Stage().judge->SetCombo(2); }, true},
        HoldCase{"tap boost", [](bwtest::BonusTest&) { RewardManager::Instance->StartTapBoost(60, 2); }, true},
        HoldCase{"idle boost", [](bwtest::BonusTest&) { RewardManager::Instance->StartIdleBoost(60, 2); }, false},
        HoldCase{"idle mode", [](bwtest::BonusTest& t) { static_cast<BonusSpawnerHold&>(t).Clock()->EnterIdleMode(); }, true},
        HoldCase{"tutorial", [](bwtest::BonusTest&) { GameConfig::set_TutorialActive(true); }, true}),
    [](const ::testing::TestParamInfo<HoldCase>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

}  // namespace
