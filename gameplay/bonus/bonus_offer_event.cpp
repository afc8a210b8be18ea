/*
 * Offers a choice of rewards in stages: the cards are drawn when the wait starts, a badge appears
 * at the queue's turn, and pressing it queues the pick dialog with those cards. The queue is
 * released while the badge is still up, but the timer stays at shown until Finish, which keeps the
 * spawner from starting a new wait and redrawing the cards.
 */
#include "gameplay/bonus/bonus_offer_event.h"

#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "gameplay/presentation_queue.h"
#include "gameplay/rewards/reward_manager.h"
#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "screens/dialogs/reward_pick_dialog.h"
#include "services/economy_manager.h"
#include "services/sdk_manager.h"
#include "ui/effects/sprite_burst_effect.h"

#include <algorithm>

const std::vector<int>& BonusOfferEvent::DefaultRewardIds() {
    static const std::vector<int> ids = {1, 3, 9};
    return ids;
}

void BonusOfferEvent::StartCountdown(int) {
    // The id passed in is ignored: no reward is pending until a card is picked in the dialog.
    pendingRewardId = NoReward;
    DrawCountdown();
    drawnRewardIds_ = DrawRewards(CardCount, false);
}

std::vector<int> BonusOfferEvent::DrawRewards(int count, bool allowDuplicates) const {
    std::vector<int> result;
    // One budget of repeats for the whole draw, not per card; a fresh id costs nothing. Draws of
    // 4, 4, 7, 2 for three cards give 4, 7, 2 and use one try. When the budget is spent, the
    // partial result is dropped for the default ids.
    int tries = DrawTries;
    while (static_cast<int>(result.size()) < count) {
        const int id = GameDataTables::Instance->PickReward(OfferCategory, false);
        if (allowDuplicates || std::find(result.begin(), result.end(), id) == result.end()) {
            result.push_back(id);
        } else if (--tries == 0) {
            return DefaultRewardIds();
        }
    }
    return result;
}

// Ends both progressions: OnClosed lets the queue go on, and Finish idles the timer so that the
// next tick starts a new wait.
void BonusOfferEvent::Skip() {
    badgeObject->SetActive(false);
    OnClosed();
    Finish();
}

void BonusOfferEvent::Present() {
    // Checked at the queue's turn rather than when the wait starts, as either condition may have
    // changed in between.
    if (GameConfig::get_TutorialActive() || !SdkManager::IsRewardedVideoAvailable()) {
        Skip();
        return;
    }
    SdkManager::Instance->LogEvent(ShownEvent);
    timerState = TimerShown;
    rewardId = pendingRewardId;
    badgeObject->SetActive(true);
    OnClosed();
}

void BonusOfferEvent::Claim() {
    // Only the shown offer with its badge up: a second press cannot queue the dialog again.
    if (timerState != TimerShown || !badgeObject->activeSelf()) return;
    badgeObject->SetActive(false);
    SoundEffectManager::instance->Play(SoundEffects::BonusOffer, false);
    const engine::Ref<RewardPickDialog> dialog = dialogObject->GetComponent<RewardPickDialog>();
    PresentationQueue::EnqueueItem(dialog);
    for (std::size_t i = 0; i < drawnRewardIds_.size(); ++i) dialog->SetCardReward(static_cast<int>(i), drawnRewardIds_[i]);
    SdkManager::Instance->LogEvent(
        TakenEvent, {{EconomyManager::CoinMagnitudeKey, EconomyManager::CoinMagnitude(GameDataTables::Instance->coins)}});
}

// Grants the card written to pendingRewardId, not rewardId, which was copied before the player
// chose. Only a reward whose table row carries the flag gets the burst. The timer is left as it
// is; Finish ends the appearance.
void BonusOfferEvent::Claim(bool doubled) {
    RewardManager::GrantReward(pendingRewardId, doubled);
    for (const auto& row : GameDataTables::Instance->rewardsA())
        if (row->get_Id() == pendingRewardId && row->get_Flag()) RewardSpriteBurst::Celebrate();
}

void BonusOfferEvent::Finish() {
    if (const engine::Ref<PopupBase> dialog = dialogObject->GetComponent<PopupBase>()) dialog->Close();
    timerState = TimerIdle;
}
