// BonusGiftEvent: the simplest kind of bonus event: one reward of the video bonus table,
// granted when the event is claimed. It shows nothing: its turn in the presentation queue
// passes through shown to idle at once. No scene places one; the spawner drives only the
// flying bonus and the offer.
//
//   gift->Setup(BonusEventKind::Short);
//   gift->StartCountdown(-1);   // a reward drawn from the video bonus table
//   gift->Claim();              // granted plainly; the next countdown may start
#pragma once

#include "gameplay/bonus/bonus_event.h"

class BonusGiftEvent : public BonusEvent {
    BW_OBJECT(BonusGiftEvent, BonusEvent)
public:
    // The video bonus table's category of PickReward.
    static constexpr int GiftCategory = 6;

    BonusGiftEvent() = default;
    BonusGiftEvent(const BonusGiftEvent& other) : BonusEvent(other) {}

    void StartCountdown(int rewardId) override;
    void Present() override;
    void Claim() override;
    void Finish() override { timerState = TimerIdle; }
};
