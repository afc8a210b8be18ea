/*
 * Sets the loaded flag before the load begins, so the main scene already finds it set.
 */
#include "gameplay/scene_loader.h"

#include "engine/core/scene.h"
#include "gameplay/game_flow.h"

void SceneLoader::Start() { StartCoroutine(LoadSceneRoutine()); }

engine::Coroutine SceneLoader::LoadSceneRoutine() {
    GameFlow::set_SceneLoaded(true);
    co_yield engine::Scenes::LoadLevelAsync(GameFlow::MainSceneName);
}
