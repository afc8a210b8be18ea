// The achievement tracker on the economy's scene: a table of events with the counters and
// unlocks they give, the restarts, which unlocks reach the leaderboard centre, and rows the
// table lacks.
#include "services/economy_fixture.h"

#include "engine/prefs/player_prefs.h"
#include "engine/random/random.h"
#include "foundation/pref_keys.h"
#include "services/game_center_manager.h"
#include "services/game_center_stats.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace {

using bwtest::EconomyTest;

// Feeds the achievement tracker events, by direct calls or through the economy, and compares the
// unlocks and counters that result. Thresholds come from the loaded table, so a test can put a
// counter or balance just below or exactly on one before it sends an event. StartEconomy holds the
// clock's own ticks back, so second ticks come from the tests. Unlocks and counters are read
// through static calls, which is why the last test can check a second tracker by the same
// counters.
class AchievementTrackerTest : public EconomyTest {
protected:
    // The economy started and the tracker shown by the start sequence.
    void StartTracker() {
        StartEconomy();
        ASSERT_TRUE(achievements->get_IndexesBuilt());
    }
    // Scans the table for the id; -1 means that no row has it.
    int Amount(int id) const {
        for (const AchievementRecord& row : tables->achievements())
            if (row.get_Id() == id) return row.get_Amount();
        return -1;
    }
    std::set<int> Unlocked() const {
        std::set<int> out;
        for (const AchievementRecord& row : tables->achievements())
            if (AchievementTracker::IsUnlocked(row.get_Id())) out.insert(row.get_Id());
        return out;
    }
};

TEST_F(AchievementTrackerTest, EventsCountAndUnlockByTheirReasonAndAmount) {
    StartTracker();
    struct Row {
        const char* what;
        std::function<void()> before;  // counters and balance just short of a threshold
        std::function<void(AchievementTracker&)> event;
        std::set<int> unlocked;
        int taps;     // the tap counter afterwards
        int bonuses;  // the bonus counter afterwards
    };
    const int taps = Amount(AchievementTracker::TapsId);
    const int bonuses = Amount(AchievementTracker::BonusesId);
    const double million = Amount(AchievementTracker::CoinsLowId);
    // Writes the stored counters directly, past the tracker, so setting them up checks and unlocks
    // nothing.
    auto setCounters = [](int t, int b) {
        engine::PlayerPrefs::SetInt(PrefKeys::AchievementTapCounter, t);
        engine::PlayerPrefs::SetInt(PrefKeys::AchievementBonusCounter, b);
    };
    // The third case shows that the check reads the table's balance and does not add the change: a
    // balance of the threshold minus 1 with a gain of 1.0 unlocks nothing. The case after it
    // starts one tap short, so its tap unlocks by count, and its balance equals the other
    // threshold, so reaching it exactly is enough.
    const Row rows[] = {
        {"a tap gain of 0 checks nothing", [&] { setCounters(taps - 1, 0); tables->coins = million; },
         [](AchievementTracker& t) { t.OnCoinsChanged(0.0, CurrencyReason::StageTap); }, {}, taps - 1, 0},
        {"a spend checks nothing", [&] { setCounters(taps - 1, bonuses - 1); tables->coins = million; },
         [](AchievementTracker& t) { t.OnCoinsChanged(-5.0, CurrencyReason::BonusReward); }, {}, taps - 1, bonuses - 1},
        {"one tap short of 27", [&] { setCounters(taps - 2, 0); tables->coins = million - 1; },
         [](AchievementTracker& t) { t.OnCoinsChanged(1.0, CurrencyReason::StageTap); }, {}, taps - 1, 0},
        {"the tap that reaches 27, the balance exactly at 30's",
         [&] { setCounters(taps - 1, 0); tables->coins = million; },
         [](AchievementTracker& t) { t.OnCoinsChanged(1.0, CurrencyReason::StageTap); },
         {AchievementTracker::TapsId, AchievementTracker::CoinsLowId}, taps, 0},
        {"income does not count as a tap", [&] { setCounters(taps - 1, 0); tables->coins = 0; },
         [](AchievementTracker& t) { t.OnCoinsChanged(1.0, CurrencyReason::IncomeTick); }, {}, taps - 1, 0},
        {"a bonus's coins reach 33", [&] { setCounters(0, bonuses - 1); tables->coins = 0; },
         [](AchievementTracker& t) { t.OnCoinsChanged(3.0, CurrencyReason::BonusReward); },
         {AchievementTracker::BonusesId}, 0, bonuses},
        {"a negative bonus premium change reaches 33 too", [&] { setCounters(0, bonuses - 1); },
         [](AchievementTracker& t) { t.OnPremiumCurrencyChanged(-2, CurrencyReason::BonusReward); },
         {AchievementTracker::BonusesId}, 0, bonuses},
        {"a premium purchase is no bonus", [&] { setCounters(0, bonuses - 1); },
         [](AchievementTracker& t) { t.OnPremiumCurrencyChanged(50, CurrencyReason::Purchase); }, {}, 0, bonuses - 1},
        {"a balance without items reaches 36", [&] {
             setCounters(0, 0);
             // Runs after the loop has set the highest item to 1, so this 0 is what the event
             // sees.
             PlayerProgress::set_HighestItemId(0);
             tables->coins = Amount(AchievementTracker::NoItemsId);
         },
         [](AchievementTracker& t) { t.OnCoinsChanged(1.0, CurrencyReason::IncomeTick); }, {AchievementTracker::NoItemsId}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Unlocks last from one case to the next, so they are cleared first; otherwise the taps
        // unlock would show up in the income case.
        for (const AchievementRecord& r : tables->achievements()) AchievementTracker::SetUnlocked(r.get_Id(), 0);
        PlayerProgress::set_HighestItemId(1);  // 36 is for a player without items
        row.before();
        row.event(*achievements);
        EXPECT_EQ(Unlocked(), row.unlocked);
        EXPECT_EQ(AchievementTracker::get_TapCounter(), row.taps);
        EXPECT_EQ(AchievementTracker::get_BonusCounter(), row.bonuses);
    }
}

TEST_F(AchievementTrackerTest, ItemAchievementsAndTheHigherLevelOnlyAfterTheLower) {
    StartTracker();
    const int low = Amount(AchievementTracker::AllItemsLowId);
    const int high = Amount(AchievementTracker::AllItemsHighId);
    // Gives the items the higher amount, which lies above the lower one, so both levels are
    // reached before the first purchase is reported.
    for (int id : tables->items().Keys()) PlayerProgress::AddItemLevels(id, high);
    achievements->OnItemBought(3);
    // The item's own row and 29; 32 waits for the next purchase although its level is reached.
    EXPECT_EQ(Unlocked(), (std::set<int>{3, AchievementTracker::AllItemsLowId}));
    // The lower row is unlocked by now, so this purchase brings 32: rows 3, 29 and 32 make three.
    achievements->OnItemBought(3);
    EXPECT_TRUE(AchievementTracker::IsUnlocked(AchievementTracker::AllItemsHighId));
    EXPECT_EQ(AchievementTracker::get_UnlockedCount(), 3);
    EXPECT_LT(low, high);
}

TEST_F(AchievementTrackerTest, TheLastStageCountsOnceAcrossRestartsAndTheRestartSeesTheCountBeforeIt) {
    StartTracker();
    const int stages = tables->get_StageCount();
    achievements->OnStageUpgraded(stages - 1);
    EXPECT_FALSE(AchievementTracker::IsUnlocked(AchievementTracker::LastStageId));
    achievements->OnStageUpgraded(stages);
    EXPECT_EQ(AchievementTracker::get_UnlockedCount(), 1);

    // A restart with its bonus: the event comes before the count rises, so the first one sees 0.
    ASSERT_EQ(Amount(AchievementTracker::RestartsId), 1);
    // First pass: the event sees 0 restarts, below the amount of 1, and the count then becomes 1.
    // Second pass: it sees 1 and unlocks.
    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE(restart);
        // Repeated in the loop so that both restarts have items 1 to RestartThreshold raised,
        // whatever the restart before left of them.
        for (int id = 1; id <= GameConfig::RestartThreshold; ++id) PlayerProgress::RaiseItemLevel(id);
        economy->Restart();
        EXPECT_EQ(PlayerProgress::get_RestartCount(), restart);
        EXPECT_EQ(AchievementTracker::IsUnlocked(AchievementTracker::RestartsId), restart == 2);
        achievements->OnStageUpgraded(stages);  // the last stage reached again
    }
    // The last stage and the restarts row; reporting the last stage three times in total adds one
    // unlock.
    EXPECT_EQ(AchievementTracker::get_UnlockedCount(), 2);
}

TEST_F(AchievementTrackerTest, OnlyTheSixCentreAchievementsAreReportedQueuedWhileSignedOut) {
    StartTracker();
    engine::GameObject::Create<GameCenterManager>("GameCenterManager");
    world.Step();
    const std::set<int> centre = {26, 27, 28, 32, 33, 34};
    // Unlocks the rows in table order, so the queue must come out in the order of the centre's
    // ids.
    for (const AchievementRecord& row : tables->achievements()) AchievementTracker::Unlock(row.get_Id());
    ASSERT_EQ(GameCenterManager::get_PendingCount(), 6);
    // Queue places start at 1 and the id array at 0, so place 1 is compared with entry 0.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GameCenterManager::GetPendingAchievement(i + 1), GameCenterStats::AchievementIds[i]);
    EXPECT_EQ(AchievementTracker::get_UnlockedCount(), tables->achievements().Count());
    EXPECT_EQ(centre.size(), GameCenterStats::AchievementIds.size());
}

TEST_F(AchievementTrackerTest, TheSecondTickDrawsForLuckAndReadsTapsPerSecond) {
    StartTracker();
    engine::PlayerPrefs::SetInt(PrefKeys::AchievementTapCounter, 0);
    const int speed = Amount(AchievementTracker::TapSpeedId);
    // No frame passes between the taps and the ticks, so these taps still count at the second
    // tick, where one more makes exactly the amount.
    for (int i = 0; i < speed - 1; ++i) economy->HandleStageTap(2, 1);
    achievements->OnSecondTick();
    EXPECT_FALSE(AchievementTracker::IsUnlocked(AchievementTracker::TapSpeedId));
    economy->HandleStageTap(2, 1);
    achievements->OnSecondTick();
    EXPECT_TRUE(AchievementTracker::IsUnlocked(AchievementTracker::TapSpeedId));
}

// Counts messages, not occurrences: a message holding the text twice adds 1.
int CountMessages(const engine::testing::World& world, engine::LogType type, const std::string& text) {
    int n = 0;
    for (const std::string& m : world.Messages(type)) n += m.find(text) != std::string::npos;
    return n;
}

// A table without row 33 and without item 1's row: those checks are skipped (logged once
// each) and nothing is added to the indexes; before its turn a tracker does nothing at all.
TEST_F(AchievementTrackerTest, MissingRowsSkipTheirChecksAndNothingRunsBeforeTheIndexes) {
    std::ifstream shipped(std::string(BW_RESOURCES_DIR) + "/data/goals.json");
    nlohmann::json goals = nlohmann::json::parse(shipped);
    auto& rows = goals["achievements"];
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const nlohmann::json& r) { return r["id"] == 33 || r["id"] == 1; }),
               rows.end());
    std::filesystem::create_directories(dir.path() / "res" / "data");
    // rows refers into goals, so the dump lacks the erased rows. The temporary stream closes at
    // the end of this statement, which leaves the file complete before the tables load.
    std::ofstream(dir.path() / "res" / "data" / "goals.json") << goals.dump();
    std::vector<std::string> roots = engine::Resources::roots();
    // Put first to be found ahead of the shipped table; the other roots stay for the rest of the
    // data.
    roots.insert(roots.begin(), (dir.path() / "res").string());
    engine::Resources::set_roots(roots);
    StartTracker();
    ASSERT_EQ(achievements->get_AchievementCount(), static_cast<int>(rows.size()));

    PlayerProgress::AddItemLevels(1, 1000);
    // Two rounds, so that a check which logged its missing row on both would be caught by the
    // counts of 1 below.
    for (int i = 0; i < 2; ++i) {
        achievements->OnCoinsChanged(5.0, CurrencyReason::BonusReward);
        achievements->OnItemBought(1);
    }
    EXPECT_EQ(AchievementTracker::get_UnlockedCount(), 0);
    EXPECT_EQ(AchievementTracker::get_BonusCounter(), 2);  // counted; its check has no row
    EXPECT_EQ(CountMessages(world, engine::LogType::Error, "has no row 33;"), 1);
    EXPECT_EQ(CountMessages(world, engine::LogType::Error, "has no row 1;"), 1);
    EXPECT_FALSE(achievements->IsUnlockedAt(rows.size()));  // past the table: false, nothing added
    EXPECT_EQ(achievements->get_AchievementCount(), static_cast<int>(rows.size()));

    // Has not been through the start sequence, so its indexes are not built; the large balance and
    // the bonus change below would show in the static counters if it acted.
    engine::Ref<AchievementTracker> fresh =
        engine::GameObject::Create<AchievementTracker>("Unshown")->GetComponent<AchievementTracker>();
    world.Step();
    tables->coins = 1e12;
    fresh->OnCoinsChanged(5.0, CurrencyReason::IncomeTick);
    fresh->OnPremiumCurrencyChanged(5, CurrencyReason::BonusReward);
    fresh->OnSecondTick();
    EXPECT_EQ(AchievementTracker::get_BonusCounter(), 2);
    EXPECT_EQ(AchievementTracker::get_UnlockedCount(), 0);
}

}  // namespace
