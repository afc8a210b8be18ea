// Missions on the real main scene and the SQLite preference store: scripted then random
// missions with the skip rules, the targets, counting from the economy's events, completion and
// the claim, whole-number saving across a restart, and saved state that does not fit.
#include "gameplay_fixture.h"

#include "engine/prefs/player_prefs.h"
#include "foundation/pref_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using engine::PlayerPrefs;

namespace {

class MissionTest : public bwtest::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        StartQuietly();
    }
    void Start() {
        StartThroughStartUp();
        ASSERT_EQ(missions->get_State(), PresentationItem::StateDone);
    }
    // A new run on the same store, as after the app was closed and opened again.
    void Restart() {
        Reopen();
        GameFlow::set_IsGameStarted(false);
        GameFlow::set_SceneLoaded(true);
        world.LoadScene(GameFlow::MainSceneName);
        world.Step();
        world.RunFor(1.0f);
    }
    // The scripted goal ids, in order, in place of the shipped list.
    void UseScriptedGoals(const std::vector<int>& ids) {
        std::filesystem::create_directories(dir.path() / "res" / "data");
        std::ofstream out(dir.path() / "res" / "data" / "scripted_goals.json");
        out << R"({"goals": [)";
        for (std::size_t i = 0; i < ids.size(); ++i)
            out << (i ? ", " : "") << R"({"order": )" << i + 1 << R"(, "id": )" << ids[i] << "}";
        out << "]}";
        std::vector<std::string> roots = engine::Resources::roots();
        roots.insert(roots.begin(), (dir.path() / "res").string());
        engine::Resources::set_roots(roots);
    }
    static int Type() { return MissionManager::GetMissionType(); }
    void Finish() {
        missions->CompleteMission();
        missions->ClaimMission();
    }
    // The types of `draws` random missions.
    std::set<int> RandomTypes(int draws) {
        std::set<int> types;
        for (int i = 0; i < draws; ++i) {
            missions->NextMission();
            types.insert(Type());
        }
        return types;
    }
};

TEST_F(MissionTest, AFreshPlayerGetsTheScriptedGoalsInOrderThenRandomOnes) {
    Start();
    std::vector<int> types{Type()};
    for (int i = 0; i < 5; ++i) {
        Finish();
        types.push_back(Type());
    }
    EXPECT_EQ(std::vector<int>(types.begin(), types.begin() + 5), (std::vector<int>{1, 3, 2, 4, 5}));
    EXPECT_EQ(PlayerProgress::get_ScriptedGoalIndex(), -1);
    EXPECT_GE(types.back(), 1);
    EXPECT_LE(types.back(), 7);
    EXPECT_EQ(stats->get_MissionsCompleted(), 5);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::MissionsCompleted, 0), 5);
}

TEST_F(MissionTest, RandomMissionsFollowTheThreeSkipRules) {
    struct Row {
        int highestItem, stageLevel, capacityOffset;  // the capacity limit stays 25
        int skipped;                                  // 0: every type is drawn
    };
    const Row rows[] = {
        {14, 74, 20, 0},  // one step below each rule, room exactly 5
        {15, 1, 0, 1},
        {1, 75, 0, 2},
        {1, 1, 21, 6},    // room 4
    };
    PlayerProgress::set_ScriptedGoalIndex(-1);
    Start();
    for (const Row& r : rows) {
        PlayerProgress::set_HighestItemId(r.highestItem);
        PlayerProgress::set_StageLevel(r.stageLevel);
        PlayerProgress::set_CapacityOffset(r.capacityOffset);
        std::set<int> expected{1, 2, 3, 4, 5, 6, 7};
        expected.erase(r.skipped);
        EXPECT_EQ(RandomTypes(300), expected) << r.highestItem << " " << r.stageLevel << " " << r.capacityOffset;
    }
}

TEST_F(MissionTest, TargetsFollowTheirTypeAndAnUnknownScriptedGoalIsPassedOver) {
    UseScriptedGoals({42, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 3, 1});
    PlayerProgress::set_CapacityOffset(24);  // room 1: the premium range is just 3
    Start();
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "scripted goal 42"));
    EXPECT_EQ(Type(), 6);
    EXPECT_EQ(MissionManager::GetTarget(), 3.0);

    // The premium currency's range: 3 up to min(room, 6), never empty.
    for (int offset : {22, 21, 15}) {  // room 3, 4, 10
        PlayerProgress::set_CapacityOffset(offset);
        missions->NextMission();
        const int room = GameConfig::get_CapacityLimit() - offset;
        EXPECT_GE(MissionManager::GetTarget(), 3.0) << room;
        EXPECT_LE(MissionManager::GetTarget(), std::max(3, std::min(room, 6))) << room;
    }
    // Combo taps by the highest item.
    const std::pair<int, double> comboRows[] = {{2, 10.0}, {3, 20.0}, {7, 20.0}, {8, 50.0}, {11, 50.0}, {12, 100.0}};
    for (const auto& [highest, target] : comboRows) {
        PlayerProgress::set_HighestItemId(highest);
        missions->NextMission();
        ASSERT_EQ(Type(), 7);
        EXPECT_EQ(MissionManager::GetTarget(), target) << highest;
    }
    PlayerProgress::set_StageLevel(4);
    missions->NextMission();
    EXPECT_EQ(Type(), 3);
    EXPECT_EQ(MissionManager::GetTarget(), 100.0);
    PlayerProgress::set_HighestItemId(5);
    missions->NextMission();
    EXPECT_EQ(Type(), 1);
    EXPECT_EQ(MissionManager::GetParam(), 6);
    EXPECT_GE(MissionManager::GetTarget(), 1.0);
    EXPECT_LE(MissionManager::GetTarget(), 3.0);
    EXPECT_EQ(MissionManager::GetProgress(), 0.0);
}

TEST_F(MissionTest, TheEconomysGainsCountForTheRunningMissionOnly) {
    UseScriptedGoals({4, 5, 6, 1, 2});
    Start();
    auto economy = EconomyManager::Instance;
    GameDataTables::Instance->set_Coins(1.0e12);

    // 4: coins earned, whatever the reason; spending counts nothing.
    ASSERT_EQ(Type(), 4);
    economy->AddIncomeReward(CurrencyReason::BonusReward, 1.0f);
    const double earned = MissionManager::GetProgress();
    EXPECT_GT(earned, 0.0);
    economy->BuyWheelItem(1);  // CoinsChanged(-price)
    missions->OnCoinsChanged(0.0, CurrencyReason::BonusReward);
    EXPECT_EQ(MissionManager::GetProgress(), earned);
    Finish();

    // 5: bonus rewards of either currency, one each.
    ASSERT_EQ(Type(), 5);
    economy->AddPremiumCurrency(3, CurrencyReason::BonusReward);
    economy->AddIncomeReward(CurrencyReason::BonusReward, 1.0f);
    economy->AddPremiumCurrency(3, CurrencyReason::Purchase);
    missions->OnPremiumCurrencyChanged(0, CurrencyReason::BonusReward);
    EXPECT_EQ(MissionManager::GetProgress(), 2.0);
    Finish();

    // 6: premium currency from bonus rewards, by the amount; reaching the target completes it.
    ASSERT_EQ(Type(), 6);
    const double target = MissionManager::GetTarget();
    economy->AddPremiumCurrency(2, CurrencyReason::BonusReward);
    EXPECT_EQ(MissionManager::GetProgress(), 2.0);
    economy->AddPremiumCurrency(5, CurrencyReason::BonusReward);
    EXPECT_EQ(Type(), MissionManager::Claimable);
    EXPECT_EQ(MissionManager::GetProgress(), target);  // never shown above the target
    // Claimable: nothing counts.
    economy->AddPremiumCurrency(5, CurrencyReason::BonusReward);
    EXPECT_EQ(Type(), MissionManager::Claimable);
    missions->ClaimMission();

    // 1: levels of its own item only; 2: stage upgrades.
    ASSERT_EQ(Type(), 1);
    const int item = MissionManager::GetParam();
    economy->BuyWheelItem(item + 1);
    EXPECT_EQ(MissionManager::GetProgress(), 0.0);
    economy->BuyWheelItem(item);
    EXPECT_EQ(MissionManager::GetProgress(), 1.0);
    Finish();
    ASSERT_EQ(Type(), 2);
    ASSERT_TRUE(economy->UpgradeStage());
    EXPECT_EQ(MissionManager::GetProgress(), 1.0);
}

TEST_F(MissionTest, StageTapsCountAndComboTapsOnlyWhileAComboRuns) {
    UseScriptedGoals({3, 7});
    Start();
    ASSERT_EQ(Type(), 3);
    missions->OnCoinsChanged(1.0, CurrencyReason::StageTap);
    missions->OnCoinsChanged(1.0, CurrencyReason::BonusReward);
    missions->OnCoinsChanged(-1.0, CurrencyReason::StageTap);
    EXPECT_EQ(MissionManager::GetProgress(), 1.0);
    Finish();
    ASSERT_EQ(Type(), 7);
    missions->OnCoinsChanged(1.0, CurrencyReason::StageTap);  // no combo yet
    EXPECT_EQ(MissionManager::GetProgress(), 0.0);
}

TEST_F(MissionTest, AClaimGrantsTheRewardOnceAndOnlyWhenClaimable) {
    Start();
    MissionManager::SetRewardId(28);  // two units of premium currency
    const int premium = PlayerProgress::get_PremiumCurrency();
    missions->ClaimMission();  // still running
    EXPECT_EQ(Type(), 1);
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), premium);
    missions->CompleteMission();
    EXPECT_EQ(stats->get_MissionsCompleted(), 1);
    missions->ClaimMission();
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), premium + 2);
    EXPECT_EQ(Type(), 3);  // the next scripted mission
    missions->ClaimMission();
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), premium + 2);
}

TEST_F(MissionTest, TargetAndProgressAreSavedAsWholeNumbersAndARestartGoesOnFromThem) {
    Start();
    MissionManager::SetTarget(10.5);
    MissionManager::SetProgress(2.5);
    EXPECT_EQ(MissionManager::GetProgressText(), "2");
    EXPECT_EQ(MissionManager::GetTargetText(), "10");  // half to even
    EXPECT_EQ(MissionManager::GetProgress(), 2.5);     // exact in memory
    MissionManager::SetProgress(3.5);
    EXPECT_EQ(MissionManager::GetProgressText(), "4");
    const int type = Type();

    Restart();
    EXPECT_EQ(Type(), type);
    EXPECT_EQ(MissionManager::GetTarget(), 10.0);
    EXPECT_EQ(MissionManager::GetProgress(), 4.0);
    ASSERT_TRUE(missions->get_CurrentGoal());
    EXPECT_EQ(missions->get_CurrentGoal()->get_Id(), type);
}

TEST_F(MissionTest, SavedStateThatDoesNotFitNeverStopsTheStart) {
    struct Row {
        int type, goalIndex;
        const char* target;
        const char* progress;
        bool drawn;  // a new mission was drawn
        double expectTarget, expectProgress;
    };
    const Row rows[] = {
        {3, 7, "9", "1", true, 0, 0},     // one past the last goal
        {3, 6, "9", "1", false, 9, 1},    // the last goal
        {3, -1, "9", "1", true, 0, 0},
        {0, 2, "", "abc", false, 0, 0},   // numbers that do not parse read as 0
        {2, 1, "2", "1", false, 2, 1},
    };
    for (const Row& r : rows) {
        PlayerPrefs::DeleteAll();
        StartQuietly();
        PlayerProgress::set_ScriptedGoalIndex(-1);
        MissionManager::SetMissionType(r.type);
        MissionManager::SetGoalIndex(r.goalIndex);
        MissionManager::SetTargetText(r.target);
        MissionManager::SetProgressText(r.progress);
        world.ClearLog();
        Restart();
        SCOPED_TRACE(std::to_string(r.type) + " at " + std::to_string(r.goalIndex));
        EXPECT_EQ(missions->get_State(), PresentationItem::StateDone);
        EXPECT_EQ(world.Logged(engine::LogType::Error, "goal index"), r.drawn);
        if (r.drawn) {
            EXPECT_GE(Type(), 1);
            EXPECT_EQ(MissionManager::GetProgress(), 0.0);
            continue;
        }
        EXPECT_EQ(Type(), r.type);
        EXPECT_EQ(MissionManager::GetTarget(), r.expectTarget);
        EXPECT_EQ(MissionManager::GetProgress(), r.expectProgress);
    }
}

}  // namespace
