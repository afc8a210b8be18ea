// The screen shown over everything when the game data could not be loaded: a fixed message and,
// below it, what went wrong. Drawn from an OnGUI call, every frame it should show.
#pragma once

#include <string_view>

class GameDataErrorScreen {
public:
    static void Draw(std::string_view message, std::string_view detail);
    // Whether the last frame's GUI drew this message.
    static bool WasDrawn(std::string_view message);
};
