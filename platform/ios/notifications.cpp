/*
 * Keeps a list of scheduled notifications and a badge number in memory as a mirror of a JSON file,
 * plus the last share sheet, which is not written to that file. Code that reads or changes the
 * list or badge goes through Loaded(), which fills the shared state on first use. A change then
 * edits that state and calls Save(), which writes list and badge back whole. The permission and
 * the system version are asked of the settings at each call and not kept here.
 */
#include "platform/ios/notifications.h"

#include "engine/core/application.h"
#include "engine/log/log.h"
#include "platform/kits/kit_log.h"
#include "platform/kits/kit_state.h"
#include "platform/kits/stand_in_settings.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

constexpr const char* Who = "Notifications";

struct State {
    bool loaded = false;
    std::vector<Notifications::Scheduled> scheduled;
    int badge = 0;
    std::optional<Notifications::ShareSheet> shareSheet;
};

State& S() {
    static State state;
    return state;
}

void Record(std::string call, KitFields fields) { KitLog::Record({Notifications::Kit, std::move(call), std::move(fields), {}}); }

State& Loaded() {
    State& s = S();
    if (s.loaded) return s;
    // Set before the file is read, so a missing or empty document is not asked for again at each
    // call. Reset() clears it.
    s.loaded = true;
    const nlohmann::ordered_json doc = KitState::Load(Notifications::FileName, Who);
    s.badge = static_cast<int>(KitState::Integer(doc, "badge", 0));
    auto list = doc.find("scheduled");
    // The badge read above is kept even when the list is absent or is not an array.
    if (list == doc.end() || !list->is_array()) return s;
    for (const auto& entry : *list) {
        Notifications::Scheduled n;
        n.fireTime = KitState::Integer(entry, "fire_time");
        n.body = KitState::Text(entry, "body");
        n.timeZone = KitState::Text(entry, "time_zone");
        // The key is checked first because operator[] on a const json object needs an existing
        // key. Without an integer there, repeatUnit stays unset, which is distinct from a stored
        // 0.
        if (entry.is_object() && entry.contains("repeat") && entry["repeat"].is_number_integer())
            n.repeatUnit = entry["repeat"].get<int>();
        n.badge = static_cast<int>(KitState::Integer(entry, "badge"));
        s.scheduled.push_back(std::move(n));
    }
    return s;
}

void Save() {
    const State& s = S();
    // Made an array explicitly, so an empty list is written as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Notifications::Scheduled& n : s.scheduled) {
        nlohmann::ordered_json entry = {{"fire_time", n.fireTime}, {"body", n.body}, {"time_zone", n.timeZone}};
        if (n.repeatUnit) entry["repeat"] = *n.repeatUnit;
        entry["badge"] = n.badge;
        list.push_back(std::move(entry));
    }
    KitState::Save(Notifications::FileName, {{"badge", s.badge}, {"scheduled", std::move(list)}}, Who);
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

std::vector<Notifications::Scheduled> Notifications::get_Scheduled() { return Loaded().scheduled; }

// The request is recorded with its outcome before the permission is acted on, so a dropped one
// leaves a trace too. Equal notifications are not merged.
bool Notifications::Schedule(const Scheduled& notification) {
    State& s = Loaded();
    const bool allowed = get_Allowed();
    Record("schedule", {{"fire_time", std::to_string(notification.fireTime)},
                        {"repeat", notification.repeatUnit ? std::to_string(*notification.repeatUnit) : "unset"},
                        {"badge", std::to_string(notification.badge)},
                        {"result", allowed ? "scheduled" : "not allowed"}});
    if (!allowed) {
        engine::Debug::Log(std::string(Who) + ": the user did not allow notifications; the system drops this one");
        return false;
    }
    s.scheduled.push_back(notification);
    Save();
    return true;
}

// An index past the end changes and records nothing. Erasing shifts the later entries down: after
// Cancel(0) on three entries, the former index 1 is index 0, so cancel several from the highest
// index down.
void Notifications::Cancel(std::size_t index) {
    State& s = Loaded();
    if (index >= s.scheduled.size()) return;
    s.scheduled.erase(s.scheduled.begin() + static_cast<std::ptrdiff_t>(index));
    Record("cancel", {{"index", std::to_string(index)}});
    Save();
}

void Notifications::CancelAll() {
    State& s = Loaded();
    // Recorded before the clear, since the count comes from the list.
    Record("cancel_all", {{"count", std::to_string(s.scheduled.size())}});
    s.scheduled.clear();
    Save();
}

int Notifications::get_ApplicationBadge() { return Loaded().badge; }

void Notifications::set_ApplicationBadge(int badge) {
    State& s = Loaded();
    Record("badge", {{"badge", std::to_string(badge)}});
    s.badge = badge;
    Save();
}

bool Notifications::get_Allowed() { return StandInSettings::Choice(AllowedSetting, {"yes", "no"}, Who) == "yes"; }

std::string Notifications::get_SystemVersion() { return StandInSettings::Get(SystemVersionSetting, DefaultSystemVersion); }

// Takes one part off each text per round; the first unequal pair decides. A text that has run out
// yields 0, so "8" against "8.0" compares 8 with 8, then 0 with 0, and returns 0.
int Notifications::CompareVersions(std::string_view a, std::string_view b) {
    auto next = [](std::string_view& text) {
        long long part = 0;
        std::size_t i = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') part = part * 10 + (text[i++] - '0');
        while (i < text.size() && text[i] != '.') ++i;
        // Drops the part with its dot, or the whole rest when no dot follows, so a non-empty text
        // shrinks on each call and the loop below ends.
        text.remove_prefix(i < text.size() ? i + 1 : i);
        return part;
    };
    while (!a.empty() || !b.empty()) {
        const long long x = next(a), y = next(b);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool Notifications::SupportsUserNotificationSettings() { return CompareVersions(get_SystemVersion(), "8.0") >= 0; }

void Notifications::PresentShareSheet(std::string_view text, std::vector<std::string> excludedTypes) {
    ShareSheet sheet{std::string(text), std::move(excludedTypes), "none"};
    if (CompareVersions(get_SystemVersion(), "8.0") >= 0) {
        // The anchor is the middle of the screen in whole numbers: 1136 by 640 gives "popover
        // 568,320 1x1".
        const int x = engine::Screen::width() / 2, y = engine::Screen::height() / 2;
        sheet.anchor = "popover " + std::to_string(x) + "," + std::to_string(y) + " 1x1";
    }
    std::string excluded;
    for (const std::string& type : sheet.excludedTypes) excluded += (excluded.empty() ? "" : ",") + type;
    Record("share_sheet", {{"text", sheet.text}, {"excluded", excluded}, {"anchor", sheet.anchor}});
    // Moved only after Record has read the sheet's fields. S() is enough here, as the sheet does
    // not depend on the file.
    S().shareSheet = std::move(sheet);
}

std::optional<Notifications::ShareSheet> Notifications::get_LastShareSheet() { return S().shareSheet; }

std::int64_t Notifications::Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string Notifications::DefaultTimeZone() {
    // A leading colon is an accepted form of TZ and not part of the name: ":Europe/Paris" gives
    // "Europe/Paris".
    if (const char* tz = std::getenv("TZ"); tz && *tz) return *tz == ':' ? tz + 1 : tz;
    std::ifstream file("/etc/timezone");
    std::string line;
    if (std::getline(file, line) && !Trimmed(line).empty()) return Trimmed(line);
    std::error_code ec;
    // With the error_code overload, a path that is missing or is not a link sets ec instead of
    // throwing.
    const std::string target = std::filesystem::read_symlink("/etc/localtime", ec).string();
    // The 9 is the length of "zoneinfo/": "/usr/share/zoneinfo/Europe/Paris" gives "Europe/Paris".
    if (const std::size_t at = target.find("zoneinfo/"); !ec && at != std::string::npos) return target.substr(at + 9);
    return "UTC";
}

// Leaves the file alone; the next Loaded() reads it again.
void Notifications::Reset() { S() = {}; }

}  // namespace platform
