// The leaderboard centre's manager and statistics on the economy's scene: reports queued while
// signed out and delivered after a sign-in, the two screens behind a sign-in, and the counters
// with their once-a-minute reports.
#include "services/economy_fixture.h"

#include "engine/prefs/player_prefs.h"
#include "foundation/player_progress.h"
#include "foundation/pref_keys.h"
#include "platform/ios/leaderboard_centre.h"
#include "platform/kits/kit_log.h"
#include "services/game_center_manager.h"
#include "services/game_center_stats.h"

namespace {

using bwtest::EconomyTest;
using platform::KitLog;
using platform::LeaderboardCentre;
using platform::StandInSettings;

class GameCenterTest : public EconomyTest {
protected:
    // The economy's scene must stand before the manager is created. The manager signs in during
    // the following frames, so a test that wants a failing sign-in sets the outcome before it
    // calls this.
    void StartCentre() {
        StartEconomy();
        manager = engine::GameObject::Create<GameCenterManager>("GameCenterManager")->GetComponent<GameCenterManager>();
    }
    // Turns each logged call of one name into a line such as "id=100.000000 reported", in the
    // order of the log. The achievement is preferred to the leaderboard and the percent to the
    // score; a field that is absent becomes empty text.
    std::vector<std::string> Calls(const char* call) const {
        std::vector<std::string> out;
        for (const platform::KitCall& c : KitLog::CallsOf(LeaderboardCentre::Kit))
            if (c.call == call) out.push_back(c.Field("achievement").value_or(c.Field("leaderboard").value_or("")) + "=" +
                                              c.Field("percent").value_or(c.Field("score").value_or("")) + " " +
                                              c.Field("result").value_or(""));
        return out;
    }
    // Game time in frames of a quarter second (a frame's time is capped).
    void Advance(float seconds) { world.Steps(static_cast<int>(seconds * 4.0f) + 1, 0.25f); }
    // Empty until StartCentre has run.
    engine::Ref<GameCenterManager> manager;
};

TEST_F(GameCenterTest, ReportsMadeSignedOutWaitInTheStoreAndGoOutAfterASignIn) {
    StandInSettings::Set(LeaderboardCentre::SignInSetting, "fail");
    StartCentre();
    world.Steps(2);  // Start's sign-in fails
    ASSERT_FALSE(LeaderboardCentre::get_Authenticated());
    // The reports go through static calls and are queued in order. The queue is read with
    // positions from 1, so position 3 holds the third id, which has index 2 in the array.
    for (int i = 0; i < 3; ++i) GameCenterManager::ReportAchievement(GameCenterStats::AchievementIds[i], 100);
    EXPECT_EQ(GameCenterManager::get_PendingCount(), 3);
    EXPECT_EQ(GameCenterManager::GetPendingAchievement(3), GameCenterStats::AchievementIds[2]);
    manager->ReportPendingAchievements();  // signed out: nothing
    EXPECT_TRUE(Calls("report_progress").empty());

    // Removing the setting returns the kit to its default, with which the sign-in succeeds.
    StandInSettings::Set(LeaderboardCentre::SignInSetting, std::nullopt);
    LeaderboardCentre::Authenticate({});
    world.Step();
    // The sign-in does not send the queue by itself here; the periodic delivery does. Advance runs
    // one quarter-second frame more than the period needs, so the delivery falls inside it.
    Advance(GameCenterManager::DeliveryPeriodSeconds);  // the next delivery
    EXPECT_EQ(Calls("report_progress"), (std::vector<std::string>{
                                            std::string(GameCenterStats::AchievementIds[0]) + "=100.000000 reported",
                                            std::string(GameCenterStats::AchievementIds[1]) + "=100.000000 reported",
                                            std::string(GameCenterStats::AchievementIds[2]) + "=100.000000 reported"}));
    EXPECT_EQ(GameCenterManager::get_PendingCount(), 0);
    EXPECT_EQ(LeaderboardCentre::GetProgress(GameCenterStats::AchievementIds[1]), 100.0);
}

TEST_F(GameCenterTest, TheScreensOpenOnlyAfterASuccessfulSignInAndOnlyForTheirKinds) {
    StandInSettings::Set(LeaderboardCentre::SignInSetting, "fail");
    StartCentre();
    world.Steps(2);
    GameCenterManager::ShowUI(GameCenterManager::AchievementsScreen);  // the sign-in fails
    world.Step();
    EXPECT_EQ(LeaderboardCentre::GetScreenOpenings("achievements"), 0);
    EXPECT_TRUE(world.Logged(engine::LogType::Log, "the sign-in failed"));

    StandInSettings::Set(LeaderboardCentre::SignInSetting, "succeed");
    // Both requests are made before the sign-in answers. After the step only the second may open a
    // screen, which shows that the kind is still checked once the sign-in has succeeded.
    GameCenterManager::ShowUI(3);  // no such screen, also after a successful sign-in
    GameCenterManager::ShowUI(GameCenterManager::AchievementsScreen);
    EXPECT_EQ(LeaderboardCentre::GetScreenOpenings("achievements"), 0);  // it waits for the sign-in
    world.Step();
    EXPECT_EQ(LeaderboardCentre::GetScreenOpenings("achievements"), 1);
    EXPECT_EQ(LeaderboardCentre::GetScreenOpenings("leaderboards"), 0);
    GameCenterManager::ShowUI(GameCenterManager::LeaderboardsScreen);  // signed in: at once
    EXPECT_EQ(LeaderboardCentre::GetScreenOpenings("leaderboards"), 1);
    // Gathering every call that shows a screen also catches one opened for the unknown kind, which
    // the two counters above would miss.
    std::vector<std::string> screens;
    for (const platform::KitCall& c : KitLog::CallsOf(LeaderboardCentre::Kit))
        if (c.call.starts_with("show_")) screens.push_back(c.call);
    EXPECT_EQ(screens, (std::vector<std::string>{"show_achievements", "show_leaderboards"}));
}

TEST_F(GameCenterTest, StatisticsCountByReasonAndReportInOrderOnceAMinute) {
    StartCentre();
    world.Step();  // signed in
    // The second leaderboard gets the sum of the two character counts, here 4 + 3 = 7.
    PlayerProgress::set_RunCharacters(4);
    PlayerProgress::set_KeptCharacters(3);
    GameCenterStats& s = *stats;
    // The starting counts are kept, and the checks below compare against them and not against
    // zero.
    const int bonus = s.get_BonusCount(), taps = s.get_TapCount();
    s.OnCoinsChanged(0.0, CurrencyReason::StageTap);  // the amount is not looked at
    s.OnCoinsChanged(2.0, CurrencyReason::BonusReward);
    s.OnCoinsChanged(2.0, CurrencyReason::IncomeTick);
    s.OnPremiumCurrencyChanged(-1, CurrencyReason::BonusReward);
    s.OnPremiumCurrencyChanged(5, CurrencyReason::StageTap);  // premium taps count nothing
    s.AddCompletedMission();
    EXPECT_EQ(s.get_TapCount(), taps + 1);
    // The two bonuses are the coin reward and the premium change of -1, so the sign of the amount
    // does not matter. The income tick adds to neither counter.
    EXPECT_EQ(s.get_BonusCount(), bonus + 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefKeys::BonusCount, 0), bonus + 2);

    Advance(GameCenterStats::ReportPeriodSeconds);
    const std::vector<std::string> reports = Calls("report_score");
    // The next line steps back four places from the end, which is valid only with at least four
    // reports.
    ASSERT_GE(reports.size(), 4u);
    // Only the last round is compared, as earlier rounds may have been reported before the
    // counters changed.
    const std::vector<std::string> last(reports.end() - 4, reports.end());
    const auto& ids = GameCenterStats::LeaderboardIds;
    EXPECT_EQ(last, (std::vector<std::string>{
                        std::string(ids[0]) + "=" + std::to_string(bonus + 2) + " reported",
                        std::string(ids[1]) + "=7 reported",
                        std::string(ids[2]) + "=" + std::to_string(taps + 1) + " reported",
                        std::string(ids[3]) + "=" + std::to_string(s.get_MissionsCompleted()) + " reported"}));
    EXPECT_EQ(LeaderboardCentre::GetBestScore(ids[1]), 7);
    EXPECT_TRUE(world.Logged(engine::LogType::Log, std::string("reported 7 to ") + ids[1]));
}

TEST_F(GameCenterTest, TheCountersFollowTheEconomyOfAReloadedScene) {
    StartCentre();
    const engine::Ref<GameCenterStats> first = GameCenterStats::Instance;
    const int taps = first->get_TapCount();
    StartMain();  // the scene again: a new economy, the same statistics
    world.Steps(3);
    ASSERT_EQ(GameCenterStats::Instance, first);
    // The fixture's pointers are set again after the reload; the old economy pointer would send
    // the tap to the scene that was replaced.
    stats = first;
    economy = EconomyManager::Instance;
    economy->HandleStageTap(2, 1);
    // A tap is counted only when its text arrives, so the loop waits for the counter to move, for
    // at most 120 steps of 0.05 s, or 6 seconds. The exact check afterwards would also notice a
    // tap counted twice in one step.
    for (int i = 0; i < 120 && stats->get_TapCount() == taps; ++i) world.Step(0.05f);
    EXPECT_EQ(stats->get_TapCount(), taps + 1);
}

}  // namespace
