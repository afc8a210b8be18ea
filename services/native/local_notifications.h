// The local-notification plug-in's native entry points: the application's scheduled local
// notifications, the registration for notifications and the share sheet. Texts are UTF-8; a
// null text reads as empty.
//
//   _scheduleLocalNotification("Your gift is ready", 900, 0);   // in 900 s, no repeat, badge 1
//   _renumberBadges();                                          // badges 1, 2, 3 in list order
//
// - schedule: fire time now + seconds, the text as body, the device's time zone, the repeat
//   unit of the index (0 none, 1 era 2, 2 year 4, 3 month 8, 4 day 16, 5 hour 32, 6 minute 64,
//   7 second 128, 8 week 256, 9 weekday 512, 10 weekday ordinal 1024, 11 quarter 2048; any
//   other index leaves it unset), application badge number 1.
// - cancel all: the application badge to 0, then every scheduled one cancelled.
// - cancel one text: each scheduled one whose body is the text is logged, cancelled, and the
//   rest renumbered, one after the other.
// - renumber: badge 0; an empty list stops there; otherwise all are cancelled and scheduled
//   again in list order with badge numbers 1, 2, 3 ...
// - register: from system 8.0 on, remote notifications and the user notification settings for
//   badge, sound and alert (7) without categories; before, remote notification types 7.
// - share: the share sheet with the text as its one item, two activity types excluded; from
//   8.0 on anchored as a popover on a 1 x 1 rectangle at the main screen's centre, no arrow.
// The system's answers are not observed, save the two queries.
#pragma once

#include <array>

extern "C" {
void _scheduleLocalNotification(const char* text, int seconds, int repeatInterval);
void _cancelAllLocalNotifications();
void _cancelLocalNotification(const char* text);
// 1 when a scheduled notification has the text as its body, else 0.
int _localNotificationExists(const char* text);
int _getLocalNotificationCount();
void _registerForNotifications();
void _renumberBadges();
void _shareText(const char* text);
}

namespace LocalNotificationPlugin {

// The repeat unit of each index from 0 to 11.
inline constexpr std::array<int, 12> RepeatUnits = {0, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};
// Badge, sound and alert.
inline constexpr int AllTypes = 7;
inline constexpr std::array<const char*, 2> ExcludedShareTypes = {"PostToWeibo", "AssignToContact"};

}  // namespace LocalNotificationPlugin
