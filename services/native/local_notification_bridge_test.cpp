/*
 * Runs the bridge's operations from buttons, using one fixed text for sharing, scheduling,
 * checking and cancelling. The plug-in finds notifications by their text, so the check and the
 * cancel find what the schedule button added.
 */
#include "services/native/local_notification_bridge_test.h"

#include "engine/log/log.h"
#include "services/native/local_notification_bridge.h"

void LocalNotificationBridgeTest::ShareTestText() { LocalNotificationBridge::ShareText(TestText); }

void LocalNotificationBridgeTest::ScheduleTestNotification() {
    LocalNotificationBridge::ScheduleNotification("", TestText, TestDelaySeconds, 0);
}

void LocalNotificationBridgeTest::CheckTestNotification() {
    engine::Debug::Log(LocalNotificationBridge::NotificationExists(TestText) ? "Test notification scheduled"
                                                                             : "Test notification not scheduled");
}

void LocalNotificationBridgeTest::CancelAll() { LocalNotificationBridge::CancelAllNotifications(); }
// Every notification with this text goes, so after two presses of the schedule button one cancel
// is enough.
void LocalNotificationBridgeTest::CancelTestNotification() { LocalNotificationBridge::CancelNotification(TestText); }
void LocalNotificationBridgeTest::Register() { LocalNotificationBridge::RegisterForNotifications(); }
void LocalNotificationBridgeTest::Renumber() { LocalNotificationBridge::RenumberBadges(); }
