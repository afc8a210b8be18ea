#include "gameplay/rewards/reward_manager.h"

#include "engine/prefs/player_prefs.h"
#include "engine/runtime/rounding.h"
#include "foundation/game_data_tables.h"
#include "foundation/game_config.h"
#include "foundation/pref_keys.h"
#include "services/economy_manager.h"

using engine::PlayerPrefs;

engine::Ref<RewardManager> RewardManager::Instance;

void RewardManager::Awake() { Instance = this; }

int RewardManager::GetTapBoostSeconds() { return PlayerPrefs::GetInt(PrefKeys::TapBoostSeconds, 0); }
void RewardManager::SetTapBoostSeconds(int seconds) { PlayerPrefs::SetInt(PrefKeys::TapBoostSeconds, seconds); }
int RewardManager::GetTapBoostMultiplier() { return PlayerPrefs::GetInt(PrefKeys::TapBoostMultiplier, 0); }
void RewardManager::SetTapBoostMultiplier(int m) { PlayerPrefs::SetInt(PrefKeys::TapBoostMultiplier, m); }
int RewardManager::GetIdleBoostSeconds() { return PlayerPrefs::GetInt(PrefKeys::IdleBoostSeconds, 0); }
void RewardManager::SetIdleBoostSeconds(int seconds) { PlayerPrefs::SetInt(PrefKeys::IdleBoostSeconds, seconds); }
int RewardManager::GetIdleBoostMultiplier() { return PlayerPrefs::GetInt(PrefKeys::IdleBoostMultiplier, 0); }
void RewardManager::SetIdleBoostMultiplier(int m) { PlayerPrefs::SetInt(PrefKeys::IdleBoostMultiplier, m); }

bool RewardManager::IsTapBoostActive() { return Instance && Instance->tapBoostActive_; }

void RewardManager::ResumeBoosts() {
    if (GetIdleBoostSeconds() > 0) Instance->StartIdleBoost(GetIdleBoostSeconds(), GetIdleBoostMultiplier());
    if (GetTapBoostSeconds() > 0) Instance->StartTapBoost(GetTapBoostSeconds(), GetTapBoostMultiplier());
}

void RewardManager::StartTapBoost(int seconds, int multiplier) {
    SetTapBoostSeconds(seconds);
    SetTapBoostMultiplier(multiplier);
    GameDataTables::Instance->tapBoost = static_cast<double>(multiplier);
    tapBoostActive_ = true;
}

void RewardManager::StartIdleBoost(int seconds, int multiplier) {
    SetIdleBoostSeconds(seconds);
    SetIdleBoostMultiplier(multiplier);
    GameDataTables::Instance->idleBoost = static_cast<double>(multiplier);
    idleBoostActive_ = true;
}

void RewardManager::GrantReward(int rewardId, bool doubled) {
    if (rewardId == -1) return;
    ApplyReward(GameDataTables::Instance->GetReward(rewardId), doubled ? 2.0f : 1.0f);
}

void RewardManager::ApplyReward(const RewardRecord& record, float factor) {
    const float amount = record.get_Amount();
    const CurrencyReason reason = ToCurrencyReason(record.get_TargetParam());
    GameDataTables& tables = *GameDataTables::Instance;
    switch (record.get_Kind()) {
        case 1: EconomyManager::Instance->AddIncomeReward(reason, amount * factor); break;
        case 2: EconomyManager::Instance->AddPremiumCurrency(engine::ClampToInt32(amount * factor), reason); break;
        case 3: Instance->StartTapBoost(record.get_BoostParam(), engine::ClampToInt32(amount * factor)); break;
        case 4: Instance->StartIdleBoost(record.get_BoostParam(), engine::ClampToInt32(amount * factor)); break;
        case 5: EconomyManager::Instance->RemoveCoinsShare(reason, static_cast<double>(amount)); break;
        case 6: EconomyManager::RemoveLastItem(); break;
        case 7: GameConfig::RaiseRewardMax(engine::ClampToInt32(amount)); break;
        case 8:
            GameConfig::set_IncomeDoubled(true);
            tables.ApplyIncomeDoubling();
            break;
        case 9: GameConfig::set_CapacityLimit(engine::ClampToInt32(amount)); break;
        default: break;
    }
}
