// Registration for notifications, as a local stand-in: the device asks for the kinds of
// notification it takes (a mask of RemoteNotificationType), for remote notifications and, on
// systems from 8.0 on, for the user notification settings (the permission the user answers,
// "notifications.allowed" of platform/ios/notifications.h). Nothing is sent anywhere. Each
// registration is remembered for the run and recorded in notifications.jsonl
// (platform/kits/kit_log.h), so a test or a player can see what the game asked for.
//
//     platform::RemoteNotifications::RegisterForRemoteNotificationTypes(
//         platform::RemoteNotificationType::Alert | Badge | Sound);    // mask 7
//     platform::RemoteNotifications::get_RegisteredTypes();           // 7
//     platform::RemoteNotifications::RegisterForRemoteNotifications();
//     platform::RemoteNotifications::RegisterUserNotificationSettings(7);
//     platform::RemoteNotifications::get_SettingsTypes();             // 7
#pragma once

#include <optional>

namespace platform {

struct RemoteNotificationType {
    static constexpr int None = 0;
    static constexpr int Badge = 1;
    static constexpr int Sound = 2;
    static constexpr int Alert = 4;
};

class RemoteNotifications {
public:
    static constexpr const char* Kit = "notifications";

    static void RegisterForRemoteNotificationTypes(int types);
    // The mask of the last registration this run; nothing before the first.
    static std::optional<int> get_RegisteredTypes();
    static int get_RegistrationCount();
    // Remote notifications without a mask (systems from 8.0 on take the kinds from the
    // user notification settings).
    static void RegisterForRemoteNotifications();
    // The kinds the game asks the user for, without categories; the mask of the last such
    // registration this run, nothing before the first.
    static void RegisterUserNotificationSettings(int types);
    static std::optional<int> get_SettingsTypes();
    static int get_SettingsRegistrationCount();
    static void Reset();
};

}  // namespace platform
