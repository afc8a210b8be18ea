/*
 * Remembers the notification registrations made during the run and records each one in KitLog.
 * Remote registrations and settings registrations keep separate masks and counts in one shared
 * state.
 */
#include "platform/ios/remote_notifications.h"

#include "platform/kits/kit_log.h"

#include <string>

namespace platform {
namespace {

struct State {
    std::optional<int> types;
    // Counts remote registrations of both forms, with and without a mask.
    int count = 0;
    std::optional<int> settingsTypes;
    int settingsCount = 0;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void RemoteNotifications::RegisterForRemoteNotificationTypes(int types) {
    S().types = types;
    ++S().count;
    KitLog::Record({Kit, "register_remote", {{"types", std::to_string(types)}}, {}});
}

std::optional<int> RemoteNotifications::get_RegisteredTypes() { return S().types; }
int RemoteNotifications::get_RegistrationCount() { return S().count; }
// Leaves the remembered mask as it was, so get_RegisteredTypes() may still give an earlier call's
// value.
void RemoteNotifications::RegisterForRemoteNotifications() {
    ++S().count;
    KitLog::Record({Kit, "register_remote", {}, {}});
}

// An optional mask keeps a registration with 0 apart from no registration.
void RemoteNotifications::RegisterUserNotificationSettings(int types) {
    S().settingsTypes = types;
    ++S().settingsCount;
    KitLog::Record({Kit, "register_settings", {{"types", std::to_string(types)}, {"categories", "none"}}, {}});
}

std::optional<int> RemoteNotifications::get_SettingsTypes() { return S().settingsTypes; }
int RemoteNotifications::get_SettingsRegistrationCount() { return S().settingsCount; }

void RemoteNotifications::Reset() { S() = {}; }

}  // namespace platform
