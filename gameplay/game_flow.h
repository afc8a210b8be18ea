// GameFlow: the start sequence of the main scene. It owns the run's started flag: false until
// the main screen has been opened for the first time in this process, and false again while a
// level reload is under way. The game clock holds its ticks and idle mode back until it is set.
#pragma once

#include "engine/script/mono_behaviour.h"

class GameFlow : public engine::MonoBehaviour {
    BW_OBJECT(GameFlow, engine::MonoBehaviour)
public:
    // Reading it has no other effect.
    static bool get_IsGameStarted();
    static void set_IsGameStarted(bool value);
};
