// LocalNotificationBridgeTest: a developer's panel of the notification plug-in's operations,
// each bound by name to a button: share the test text, schedule it in 10 s without repeat,
// tell whether it is scheduled, cancel all, cancel the test text, register, renumber.
#pragma once

#include "engine/script/mono_behaviour.h"

class LocalNotificationBridgeTest : public engine::MonoBehaviour {
    BW_OBJECT(LocalNotificationBridgeTest, engine::MonoBehaviour)
public:
    static constexpr const char* TestText = "Beatwheel test notification";
    static constexpr int TestDelaySeconds = 10;

    static void Methods(engine::MethodTable<LocalNotificationBridgeTest>& t) {
        t.Add("ShareTestText", &LocalNotificationBridgeTest::ShareTestText);
        t.Add("ScheduleTestNotification", &LocalNotificationBridgeTest::ScheduleTestNotification);
        t.Add("CheckTestNotification", &LocalNotificationBridgeTest::CheckTestNotification);
        t.Add("CancelAll", &LocalNotificationBridgeTest::CancelAll);
        t.Add("CancelTestNotification", &LocalNotificationBridgeTest::CancelTestNotification);
        t.Add("Register", &LocalNotificationBridgeTest::Register);
        t.Add("Renumber", &LocalNotificationBridgeTest::Renumber);
    }

    void ShareTestText();
    void ScheduleTestNotification();
    // Logs "Test notification scheduled" or "Test notification not scheduled".
    void CheckTestNotification();
    void CancelAll();
    void CancelTestNotification();
    void Register();
    void Renumber();
};
