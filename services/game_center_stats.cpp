#include "services/game_center_stats.h"

#include "engine/prefs/player_prefs.h"
#include "foundation/pref_keys.h"

engine::Ref<GameCenterStats> GameCenterStats::Instance;

void GameCenterStats::Awake() {
    if (Instance && Instance != this) {
        engine::Object::Destroy(engine::Ref<engine::Object>(gameObject()));
        return;
    }
    Instance = this;
    engine::Object::DontDestroyOnLoad(gameObject());
}

void GameCenterStats::Start() { set_MissionsCompleted(engine::PlayerPrefs::GetInt(PrefKeys::MissionsCompleted, 0)); }

void GameCenterStats::set_MissionsCompleted(int value) {
    engine::PlayerPrefs::SetInt(PrefKeys::MissionsCompleted, value);
    missionsCompleted_ = engine::PlayerPrefs::GetInt(PrefKeys::MissionsCompleted, 0);
}
