/*
 * Registers the notification types at launch where the system supports such settings, and turns a
 * memory warning into a message to a script object; the two functions share no state.
 */
#include "services/native/app_controller.h"

#include "engine/script/native_message.h"
#include "platform/ios/notifications.h"
#include "platform/ios/remote_notifications.h"
#include "services/native/local_notifications.h"

extern "C" void TBAppController_didFinishLaunching() {
    if (platform::Notifications::SupportsUserNotificationSettings())
        platform::RemoteNotifications::RegisterUserNotificationSettings(LocalNotificationPlugin::AllTypes);
}

extern "C" void TBAppController_applicationDidReceiveMemoryWarning() {
    engine::SendNativeMessage("~TBAppController", "applicationDidReceiveMemoryWarning", "memory warning");
}
