#include "screens/pages/free_gift_countdown_panel.h"

#include "foundation/game_clock.h"

void FreeGiftCountdownPanel::Refresh() {
    if (countdownPanel) countdownPanel->SetActive(GameClock::get_CountdownSeconds() > 0);
}
