/*
 * Keeps two independent progressions for one event: timerState for the wait and appearance, and
 * state for the presentation queue. Subclasses replace single steps and reuse DrawCountdown and
 * Tick.
 */
#include "gameplay/bonus/bonus_event.h"

#include "engine/random/random.h"
#include "gameplay/rewards/reward_manager.h"

void BonusEvent::Show() {
    state = StateShown;
    Present();
}

void BonusEvent::OnClosed() { state = StateDone; }

void BonusEvent::Claim() { RewardManager::GrantReward(rewardId, false); }

void BonusEvent::Setup(BonusEventKind newKind) {
    kind = newKind;
    const BonusEventRange range = RangeOf(newKind);
    maxTicks = range.maxTicks;
    minTicks = range.minTicks;
    timerState = TimerIdle;
}

void BonusEvent::DrawCountdown() {
    // The upper bound is exclusive for integers, so 10 to 20 ticks needs Range(10, 21).
    countdown = engine::Random::Range(minTicks, maxTicks + 1);
    timerState = TimerCounting;
}

void BonusEvent::StartCountdown(int id) {
    pendingRewardId = id;
    DrawCountdown();
}

void BonusEvent::Present() {
    timerState = TimerShown;
    rewardId = pendingRewardId;
}

void BonusEvent::Finish() { timerState = TimerIdle; }

bool BonusEvent::Tick() {
    if (timerState != TimerCounting) return false;
    const int before = countdown;
    countdown = before - 1;
    // Tests the value before the decrement: a countdown of 1 comes due on this tick, leaving 0.
    if (before > 1) return false;
    timerState = TimerDue;
    return true;
}
