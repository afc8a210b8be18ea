#include "gameplay/missions/mission_manager.h"

#include "engine/prefs/player_prefs.h"
#include "foundation/pref_keys.h"

engine::Ref<MissionManager> MissionManager::Instance;

void MissionManager::Awake() { Instance = this; }

void MissionManager::Initialize() {
    state = StateShown;
    FinishInitialize();
}

int MissionManager::GetMissionType() { return engine::PlayerPrefs::GetInt(PrefKeys::MissionType, NoMission); }

void MissionManager::SetMissionType(int type) { engine::PlayerPrefs::SetInt(PrefKeys::MissionType, type); }
