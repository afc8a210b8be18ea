// The device's local notifications, as a local stand-in: the application's list of scheduled
// notifications and its badge, the user's permission, and the system share sheet.
//
//   Notifications::Schedule({Notifications::Now() + 3600, "Come back!", Notifications::DefaultTimeZone(), {}, 1});
//   for (const auto& n : Notifications::get_Scheduled()) ...
//   Notifications::CancelAll();
//   Notifications::set_ApplicationBadge(0);
//   Notifications::PresentShareSheet("My score", {"PostToWeibo"});
//
// Nothing is ever shown. The list and the badge live in the data folder's notifications.json,
// {"badge": n, "scheduled": [{"fire_time": unix seconds, "body", "time_zone", "repeat": unit
// (absent when unset), "badge"}]}, rewritten at each change, so a reader can see what the game
// left scheduled when it went to the background. A file that does not read back is logged,
// moved aside (platform/kits/kit_state.h) and the list starts empty.
//
// "notifications.allowed" = yes (the default) | no: what the user answered to the permission
// request. Not allowed, a notification the game schedules is dropped, as the system drops it
// (recorded, logged). "device.system_version" (default "9.0") is the system's version text,
// compared as numbers part by part ("10.0" is above "8.0"): from 8.0 on the system has user
// notification settings and the share sheet opens as a popover.
//
// Each change, each share sheet and each permission question is recorded (KitLog, kit
// "notifications"). The share sheet keeps the last text, excluded types and anchor it was
// shown with; it closes by itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Notifications {
public:
    static constexpr const char* Kit = "notifications";
    static constexpr const char* FileName = "notifications.json";
    static constexpr const char* AllowedSetting = "notifications.allowed";
    static constexpr const char* SystemVersionSetting = "device.system_version";
    static constexpr const char* DefaultSystemVersion = "9.0";

    struct Scheduled {
        std::int64_t fireTime = 0;  // Unix seconds
        std::string body;
        std::string timeZone;
        std::optional<int> repeatUnit;  // a calendar unit; none: not set
        int badge = 0;
        friend bool operator==(const Scheduled&, const Scheduled&) = default;
    };
    struct ShareSheet {
        std::string text;
        std::vector<std::string> excludedTypes;
        // "popover x,y wxh" on the main screen, no arrow; "none" when presented plain.
        std::string anchor;
    };

    // The list in the order scheduled.
    static std::vector<Scheduled> get_Scheduled();
    // Appends one; false (dropped) when the user did not allow notifications.
    static bool Schedule(const Scheduled& notification);
    // The one at that index of the list.
    static void Cancel(std::size_t index);
    static void CancelAll();
    static int get_ApplicationBadge();
    static void set_ApplicationBadge(int badge);

    static bool get_Allowed();
    static std::string get_SystemVersion();
    // Numeric comparison of two version texts, part by part: < 0, 0 or > 0.
    static int CompareVersions(std::string_view a, std::string_view b);
    static bool SupportsUserNotificationSettings();

    static void PresentShareSheet(std::string_view text, std::vector<std::string> excludedTypes);
    static std::optional<ShareSheet> get_LastShareSheet();

    static std::int64_t Now();
    // The device's time zone: $TZ, else /etc/timezone, else the zone /etc/localtime names,
    // else "UTC".
    static std::string DefaultTimeZone();

    // Forgets what was read of the file and the last share sheet (tests).
    static void Reset();
};

}  // namespace platform
