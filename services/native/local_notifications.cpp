/*
 * Schedules, finds, cancels and renumbers notifications directly in the system's list, with no
 * list of its own. The body text serves as the identity, so notifications with equal texts are
 * found and cancelled alike. New ones carry badge 1 until _renumberBadges gives the whole list
 * rising numbers.
 */
#include "services/native/local_notifications.h"

#include "engine/log/log.h"
#include "platform/ios/notifications.h"
#include "platform/ios/remote_notifications.h"

#include <string>
#include <vector>

using platform::Notifications;

namespace {

// Building a std::string from a null pointer is undefined, so null becomes an empty text.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

extern "C" void _scheduleLocalNotification(const char* text, int seconds, int repeatInterval) {
    Notifications::Scheduled n;
    n.fireTime = Notifications::Now() + seconds;
    n.body = Text(text);
    n.timeZone = Notifications::DefaultTimeZone();
    // The interval is an index into RepeatUnits; a negative or too large one leaves the unit as a
    // new Scheduled has it.
    if (repeatInterval >= 0 && repeatInterval < static_cast<int>(LocalNotificationPlugin::RepeatUnits.size()))
        n.repeatUnit = LocalNotificationPlugin::RepeatUnits[static_cast<std::size_t>(repeatInterval)];
    n.badge = 1;
    Notifications::Schedule(n);
}

extern "C" void _cancelAllLocalNotifications() {
    Notifications::set_ApplicationBadge(0);
    Notifications::CancelAll();
}

extern "C" void _cancelLocalNotification(const char* text) {
    const std::string body = Text(text);
    // One match at a time, each followed by a renumbering, as the system's list changes.
    for (;;) {
        // The list is read afresh on each pass, because an index is valid only for the list as it
        // stands and the renumbering schedules everything anew. With texts A, B, A, cancelling A
        // takes two passes that remove one each and a third that finds none and returns.
        const std::vector<Notifications::Scheduled> list = Notifications::get_Scheduled();
        std::size_t i = 0;
        while (i < list.size() && list[i].body != body) ++i;
        if (i == list.size()) return;
        engine::Debug::Log("the notification this is canceld is " + body);
        Notifications::Cancel(i);
        _renumberBadges();
    }
}

extern "C" int _localNotificationExists(const char* text) {
    const std::string body = Text(text);
    for (const Notifications::Scheduled& n : Notifications::get_Scheduled()) {
        if (n.body == body) {
            engine::Debug::Log("the notification is exist ");
            return 1;
        }
    }
    return 0;
}

extern "C" int _getLocalNotificationCount() { return static_cast<int>(Notifications::get_Scheduled().size()); }

extern "C" void _registerForNotifications() {
    if (Notifications::SupportsUserNotificationSettings()) {
        platform::RemoteNotifications::RegisterForRemoteNotifications();
        platform::RemoteNotifications::RegisterUserNotificationSettings(LocalNotificationPlugin::AllTypes);
    } else {
        platform::RemoteNotifications::RegisterForRemoteNotificationTypes(LocalNotificationPlugin::AllTypes);
    }
}

extern "C" void _renumberBadges() {
    Notifications::set_ApplicationBadge(0);
    // The copy must be taken before CancelAll, as it is all that remains to schedule from. Three
    // entries come back with badges 1, 2 and 3 in list order, their other fields unchanged. With
    // an empty list only the application's badge is cleared.
    std::vector<Notifications::Scheduled> list = Notifications::get_Scheduled();
    if (list.empty()) return;
    Notifications::CancelAll();
    int badge = 1;
    for (Notifications::Scheduled& n : list) {
        n.badge = badge++;
        Notifications::Schedule(n);
    }
}

extern "C" void _shareText(const char* text) {
    Notifications::PresentShareSheet(Text(text), {LocalNotificationPlugin::ExcludedShareTypes.begin(),
                                                  LocalNotificationPlugin::ExcludedShareTypes.end()});
}
