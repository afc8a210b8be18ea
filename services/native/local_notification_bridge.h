// LocalNotificationBridge: the game's calls into the local-notification plug-in
// (services/native/local_notifications.h). A missing text goes as an empty one.
//
//   LocalNotificationBridge::ScheduleNotification(title, text, 3600, 0);   // the title stays here
//   if (LocalNotificationBridge::NotificationExists(text)) ...
#pragma once

#include <string>

class LocalNotificationBridge {
public:
    // The title is accepted and not passed on: the system shows the app's name.
    static void ScheduleNotification(const std::string& title, const std::string& text, int seconds, int repeatInterval);
    static void CancelAllNotifications();
    static void CancelNotification(const std::string& text);
    static bool NotificationExists(const std::string& text);
    static int GetNotificationCount();
    static void RegisterForNotifications();
    static void RenumberBadges();
    static void ShareText(const std::string& text);
};
