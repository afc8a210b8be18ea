/*
 * Settles its reward when the wait starts and keeps it in pendingRewardId for Claim; Present
 * releases the queue and idles the timer without waiting for the player.
 */
#include "gameplay/bonus/bonus_gift_event.h"

#include "foundation/game_data_tables.h"
#include "gameplay/rewards/reward_manager.h"

void BonusGiftEvent::StartCountdown(int id) {
    pendingRewardId = id == NoReward ? GameDataTables::Instance->PickReward(GiftCategory, false) : id;
    DrawCountdown();
}

void BonusGiftEvent::Present() {
    timerState = TimerShown;
    rewardId = pendingRewardId;
    OnClosed();
    Finish();
}

void BonusGiftEvent::Claim() {
    RewardManager::GrantReward(pendingRewardId, false);
    Finish();
}
