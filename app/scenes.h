// The scenes and prefabs of the game, built in code.
#pragma once

inline constexpr const char* kMainScene = "Main";
// The audio analysis shown on the built-in songs (beatwheel --scene Analysis).
inline constexpr const char* kAnalysisScene = "Analysis";

void RegisterScenes();
void RegisterAnalysisScene();
