/*
 * Looks settings up by name, first among overrides held in memory, then in a text file in the
 * persistent data folder that is opened and scanned again for each lookup that no override
 * answers. The choice and number lookups go through the one-argument Get and fall back to a
 * default, warning when a value is present but unusable. The overrides and the record of malformed
 * lines already warned about share one static object without a lock, so calls must not overlap
 * between threads.
 */
#include "platform/kits/stand_in_settings.h"

#include "engine/core/application.h"
#include "engine/log/log.h"

#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace platform {
namespace {

struct State {
    // The transparent comparator lets find take a string_view without building a std::string
    // first.
    std::map<std::string, std::string, std::less<>> overrides;
    // (line number, hash of the line) of every malformed line already reported.
    std::set<std::pair<int, std::size_t>> reported;
};

State& S() {
    static State state;
    return state;
}

// The result points into the caller's text and is valid only as long as that is. Text that is all
// blanks comes back empty. Stripping '\r' matters because the file is opened in binary mode, where
// a CRLF line keeps it.
std::string_view Trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

void ReportMalformed(int lineNumber, std::string_view line) {
    // Keying on number and hash together means a line that is edited or moves to another number is
    // reported again, while rereading an unchanged file stays quiet.
    const auto key = std::make_pair(lineNumber, std::hash<std::string_view>{}(line));
    if (!S().reported.insert(key).second) return;
    // The line itself may hold a secret: only its number is logged.
    engine::Debug::LogWarning(std::string("Stand-in settings: line ") + std::to_string(lineNumber) + " of " +
                              StandInSettings::FileName + " is not \"name = value\"; it is ignored");
}

std::optional<std::string> ReadFile(std::string_view name) {
    std::ifstream in(engine::Application::persistentDataPath() + "/" + StandInSettings::FileName, std::ios::binary);
    // A file that cannot be opened counts as holding no settings, without a warning.
    if (!in) return std::nullopt;
    std::optional<std::string> found;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#') continue;
        const std::size_t equals = text.find('=');
        // The split is at the first "=", so a value may contain more of them: "a = b=c" gives the
        // name a and the value b=c. "= x" leaves an empty name and is handled like a line without
        // "=".
        const std::string_view key = equals == std::string_view::npos ? std::string_view() : Trim(text.substr(0, equals));
        if (key.empty()) {
            ReportMalformed(lineNumber, text);
            continue;
        }
        // The scan goes on after a match, so a later line replaces an earlier one and malformed
        // lines further down are still reported. "name =" yields an empty string, which counts as
        // set.
        if (key == name) found = std::string(Trim(text.substr(equals + 1)));
    }
    return found;
}

}  // namespace

std::optional<std::string> StandInSettings::Get(std::string_view name) {
    const State& s = S();
    // An override holding an empty string still hides the file's value; only erasing the entry
    // lets the file through.
    if (auto it = s.overrides.find(name); it != s.overrides.end()) return it->second;
    return ReadFile(name);
}

std::string StandInSettings::Get(std::string_view name, std::string_view defaultValue) {
    std::optional<std::string> value = Get(name);
    return value ? std::move(*value) : std::string(defaultValue);
}

void StandInSettings::Set(std::string_view name, std::optional<std::string> value) {
    State& s = S();
    if (value) {
        s.overrides.insert_or_assign(std::string(name), std::move(*value));
    } else if (auto it = s.overrides.find(name); it != s.overrides.end()) {
        s.overrides.erase(it);
    }
}

std::string StandInSettings::Choice(std::string_view name, std::initializer_list<std::string_view> allowed,
                                    std::string_view who) {
    const std::optional<std::string> value = Get(name);
    // The list must not be empty, since its first word is read here and in the fallback below. An
    // unset name takes that word silently; the comparison that follows is exact, so case matters.
    if (!value) return std::string(*allowed.begin());
    for (std::string_view a : allowed)
        if (*value == a) return *value;
    std::string expected;
    for (std::string_view a : allowed) expected += (expected.empty() ? "" : ", ") + std::string(a);
    engine::Debug::LogWarning(std::string(who) + ": " + std::string(name) + " is none of " + expected + "; " +
                              std::string(*allowed.begin()) + " holds");
    return std::string(*allowed.begin());
}

long long StandInSettings::Number(std::string_view name, long long defaultValue, std::string_view who) {
    const std::optional<std::string> value = Get(name);
    if (!value) return defaultValue;
    long long number = 0;
    const char* end = value->data() + value->size();
    auto [ptr, ec] = std::from_chars(value->data(), end, number);
    // Reaching the end rejects trailing text such as "12x", and the error code rejects values too
    // large for long long. "-5" is accepted, but "+5" is not, because from_chars takes no plus
    // sign.
    if (ec == std::errc() && ptr == end && !value->empty()) return number;
    engine::Debug::LogWarning(std::string(who) + ": " + std::string(name) + " is not a whole number; " +
                              std::to_string(defaultValue) + " holds");
    return defaultValue;
}

void StandInSettings::ResetOverrides() {
    S().overrides.clear();
    S().reported.clear();
}

}  // namespace platform
