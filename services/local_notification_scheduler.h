// LocalNotificationScheduler: the reminders the player gets while the game is in the
// background: one after an hour, one when the free gift is ready and one when the offline
// earnings reach their cap.
//
//   a persistent object carries it; Start, OnApplicationPause and OnApplicationQuit do the work.
//
// Start cancels every scheduled notification; so does every pause and every return to the
// foreground, so at most the reminders of the last pause exist while the game is away. Going
// to the background (and quitting) with the notification setting on schedules, after the
// title and texts are filled from the localisation:
//   - the one-hour text in 3600 s;
//   - the gift text in max(900, the gift countdown) s;
//   - the offline text in max(60, d) s, where d is GameDataTables' seconds until the offline
//     earnings are full, only when d > 0 (none when already full or without income).
// None of them repeats.
#pragma once

#include "engine/script/mono_behaviour.h"

#include <string>

class LocalNotificationScheduler : public engine::MonoBehaviour {
    BW_OBJECT(LocalNotificationScheduler, engine::MonoBehaviour)
public:
    static constexpr int OneHourSeconds = 3600;
    static constexpr int GiftMinimumSeconds = 900;
    static constexpr int OfflineMinimumSeconds = 60;

    // The first one; a later one removes itself.
    static engine::Ref<LocalNotificationScheduler> Instance;

    std::string title;
    std::string oneHourText;
    std::string giftText;
    std::string offlineText;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void ScheduleReminders();
};
