/*
 * Drives the wait of two bonus events from the clock's second tick and passes each one to the
 * presentation queue when its countdown runs out. The spawner is itself a queue item: its turn
 * readies both events and ends at once. From then on an event's timer state decides what a tick
 * does with it, and the event itself must return to idle before it can wait again.
 */
#include "gameplay/bonus/bonus_event_spawner.h"

#include "engine/log/log.h"
#include "foundation/game_clock.h"
#include "foundation/game_config.h"
#include "gameplay/bonus/bonus_offer_event.h"
#include "gameplay/bonus/flying_bonus.h"
#include "gameplay/presentation_queue.h"
#include "gameplay/rewards/reward_manager.h"
#include "gameplay/rhythm/rhythm_judge.h"
#include "ui/popup_manager.h"

#include <array>

engine::Ref<BonusEventSpawner> BonusEventSpawner::Instance;

void BonusEventSpawner::Awake() { Instance = this; }

void BonusEventSpawner::OnEnable() {
    // Without a clock nothing is subscribed, and only a later enable tries again.
    if (!GameClock::Instance) return;
    GameClock::Instance->add_SecondTick(Callback(this, &BonusEventSpawner::OnSecondTick));
    GameClock::Instance->add_FiveSecondTick(Callback(this, &BonusEventSpawner::OnFiveSecondTick));
}

void BonusEventSpawner::OnDisable() {
    // The clock may have gone first when the scene is torn down.
    if (!GameClock::Instance) return;
    GameClock::Instance->remove_SecondTick(Callback(this, &BonusEventSpawner::OnSecondTick));
    GameClock::Instance->remove_FiveSecondTick(Callback(this, &BonusEventSpawner::OnFiveSecondTick));
}

void BonusEventSpawner::Show() {
    state = StateShown;
    // Setup runs before the queue is released, so both events have their tick ranges before later
    // items get their turn.
    InitEvents();
    OnClosed();
}

void BonusEventSpawner::InitEvents() {
    if (flyingBonus) {
        flyingBonus->Setup(BonusEventKind::FlyingBonus);
    } else {
        engine::Debug::LogWarning("Bonus events: the scene has no flying bonus; it never comes up");
    }
    // The offer found here is kept in the field, so the ticks use it as if the scene had wired it.
    if (!offer && PopupManager::instance) offer = PopupManager::instance->GetComponent<BonusOfferEvent>();
    if (offer) {
        offer->Setup(BonusEventKind::RewardOffer);
    } else {
        engine::Debug::LogWarning("Bonus events: the scene has no reward offer; it never comes up");
    }
}

bool BonusEventSpawner::CountdownHeld() const {
    if (RewardManager::IsTapBoostActive()) return true;
    // A combo of 0 or 1 does not hold the count; 2 is the first that does.
    if (RhythmJudge::Instance && RhythmJudge::Instance->get_Combo() > 1) return true;
    if (GameClock::Instance && GameClock::Instance->get_IsIdle()) return true;
    return GameConfig::get_TutorialActive();
}

void BonusEventSpawner::OnSecondTick() {
    const std::array<engine::Ref<BonusEvent>, 2> events = {engine::Ref<BonusEvent>(flyingBonus.get()),
                                                           engine::Ref<BonusEvent>(offer.get())};
    // Starting is a pass of its own ahead of the hold check; merged with the counting pass,
    // finished events would stay idle while the player is busy.
    for (const auto& event : events)
        if (event && event->get_TimerState() == BonusEvent::TimerIdle) event->StartCountdown(BonusEvent::NoReward);
    if (CountdownHeld()) return;
    // Tick answers true only on the step from counting to due, so one countdown queues its event
    // once. When both run out together, the flying bonus is queued first.
    for (const auto& event : events)
        if (event && event->Tick()) PresentationQueue::EnqueueItem(event);
}

void BonusEventSpawner::OnFlyingBonusTapped() {
    if (flyingBonus) flyingBonus->OnReloadRequested();
}
