// The scenes and prefabs of the game, built in code. The app starts at the loader scene,
// which loads the main scene.
#pragma once

#include "gameplay/game_flow.h"

inline constexpr const char* kLoaderScene = GameFlow::LoaderSceneName;
inline constexpr const char* kMainScene = GameFlow::MainSceneName;
// The audio analysis shown on the built-in songs (beatwheel --scene Analysis).
inline constexpr const char* kAnalysisScene = "Analysis";

void RegisterScenes();
void RegisterAnalysisScene();
