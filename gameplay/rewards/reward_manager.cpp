#include "gameplay/rewards/reward_manager.h"

#include "engine/prefs/player_prefs.h"
#include "foundation/game_data_tables.h"
#include "foundation/pref_keys.h"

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
