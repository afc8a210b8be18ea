#include "gameplay/bonus/bonus_event_spawner.h"

engine::Ref<BonusEventSpawner> BonusEventSpawner::Instance;

void BonusEventSpawner::Awake() { Instance = this; }

void BonusEventSpawner::Show() {
    state = StateShown;
    OnClosed();
}
