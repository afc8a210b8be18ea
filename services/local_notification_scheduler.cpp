/*
 * Replaces the scheduled reminders whenever the application pauses, resumes or quits. The callers
 * cancel first and then let ScheduleReminders add two or three new ones; it cancels nothing
 * itself, so calling it alone would add to those already there.
 */
#include "services/local_notification_scheduler.h"

#include "foundation/game_clock.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "services/native/local_notification_bridge.h"

#include <algorithm>

engine::Ref<LocalNotificationScheduler> LocalNotificationScheduler::Instance;

void LocalNotificationScheduler::Awake() {
    if (Instance && Instance != this) {  // the next load of the main scene brings another
        engine::Object::Destroy(engine::Ref<engine::Object>(gameObject()));
        return;
    }
    Instance = this;
    engine::Object::DontDestroyOnLoad(gameObject());
}

void LocalNotificationScheduler::Start() { LocalNotificationBridge::CancelAllNotifications(); }

void LocalNotificationScheduler::OnApplicationPause(bool paused) {
    // Cancelling comes before the setting is looked at, so reminders from an earlier pause also go
    // when notifications have since been turned off.
    LocalNotificationBridge::CancelAllNotifications();
    if (paused && GameConfig::get_NotificationsOn()) ScheduleReminders();
}

void LocalNotificationScheduler::OnApplicationQuit() {
    LocalNotificationBridge::CancelAllNotifications();
    if (GameConfig::get_NotificationsOn()) ScheduleReminders();
}

void LocalNotificationScheduler::ScheduleReminders() {
    // The texts are looked up on each call, so they follow the localisation as it stands at that
    // moment.
    title = Localization::Get(L10nKeys::NotifyTitle);
    oneHourText = Localization::Get(L10nKeys::NotifyOneHour);
    giftText = Localization::Get(L10nKeys::NotifyGift);
    offlineText = Localization::Get(L10nKeys::NotifyOfflineFull);
    LocalNotificationBridge::ScheduleNotification(title, oneHourText, OneHourSeconds, 0);
    // A countdown of 300 s is raised to 900 s, while one of 5000 s is used as it is.
    LocalNotificationBridge::ScheduleNotification(title, giftText, std::max(GiftMinimumSeconds, GameClock::get_CountdownSeconds()), 0);
    // Without the tables the value is -1 and the offline reminder is left out, as it is at 0; 20 s
    // would be raised to 60 s.
    const int untilFull = GameDataTables::Instance ? GameDataTables::Instance->SecondsUntilOfflineCapFull() : -1;
    if (untilFull > 0)
        LocalNotificationBridge::ScheduleNotification(title, offlineText, std::max(OfflineMinimumSeconds, untilFull), 0);
}
