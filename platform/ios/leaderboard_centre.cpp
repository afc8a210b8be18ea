/*
 * Answers sign-in, score and achievement calls from settings and a JSON document instead of a live
 * service. A call picks its outcome at once, records it in the log and delivers it through
 * KitLog::AnswerNextFrame. Reports and screens count only after a sign-in has been answered with
 * success; the sign-in lives in memory, while progress, best scores and screen openings are saved.
 */
#include "platform/ios/leaderboard_centre.h"

#include "engine/log/log.h"
#include "platform/kits/kit_log.h"
#include "platform/kits/kit_state.h"
#include "platform/kits/stand_in_settings.h"

#include <optional>

namespace platform {
namespace {

constexpr const char* Who = "Leaderboards";

struct State {
    bool authenticated = false;
    std::optional<nlohmann::ordered_json> file;  // read on first use
};

State& S() {
    static State state;
    return state;
}

// Loaded once and then kept, so later changes to the stored file go unseen until Reset.
nlohmann::ordered_json& File() {
    State& s = S();
    if (!s.file) s.file = KitState::Load(LeaderboardCentre::FileName, Who);
    return *s.file;
}

// Creates the section, or replaces a value that is no object, in memory only until Save.
// ordered_json holds its members in a vector, so adding another section can invalidate a reference
// returned earlier.
nlohmann::ordered_json& Member(const char* name) {
    nlohmann::ordered_json& file = File();
    if (!file.contains(name) || !file[name].is_object()) file[name] = nlohmann::ordered_json::object();
    return file[name];
}

void Save() { KitState::Save(LeaderboardCentre::FileName, File(), Who); }

void Record(std::string call, KitFields fields) { KitLog::Record({LeaderboardCentre::Kit, std::move(call), std::move(fields), {}}); }

bool Succeeds(const char* setting) { return StandInSettings::Choice(setting, {"succeed", "fail"}, Who) == "succeed"; }

// The outcome is fixed now, but the target is checked at delivery, since it may be destroyed in
// between. An empty callback is skipped.
void Answer(LeaderboardCentre::Result done, bool ok) {
    KitLog::AnswerNextFrame([done = std::move(done), ok] {
        if (done && done.targetAlive()) done(ok);
    });
}

// A signed-out attempt is recorded in the log but does not raise the count of openings.
void OpenScreen(const char* screen) {
    const bool shown = S().authenticated;
    Record("show_" + std::string(screen), {{"result", shown ? "shown" : "signed out"}});
    if (!shown) {
        engine::Debug::Log(std::string(Who) + ": the " + screen + " screen needs a signed-in user; nothing shows");
        return;
    }
    nlohmann::ordered_json& screens = Member("screens");
    screens[screen] = KitState::Integer(screens, screen) + 1;
    Save();
}

}  // namespace

bool LeaderboardCentre::get_Authenticated() { return S().authenticated; }

// The sign-in takes effect inside the deferred answer, so a report made right after this call
// still counts as signed out. A failed attempt leaves an earlier sign-in standing.
void LeaderboardCentre::Authenticate(Result done) {
    const bool ok = Succeeds(SignInSetting);
    Record("authenticate", {{"result", ok ? "signed in" : "failed"}});
    KitLog::AnswerNextFrame([done = std::move(done), ok] {
        // Done before the callback, so that the callback can already report, and done even if its
        // target is gone.
        if (ok) {
            S().authenticated = true;
            File()["user"] = {{"id", LocalUserId}, {"name", LocalUserName}};
            Save();
        }
        if (done && done.targetAlive()) done(ok);
    });
}

void LeaderboardCentre::ReportProgress(std::string_view achievementId, double percent, Result done) {
    const std::string id(achievementId);
    // The setting is consulted only when signed in.
    const bool ok = S().authenticated && Succeeds(ReportSetting);
    Record("report_progress", {{"achievement", id}, {"percent", std::to_string(percent)},
                               {"result", ok ? "reported" : S().authenticated ? "failed" : "signed out"}});
    if (ok) {
        nlohmann::ordered_json& achievements = Member("achievements");
        // Progress never falls: after 60, a report of 40 is answered with success but not stored.
        // An achievement without an entry reads as -1, so a first report of 0 is stored.
        if (GetProgress(id) < percent) {
            achievements[id] = percent;
            Save();
        }
    }
    Answer(std::move(done), ok);
}

void LeaderboardCentre::ReportScore(std::int64_t score, std::string_view leaderboardId, Result done) {
    const std::string board(leaderboardId);
    const bool ok = S().authenticated && Succeeds(ReportSetting);
    Record("report_score", {{"leaderboard", board}, {"score", std::to_string(score)},
                            {"result", ok ? "reported" : S().authenticated ? "failed" : "signed out"}});
    // Only a higher score replaces the stored one; a lower or equal one still answers with
    // success.
    if (ok && GetBestScore(board) < score) {
        Member("scores")[board] = score;
        Save();
    }
    Answer(std::move(done), ok);
}

void LeaderboardCentre::ShowAchievementsUI() { OpenScreen("achievements"); }
void LeaderboardCentre::ShowLeaderboardUI() { OpenScreen("leaderboards"); }

double LeaderboardCentre::GetProgress(std::string_view achievementId) {
    const nlohmann::ordered_json& achievements = Member("achievements");
    auto it = achievements.find(std::string(achievementId));
    // A missing entry and one that is no number both read as -1, which sets them apart from a
    // reported 0.
    return it != achievements.end() && it->is_number() ? it->get<double>() : -1.0;
}

std::int64_t LeaderboardCentre::GetBestScore(std::string_view leaderboardId) {
    return KitState::Integer(Member("scores"), std::string(leaderboardId).c_str(), -1);
}

int LeaderboardCentre::GetScreenOpenings(std::string_view screen) {
    return static_cast<int>(KitState::Integer(Member("screens"), std::string(screen).c_str(), 0));
}

// Drops the sign-in and the loaded document but leaves the saved file, which the next access reads
// again.
void LeaderboardCentre::Reset() { S() = {}; }

}  // namespace platform
