/*
 * Passes achievement and score reports to the leaderboard centre and opens its screens, choosing
 * the path on each call by whether the player is signed in. Achievements reported while signed out
 * go into a numbered queue in the preference store, which a repeating invoke empties once a
 * sign-in exists. Scores have no queue: signed out, the statistics component writes its counters
 * instead. A screen asked for while signed out waits for the sign-in's callback.
 */
#include "services/game_center_manager.h"

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/pref_keys.h"
#include "platform/ios/leaderboard_centre.h"
#include "services/game_center_stats.h"

using platform::LeaderboardCentre;

namespace {

// Slot number i has its own key between the shared prefix and the suffix; the bare prefix is the
// key of the count.
std::string PendingKey(int number) {
    return std::string(PrefKeys::PendingAchievements) + std::to_string(number) + PrefKeys::PendingAchievementSuffix;
}

// The do-nothing callbacks of the sign-in at start and of progress reports, made once.
const LeaderboardCentre::Result& IgnoreResult() {
    static const LeaderboardCentre::Result ignore = [](bool) {};
    return ignore;
}

}  // namespace

engine::Ref<GameCenterManager> GameCenterManager::Instance;

void GameCenterManager::Awake() {
    if (Instance && Instance != this) {
        engine::Object::Destroy(engine::Ref<engine::Object>(gameObject()));
        return;
    }
    Instance = this;
    engine::Object::DontDestroyOnLoad(gameObject());
}

void GameCenterManager::Start() {
    // A duplicate that still gets its Start must not begin a second delivery timer or another
    // sign-in.
    if (Instance != this) return;
    InvokeRepeating("ReportPendingAchievements", 0.0f, DeliveryPeriodSeconds);
    if (!LeaderboardCentre::get_Authenticated()) LeaderboardCentre::Authenticate(IgnoreResult());
}

void GameCenterManager::ReportAchievement(std::string_view achievementId, int percent) {
    if (LeaderboardCentre::get_Authenticated()) {
        LeaderboardCentre::ReportProgress(achievementId, static_cast<double>(percent), IgnoreResult());
        return;
    }
    // With 2 identifiers waiting, the count becomes 3 and the new one goes under number 3. The
    // percent is not kept, and an identifier reported twice takes two slots.
    const int count = get_PendingCount() + 1;
    engine::PlayerPrefs::SetInt(PrefKeys::PendingAchievements, count);
    engine::PlayerPrefs::SetString(PendingKey(count), achievementId);
}

void GameCenterManager::ReportPendingAchievements() {
    if (!LeaderboardCentre::get_Authenticated()) return;
    const int count = get_PendingCount();
    if (count <= 0) return;
    // The sign-in check above has to come first: signed out, ReportAchievement would append to the
    // queue being read here. Signed in, it goes straight to the centre and leaves the count alone
    // until the reset below.
    for (int i = 1; i <= count; ++i) ReportAchievement(GetPendingAchievement(i), 100);
    engine::PlayerPrefs::SetInt(PrefKeys::PendingAchievements, 0);
}

int GameCenterManager::get_PendingCount() { return engine::PlayerPrefs::GetInt(PrefKeys::PendingAchievements, 0); }

std::string GameCenterManager::GetPendingAchievement(int number) {
    return engine::PlayerPrefs::GetString(PendingKey(number), "");
}

void GameCenterManager::ShowUI(int kind) {
    if (LeaderboardCentre::get_Authenticated()) {
        OpenScreen(kind);
        return;
    }
    const ShowUIClosure closure{kind};
    // The lambda carries its own copy of the closure, so the screen asked for is still known after
    // ShowUI has returned.
    LeaderboardCentre::Authenticate([closure](bool success) { closure.Invoke(success); });
}

void GameCenterManager::OpenScreen(int kind) {
    if (kind == AchievementsScreen)
        LeaderboardCentre::ShowAchievementsUI();
    else if (kind == LeaderboardsScreen)
        LeaderboardCentre::ShowLeaderboardUI();
}

void GameCenterManager::ShowUIClosure::Invoke(bool success) const {
    if (success)
        OpenScreen(kind);
    else
        engine::Debug::Log("Leaderboards: the sign-in failed; no screen opens");
}

void GameCenterManager::ReportScore(std::string_view leaderboardId, int score) {
    if (LeaderboardCentre::get_Authenticated()) {
        // The identifier is copied into a string because the view is only borrowed from the
        // caller, while the result may be logged after this call has ended.
        ReportScoreClosure closure{std::string(leaderboardId), score};
        LeaderboardCentre::ReportScore(static_cast<std::int64_t>(score), leaderboardId,
                                       [closure](bool success) { closure.Invoke(success); });
        return;
    }
    if (GameCenterStats::Instance) GameCenterStats::Instance->StoreAll();
}

void GameCenterManager::ReportScoreClosure::Invoke(bool success) const {
    if (success)
        engine::Debug::Log("Leaderboards: reported " + std::to_string(score) + " to " + leaderboardId);
    else
        engine::Debug::Log("Leaderboards: the score report to " + leaderboardId + " failed");
}
