#include "platform/ios/remote_notifications.h"

#include "platform/kits/kit_log.h"

#include <string>

namespace platform {
namespace {

struct State {
    std::optional<int> types;
    int count = 0;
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
void RemoteNotifications::Reset() { S() = {}; }

}  // namespace platform
