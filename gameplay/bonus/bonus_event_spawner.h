// BonusEventSpawner: owns the scene's two random bonus events, the flying bonus (kind 0) and
// the reward offer (kind 1), and counts them down on the game clock's one-second tick. It is
// the last start-up item of the presentation queue: its turn sets both events up and reports
// done at once.
//
//   BonusEventSpawner::Instance->OnFlyingBonusTapped();   // a level reload was asked for
//
// Each second tick, in this order:
// 1. The flying bonus, then the offer: an idle event starts a new countdown. This runs on
//    every tick, whatever follows, so an event that has just finished gets its new countdown
//    on the next tick even while the countdown is held.
// 2. Nothing more while the player is busy: a tap boost runs, the combo is 2 or more, the
//    clock is in idle mode, or the tutorial runs.
// 3. The flying bonus, then the offer: a counting event loses one tick; one whose countdown
//    ran out is due and handed to the presentation queue. The tick that starts a countdown
//    counts too, so a countdown of 10 comes up on the tenth tick counting that one.
// Holding only stops the count; it never cancels an event already due or shown. Nothing is
// stored: countdowns start afresh on every launch.
//
// The offer is wired by the scene, or else found on the popup manager's object. An event that
// is missing is logged (a warning) when the spawner's turn comes and left out of the ticks.
#pragma once

#include "ui/presentation_item.h"

class BonusEvent;
class BonusOfferEvent;
class FlyingBonus;

class BonusEventSpawner : public PresentationItem {
    BW_OBJECT(BonusEventSpawner, PresentationItem)
public:
    static engine::Ref<BonusEventSpawner> Instance;

    // Wired by the scene.
    engine::Ref<FlyingBonus> flyingBonus;
    engine::Ref<BonusOfferEvent> offer;

    BonusEventSpawner() = default;
    BonusEventSpawner(const BonusEventSpawner& other)
        : PresentationItem(other), flyingBonus(other.flyingBonus), offer(other.offer) {}

    void Awake() override;
    // Follow (leave) the clock's ticks.
    void OnEnable() override;
    void OnDisable() override;

    // The queue's turn: state 1, InitEvents, then done.
    void Show() override;
    void OnClosed() override { state = StateDone; }
    // Sets the flying bonus up as kind 0 and the offer (found on the popup manager's object
    // when not wired) as kind 1.
    void InitEvents();

    virtual void OnSecondTick();
    virtual void OnFiveSecondTick() {}

    // A level reload was asked for: the flying bonus leaves (the name is the reload screen's).
    void OnFlyingBonusTapped();

private:
    bool CountdownHeld() const;
};
