// BonusEvent: the base of the random bonus events (the flying bonus, the reward offer, the
// gift). An event waits a drawn number of counted one-second ticks, is then handed to the
// presentation queue, presents itself when its turn comes, and starts a new wait once it has
// finished. The spawner (BonusEventSpawner) drives the waits.
//
//   event->Setup(BonusEventKind::FlyingBonus);   // the kind's tick range; timer idle
//   event->StartCountdown(-1);                   // the kind picks its own reward
//   if (event->Tick()) PresentationQueue::EnqueueItem(event);
//
// The timer state runs 0 idle -> StartCountdown -> 1 counting -> the countdown runs out -> 2
// due (queued) -> Present -> 3 shown -> Finish -> 0; Setup puts it back to 0 at any time. The
// presentation state of PresentationItem runs alongside: Show sets it to 1 and calls Present;
// a kind reports done (OnClosed, state 2) as soon as the queue may move on, which may be long
// before its appearance is over (the flying bonus keeps flying, the offer's badge waits).
//
// A countdown is drawn uniformly from the kind's minimum to its maximum, both included.
#pragma once

#include "ui/presentation_item.h"

#include <array>

enum class BonusEventKind : int { FlyingBonus = 0, RewardOffer = 1, Short = 2 };

struct BonusEventRange {
    int maxTicks;
    int minTicks;
};

class BonusEvent : public PresentationItem {
    BW_OBJECT(BonusEvent, PresentationItem)
public:
    static constexpr int TimerIdle = 0;
    static constexpr int TimerCounting = 1;
    static constexpr int TimerDue = 2;
    static constexpr int TimerShown = 3;
    // No reward.
    static constexpr int NoReward = -1;

    // The countdown range of each kind, by the kind's value: the flying bonus 10 to 20 ticks,
    // the offer 45 to 60, the short kind (which no event uses) 10 to 12.
    static constexpr std::array<BonusEventRange, 3> Ranges = {{{20, 10}, {60, 45}, {12, 10}}};
    static BonusEventRange RangeOf(BonusEventKind kind) { return Ranges.at(static_cast<std::size_t>(kind)); }

    // The queue's turn: state 1, then Present.
    void Show() override;
    // State 2: the queue moves on.
    void OnClosed() override;

    // The player collects the event: the current appearance's reward, plainly.
    virtual void Claim();
    // kind := kind, its tick range; timer idle.
    virtual void Setup(BonusEventKind kind);
    // pending reward := rewardId; a drawn countdown; timer counting. The kinds choose their
    // own reward when given -1.
    virtual void StartCountdown(int rewardId);
    // Timer shown; the pending reward becomes the appearance's.
    virtual void Present();
    // The appearance is over: timer idle, so the next countdown starts.
    virtual void Finish();

    // While counting: one tick less; true (and due) when the countdown was 1 or less.
    bool Tick();

    BonusEventKind get_Kind() const { return kind; }
    int get_TimerState() const { return timerState; }
    int get_Countdown() const { return countdown; }
    int get_RewardId() const { return rewardId; }
    int get_PendingRewardId() const { return pendingRewardId; }
    // The reward pick dialog writes the picked card here.
    void set_PendingRewardId(int id) { pendingRewardId = id; }

protected:
    BonusEvent() = default;
    BonusEvent(const BonusEvent&) = default;

    // countdown := a draw from the range; timer counting.
    void DrawCountdown();

    int rewardId = NoReward;
    BonusEventKind kind = BonusEventKind::FlyingBonus;
    int maxTicks = 0;
    int minTicks = 0;
    int countdown = 0;
    int pendingRewardId = NoReward;
    int timerState = TimerIdle;
};
