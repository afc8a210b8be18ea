#include "gameplay/game_flow.h"

namespace {
// Lives for the process; never stored.
bool isGameStarted = false;
}  // namespace

bool GameFlow::get_IsGameStarted() { return isGameStarted; }
void GameFlow::set_IsGameStarted(bool value) { isGameStarted = value; }
