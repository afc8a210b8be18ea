// The settings of the local stand-ins for outside services and kits: one reader for all of
// them.
//
//   StandInSettings::Get("store.purchase");                 // "fail", or nothing when unset
//   StandInSettings::Get("ads.rewarded_tag", "rewarded");   // with a default
//   StandInSettings::Set("store.purchase", "cancel");       // this run only (--setting, tests)
//
// The file is stand_ins.cfg in the data folder: one "name = value" a line, blanks around both
// trimmed; a line starting with "#" is a comment and blank lines are skipped. When a name is
// given twice the last line wins. A line that is neither (no "=", or nothing before it) is
// logged as a warning with its line number, once per run and line, and ignored. Values may be
// keys and secrets: no log line ever shows a value or a whole line.
//
// The file is read on every Get, so an edit takes effect at once. A value given with Set
// overrides the file's until it is cleared (Set with nothing) or ResetOverrides.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class StandInSettings {
public:
    static constexpr const char* FileName = "stand_ins.cfg";

    // The override, else the file's last line of that name, else nothing.
    static std::optional<std::string> Get(std::string_view name);
    // The value in force, or the default when there is none.
    static std::string Get(std::string_view name, std::string_view defaultValue);
    // Overrides the file's value for this run; nothing: back to the file's value.
    static void Set(std::string_view name, std::optional<std::string> value);
    // Forgets every override and which malformed lines were reported (tests).
    static void ResetOverrides();

    // The value of a setting that takes one of a few words; the first word is the default,
    // which also stands (logged as a warning by `who`, "Store kit") for any other value.
    static std::string Choice(std::string_view name, std::initializer_list<std::string_view> allowed, std::string_view who);
    // A whole number setting; the default when unset or not a whole number (logged).
    static long long Number(std::string_view name, long long defaultValue, std::string_view who);

    // "set" for a non-empty value, else "empty": what records and logs say of a key.
    static const char* Describe(std::string_view value) { return value.empty() ? "empty" : "set"; }
};

}  // namespace platform
