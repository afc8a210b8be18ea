/*
 * Decides what a run of the main scene begins with. Awake either diverts to the loader scene or
 * prepares the saved coins, and Start then fills and starts the presentation queue before picking
 * the first screen. The two flags lie outside the object, so they carry over from one load of the
 * scene to the next.
 */
#include "gameplay/game_flow.h"

#include "engine/core/scene.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/pref_keys.h"
#include "gameplay/bonus/bonus_event_spawner.h"
#include "gameplay/character_crowd.h"
#include "gameplay/missions/mission_manager.h"
#include "gameplay/presentation_queue.h"
#include "gameplay/screen_controller.h"
#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "services/achievement_tracker.h"

namespace {
// Both live for the process; neither is stored.
bool isGameStarted = false;
// A member would be false again when the main scene returns, and Awake would ask for the loader
// without end.
bool sceneLoaded = false;
}  // namespace

bool GameFlow::get_IsGameStarted() { return isGameStarted; }
void GameFlow::set_IsGameStarted(bool value) { isGameStarted = value; }
bool GameFlow::get_SceneLoaded() { return sceneLoaded; }
void GameFlow::set_SceneLoaded(bool value) { sceneLoaded = value; }

void GameFlow::Awake() {
    if (!sceneLoaded) {
        // The loader replaces this scene at the next frame and comes back to it; nothing of
        // this one may run the start sequence meanwhile.
        leaving_ = true;
        engine::Scenes::LoadLevel(LoaderSceneName);
        return;
    }
    // Deleted in Awake because Start hands the data tables to the queue; the reload flag itself
    // stays set here, since ChooseStartScreen reads it again.
    if (GameConfig::get_ReloadPending()) engine::PlayerPrefs::DeleteKey(PrefKeys::Coins);
}

void GameFlow::StartGame() {
    if (leaving_) return;
    PresentationQueue::AddItem(GameDataTables::Instance);
    PresentationQueue::AddItem(MissionManager::Instance);
    PresentationQueue::AddItem(AchievementTracker::Instance);
    PresentationQueue::AddItem(CharacterCrowd::Instance);
    PresentationQueue::AddItem(BonusEventSpawner::Instance);
    PresentationQueue::StartPresenting();
    ChooseStartScreen();
}

void GameFlow::ChooseStartScreen() {
    // The tutorial flag is tested first, so with both flags set the reload flag has no say here.
    if (GameConfig::get_TutorialActive()) {
        if (GameConfig::get_TutorialCheckpoint()) {
            GameConfig::set_TutorialActive(false);
            ScreenController::Instance->ShowMainScreen();
        } else {
            SoundEffectManager::instance->Play(SoundEffects::TutorialLoop, true);
            ScreenController::Instance->StartTutorial();
        }
        return;
    }
    if (GameConfig::get_ReloadPending())
        ScreenController::Instance->StartTutorial();
    else
        ScreenController::Instance->ShowMainScreen();
}
