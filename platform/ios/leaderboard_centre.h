// The device's leaderboard centre, as a local stand-in for the engine's social interface: the
// local user's sign-in, achievement progress and score reports, and the two system screens.
//
//   LeaderboardCentre::Authenticate({this, &Manager::OnSignedIn});   // answered next frame
//   if (LeaderboardCentre::get_Authenticated()) LeaderboardCentre::ReportProgress(id, 100.0, done);
//   LeaderboardCentre::ReportScore(1234, boardId, done);
//   LeaderboardCentre::ShowAchievementsUI();
//
// Nothing is sent and nothing is shown. Every call returns at once, is recorded (KitLog, kit
// "leaderboards", the data folder's leaderboards.jsonl) and its callback hears on the next
// frame, as the platform answers. A callback whose target was destroyed is not called.
// - Sign-in: "leaderboards.signin" = succeed (the default) | fail. A success signs the local
//   user in for the run and keeps the user in leaderboards.json; a failure leaves the user
//   signed out. A sign-in while one waits is answered too.
// - Reports: "leaderboards.report" = succeed (the default) | fail; a report while signed out
//   fails whatever the setting. A successful progress report keeps the highest percent of the
//   achievement, a score report the best score of the board.
// - Screens: each opening is counted under "screens" in leaderboards.json; opening one while
//   signed out only logs, as the platform then shows nothing.
// leaderboards.json, {"user": {"id", "name"}, "achievements": {id: percent}, "scores": {board:
// best}, "screens": {"achievements": n, "leaderboards": n}}, is rewritten at each change; one that
// does not read back is moved aside (platform/kits/kit_state.h) and the centre starts anew. An
// unknown setting value is logged and reads as the default.
#pragma once

#include "engine/core/event.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class LeaderboardCentre {
public:
    static constexpr const char* Kit = "leaderboards";
    static constexpr const char* FileName = "leaderboards.json";
    static constexpr const char* SignInSetting = "leaderboards.signin";
    static constexpr const char* ReportSetting = "leaderboards.report";
    // The stand-in's one local user.
    static constexpr const char* LocalUserId = "local-player";
    static constexpr const char* LocalUserName = "Player";

    using Result = engine::Delegate<void(bool)>;

    static bool get_Authenticated();
    static void Authenticate(Result done);
    static void ReportProgress(std::string_view achievementId, double percent, Result done);
    static void ReportScore(std::int64_t score, std::string_view leaderboardId, Result done);
    static void ShowAchievementsUI();
    static void ShowLeaderboardUI();

    // What leaderboards.json holds: an achievement's best percent (-1 when none), a board's
    // best score (-1 when none), the times a screen was opened ("achievements", "leaderboards").
    static double GetProgress(std::string_view achievementId);
    static std::int64_t GetBestScore(std::string_view leaderboardId);
    static int GetScreenOpenings(std::string_view screen);

    // Signs the user out and forgets what was read of the file (tests).
    static void Reset();
};

}  // namespace platform
