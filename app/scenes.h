// The scenes and prefabs of the game, built in code.
#pragma once

inline constexpr const char* kMainScene = "Main";

void RegisterScenes();
