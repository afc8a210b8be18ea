// GameCenterManager: the game's connection to the device's leaderboard centre. It signs the
// player in, reports achievement progress and leaderboard scores, keeps the achievement
// reports made while signed out in the preference store and hands them over once a minute
// when signed in, and opens the centre's two screens for the settings.
//
//   GameCenterManager::ReportAchievement(GameCenterStats::AchievementIds[0], 100);
//   GameCenterManager::Instance->ReportScore(GameCenterStats::LeaderboardIds[1], 250);
//   GameCenterManager::ShowUI(GameCenterManager::AchievementsScreen);
//
// - Start: the queue's delivery every 60 s from now on (repeating invoke, no delay), and a
//   sign-in when the player is signed out.
// - ReportAchievement: signed in, progress in percent; signed out, the identifier joins the
//   queue (a stored count, and identifier number i under PendingKey + i + PendingSuffix).
// - Delivery: signed out, nothing; otherwise every queued identifier at 100 percent, then the
//   count goes to 0 (the numbered texts stay until overwritten).
// - ShowUI(kind): 2 the achievements, 1 the leaderboards, anything else nothing. Signed out, it
//   signs in first and opens the screen only when the sign-in succeeded (a failure is logged).
// - ReportScore: signed in, the score goes to the board and its result is logged; signed out,
//   the four statistics are stored again, so nothing is lost until the next report.
// Report failures are logged and not retried. The component survives scene loads; a second
// one (from the next load of the main scene) removes itself.
#pragma once

#include "engine/script/mono_behaviour.h"

#include <string>
#include <string_view>

class GameCenterManager : public engine::MonoBehaviour {
    BW_OBJECT(GameCenterManager, engine::MonoBehaviour)
public:
    static constexpr int LeaderboardsScreen = 1;
    static constexpr int AchievementsScreen = 2;
    static constexpr float DeliveryPeriodSeconds = 60.0f;

    static engine::Ref<GameCenterManager> Instance;

    static void Methods(engine::MethodTable<GameCenterManager>& t) {
        t.Add("ReportPendingAchievements", &GameCenterManager::ReportPendingAchievements);
    }

    void Awake() override;
    void Start() override;

    static void ReportAchievement(std::string_view achievementId, int percent);
    void ReportScore(std::string_view leaderboardId, int score);
    static void ShowUI(int kind);
    void ReportPendingAchievements();

    // The queue of reports made while signed out: its count and identifier number i (1-based).
    static int get_PendingCount();
    static std::string GetPendingAchievement(int number);

    // The sign-in started by ShowUI: it remembers the screen asked for.
    struct ShowUIClosure {
        int kind;
        void Invoke(bool success) const;
    };
    // The result of one score report, logged with its board and score.
    struct ReportScoreClosure {
        std::string leaderboardId;
        int score;
        void Invoke(bool success) const;
    };

private:
    static void OpenScreen(int kind);
};
