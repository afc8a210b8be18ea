#include "services/economy_manager.h"

#include "foundation/game_data_tables.h"

engine::Ref<EconomyManager> EconomyManager::Instance;

void EconomyManager::Awake() { Instance = this; }

void EconomyManager::AccumulateOfflineEarnings(int seconds) { GameDataTables::Instance->AccrueOfflineEarnings(seconds); }

void EconomyManager::CollectOfflineEarnings() {
    const double amount = GameDataTables::Instance->CollectOfflineEarnings();
    coinsChanged_.Raise(amount, CurrencyReason::OfflineEarnings);
}
