#include "services/economy_manager.h"

#include "foundation/game_data_tables.h"
#include "gameplay/presentation_queue.h"

engine::Ref<EconomyManager> EconomyManager::Instance;

void EconomyManager::Awake() { Instance = this; }

void EconomyManager::AccumulateOfflineEarnings(int seconds) { GameDataTables::Instance->AccrueOfflineEarnings(seconds); }

void EconomyManager::CollectOfflineEarnings() {
    const double amount = GameDataTables::Instance->CollectOfflineEarnings();
    coinsChanged_.Raise(amount, CurrencyReason::OfflineEarnings);
}

void EconomyManager::HandleStageTap(int kind, int column) {
    (void)column;  // where the tap's coins fly from
    PresentationQueue::SkipCurrent();
    if (kind == ToCode(CurrencyReason::StageTap)) ++currentTaps_;
}
