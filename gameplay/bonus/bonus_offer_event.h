// BonusOfferEvent: the reward offer, a bonus event of kind 1 (every 45 to 60 counted
// seconds). When its countdown starts it draws three cards from the offer table; when its turn
// comes it shows its badge, which waits until the player takes it; taking it queues the reward
// pick dialog with the three cards. The dialog writes the picked card into the pending reward
// and calls Claim(doubled) and Finish.
//
//   offer->Claim();         // the badge's button
//   offer->Claim(true);     // the pick dialog: the picked reward, doubled
//   offer->Finish();        // closes the pick dialog; the next countdown may start
//
// What callers rely on:
// - StartCountdown ignores its argument: the pending reward is -1 until a card is picked.
// - The cards: PickReward(4) until three different ids are drawn; twenty repeated draws over
//   the whole draw give the default cards 1, 3, 9 instead.
// - Present: during the tutorial, or when no rewarded video can be watched, the offer does
//   not come up (badge hidden, done, finished: the next countdown starts on the next tick);
//   otherwise the badge shows and the queue moves on while the offer stays shown.
// - Claim() acts only while the offer is shown with its badge up, and hides the badge before
//   the dialog is queued, so one offer is taken once.
// - Claim(doubled) grants the pending reward and plays the celebration for a good card.
#pragma once

#include "engine/core/game_object.h"
#include "gameplay/bonus/bonus_event.h"

#include <vector>

class BonusOfferEvent : public BonusEvent {
    BW_OBJECT(BonusOfferEvent, BonusEvent)
public:
    static constexpr int CardCount = 3;
    // The offer table's category of PickReward, and the draws a card may repeat in all.
    static constexpr int OfferCategory = 4;
    static constexpr int DrawTries = 20;
    // Analytics: the offer shown; the offer taken, with the coin magnitude.
    static constexpr const char* ShownEvent = "bonus_offer_shown";
    static constexpr const char* TakenEvent = "bonus_offer_taken";

    // Wired by the scene: the object of the pick dialog and the badge.
    engine::Ref<engine::GameObject> dialogObject;
    engine::Ref<engine::GameObject> badgeObject;

    BonusOfferEvent() = default;
    BonusOfferEvent(const BonusOfferEvent& other)
        : BonusEvent(other), dialogObject(other.dialogObject), badgeObject(other.badgeObject) {}

    void StartCountdown(int ignored) override;
    std::vector<int> DrawRewards(int count, bool allowDuplicates) const;
    void Present() override;
    void Claim() override;
    void Claim(bool doubled);
    void ClaimDoubled() { Claim(true); }
    void Finish() override;
    // Finish without a reward.
    void Dismiss() { Finish(); }

    const std::vector<int>& get_DrawnRewardIds() const { return drawnRewardIds_; }
    static const std::vector<int>& DefaultRewardIds();

    static void Methods(engine::MethodTable<BonusOfferEvent>& t) {
        t.Add("Claim", static_cast<void (BonusOfferEvent::*)()>(&BonusOfferEvent::Claim));
        t.Add("ClaimDoubled", &BonusOfferEvent::ClaimDoubled);
        t.Add("Dismiss", &BonusOfferEvent::Dismiss);
    }

private:
    // Badge hidden, done, finished: the offer does not come up this time.
    void Skip();

    std::vector<int> drawnRewardIds_;
};
