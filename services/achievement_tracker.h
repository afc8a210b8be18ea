// AchievementTracker: follows the player's counters and unlocks achievements. It is a start-up
// item of the presentation queue, queued after the missions. This build holds its start-up
// turn; the counters and the checks join it later.
#pragma once

#include "ui/presentation_item.h"

class AchievementTracker : public PresentationItem {
    BW_OBJECT(AchievementTracker, PresentationItem)
public:
    static engine::Ref<AchievementTracker> Instance;

    void Awake() override;

    // The queue's turn: state 1, then done.
    void Show() override;
    void OnClosed() override { state = StateDone; }
};
