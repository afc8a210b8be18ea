#include "services/achievement_tracker.h"

engine::Ref<AchievementTracker> AchievementTracker::Instance;

void AchievementTracker::Awake() { Instance = this; }

void AchievementTracker::Show() {
    state = StateShown;
    OnClosed();
}
