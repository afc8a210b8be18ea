/*
 * Turns the game's strings and results into the plain C forms of the plug-in's functions and back,
 * keeping no state of its own.
 */
#include "services/native/local_notification_bridge.h"

#include "services/native/local_notifications.h"

void LocalNotificationBridge::ScheduleNotification(const std::string&, const std::string& text, int seconds,
                                                   int repeatInterval) {
    // The pointer is good only while text lives, which is enough here: the plug-in copies it into
    // the notification's body before returning.
    _scheduleLocalNotification(text.c_str(), seconds, repeatInterval);
}

void LocalNotificationBridge::CancelAllNotifications() { _cancelAllLocalNotifications(); }
void LocalNotificationBridge::CancelNotification(const std::string& text) { _cancelLocalNotification(text.c_str()); }
// The plug-in answers 1 or 0 and compares whole body texts.
bool LocalNotificationBridge::NotificationExists(const std::string& text) { return _localNotificationExists(text.c_str()) == 1; }
int LocalNotificationBridge::GetNotificationCount() { return _getLocalNotificationCount(); }
void LocalNotificationBridge::RegisterForNotifications() { _registerForNotifications(); }
void LocalNotificationBridge::RenumberBadges() { _renumberBadges(); }
void LocalNotificationBridge::ShareText(const std::string& text) { _shareText(text.c_str()); }
