/*
 * Switches the daily gift between a claimable look and a countdown, and plays a burst after a
 * granted claim. While the component is enabled, the game clock's second tick drives
 * UpdateCountdown, which writes the time left or turns the button claimable through SetClaimable.
 * A click goes to onClaim, whose result decides whether the burst coroutine starts.
 */
#include "services/social/facebook_gift_button.h"

#include "foundation/game_clock.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/player_progress.h"
#include "platform/kits/social.h"
#include "ui/effects/floating_text_spawner.h"

#include <algorithm>
#include <cstdio>

void FacebookGiftButton::OnEnable() {
    if (GameClock::Instance) GameClock::Instance->add_SecondTick(Callback(this, &FacebookGiftButton::UpdateCountdown));
}

void FacebookGiftButton::OnDisable() {
    if (GameClock::Instance) GameClock::Instance->remove_SecondTick(Callback(this, &FacebookGiftButton::UpdateCountdown));
}

void FacebookGiftButton::SetClaimable(bool value) {
    claimable = value;
    if (label) label->set_text(Localization::Get(L10nKeys::SocialGift));
    const engine::Color colour = value ? engine::Color(LitColour) : engine::Color(GreyColour);
    if (image) {
        image->set_sprite(sprites[value ? ClaimableSprite : WaitingSprite]);
        image->set_color(colour);
    }
    if (label) label->set_color(colour);
    // Shows the time left at once instead of on the next tick. This may call SetClaimable(true) in
    // turn, which ends there because only false leads back here.
    if (!value) UpdateCountdown();
}

void FacebookGiftButton::UpdateCountdown() {
    if (claimable || !platform::SocialKit::get_IsLoggedIn()) return;
    const int s = GameClock::SecondsUntilMidnight();
    if (s < 1) {
        SetClaimable(true);
        return;
    }
    if (label) label->set_text(CountdownText(s));
}

std::string FacebookGiftButton::CountdownText(int seconds) {
    char text[32];
    // For example, 3725 seconds give 1 hour, 125 / 60 = 2 minutes and 5 seconds: 01:02:05.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    return text;
}

void FacebookGiftButton::OnClick() {
    if (!claimable || !onClaim) return;
    if (onClaim()) StartCoroutine(CreateBurstRoutine(PlayerProgress::get_DailyGiftAmount(), BurstSeconds));
}

engine::Coroutine FacebookGiftButton::CreateBurstRoutine(int amount, float duration) {
    const int n = std::min(MaxBurstItems, amount);
    // Also keeps the division below from dividing by zero. An amount of 4 gives an icon each 0.25
    // s over one second; 25 is cut to 10, one each 0.1 s.
    if (n < 1) co_return;
    const float interval = duration / static_cast<float>(n);
    for (int k = 0; k < n; ++k) {
        if (FloatingTextSpawner::Instance)
            FloatingTextSpawner::Instance->Show("", {}, BurstTarget, transform()->position());
        co_yield engine::WaitForSeconds(interval);
    }
}
