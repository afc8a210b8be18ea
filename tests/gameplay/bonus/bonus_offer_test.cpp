// The reward offer: its cards, when it comes up, taking it once, and what the pick dialog's
// choices grant; the gift event's one plain reward.
#include "gameplay/bonus/bonus_fixture.h"

#include "foundation/json_node.h"
#include "gameplay/bonus/bonus_gift_event.h"

#include <filesystem>
#include <fstream>

namespace {

// Follows an offer from its countdown, which draws three cards, through the queue, which puts up
// the badge, to the claim, which opens the pick dialog. A card dragged there becomes the pending
// reward, and declining or granting the pick pays it and ends the offer. Tests that run several
// cases in one scene call Setup to start the offer over, and fix a card's reward by hand so that
// the payout does not depend on the draw. A replaced reward table has to be in place before
// StartBonus.
class BonusOffer : public bwtest::BonusTest {
protected:
    // The shipped reward table with every offer row weighing nothing but row `id`.
    void UseOfferTableOf(int id) {
        JsonNodePtr root = JsonNode::Parse(GameConfig::get_RewardTableText());
        JsonNodePtr rows = root->get_ItemByKey("offer");
        for (int i = 0; i < rows->get_Count(); ++i) {
            JsonNodePtr row = rows->get_ItemByIndex(i);
            // Both weight columns get this value, so a draw by either one can land on row `id`
            // alone.
            const float weight = row->get_ItemByKey("id")->get_AsInt() == id ? 1.0f : 0.0f;
            row->get_ItemByKey("weight")->set_AsFloat(weight);
            row->get_ItemByKey("altWeight")->set_AsFloat(weight);
        }
        std::filesystem::create_directories(dir.path() / "res" / "data");
        std::ofstream(dir.path() / "res" / "data" / "rewards.json") << root->ToString();
        std::vector<std::string> roots = engine::Resources::roots();
        // The test's folder goes in front of the existing roots, which stay in the list for all
        // the other resources.
        roots.insert(roots.begin(), (dir.path() / "res").string());
        engine::Resources::set_roots(roots);
    }

    // The offer counted down and presented by the queue, its badge waiting.
    void PresentOffer() {
        // No ticks pass: this call draws the cards, and queueing the offer by hand stands in for
        // the countdown running out.
        offer->StartCountdown(-1);
        PresentationQueue::EnqueueItem(offer);
    }
    bool BadgeUp() const { return parts.offerBadge->gameObject()->activeSelf(); }
    bool DialogOpen() const { return parts.pickDialog->gameObject()->activeSelf(); }
};

TEST_F(BonusOffer, ItsCardsAreThreeDifferentOfferRows) {
    StartBonus();
    offer->StartCountdown(7);
    EXPECT_EQ(offer->get_PendingRewardId(), -1);  // the argument is not used
    // A countdown of 45 or more also shows that the 7 was not taken as the time.
    EXPECT_GE(offer->get_Countdown(), 45);
    const std::vector<int> cards = offer->get_DrawnRewardIds();
    ASSERT_EQ(cards.size(), 3u);
    for (int id : cards) EXPECT_TRUE(id >= 1 && id <= 9) << id;
    EXPECT_NE(cards[0], cards[1]);
    EXPECT_NE(cards[1], cards[2]);
    EXPECT_NE(cards[0], cards[2]);
}

TEST_F(BonusOffer, ATableThatAlwaysDrawsOneIdGivesTheDefaultCards) {
    UseOfferTableOf(2);
    StartBonus();
    offer->StartCountdown(-1);
    // With row 2 alone to draw from, three different ids cannot be found, so the offer falls back
    // to a fixed set.
    EXPECT_EQ(offer->get_DrawnRewardIds(), (std::vector<int>{1, 3, 9}));
    EXPECT_EQ(offer->DrawRewards(3, true), (std::vector<int>{2, 2, 2}));  // repeats allowed
}

TEST_F(BonusOffer, ItComesUpOnlyOutsideTheTutorialWhileAVideoCanBeWatched) {
    StartBonus();
    // The first two rows each break one condition while the other is met, so each is shown to be
    // enough to stop the offer.
    struct Case {
        bool tutorial, video, shown;
    } cases[] = {{true, true, false}, {false, false, false}, {false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("tutorial ") + (c.tutorial ? "on" : "off") + ", video " + (c.video ? "ready" : "none"));
        offer->Setup(BonusEventKind::RewardOffer);
        GameConfig::set_TutorialActive(c.tutorial);
        SetVideo(c.video);
        // The log keeps growing from case to case, so only the difference is compared.
        const std::size_t logged = AnalyticsEvents().size();
        PresentOffer();
        // Done even when the offer is shown: from then on it waits on its badge, and the timer
        // state tells whether it is up.
        EXPECT_EQ(offer->get_State(), PresentationItem::StateDone);  // the queue moves on
        EXPECT_EQ(BadgeUp(), c.shown);
        EXPECT_EQ(offer->get_TimerState(), c.shown ? BonusEvent::TimerShown : BonusEvent::TimerIdle);
        EXPECT_EQ(AnalyticsEvents().size(), logged + (c.shown ? 1 : 0));
    }
    // A skipped offer counts down again from the next tick.
    GameConfig::set_TutorialActive(false);
    // The last case left the offer shown; finishing it lets the next tick start a new countdown.
    offer->Finish();
    Tick();
    EXPECT_EQ(offer->get_TimerState(), BonusEvent::TimerCounting);
}

TEST_F(BonusOffer, OneOfferIsTakenOnce) {
    StartBonus();
    offer->Claim();  // not shown yet
    EXPECT_FALSE(DialogOpen());
    PresentOffer();
    ASSERT_TRUE(BadgeUp());
    parts.offerBadge->onClick.Invoke();
    EXPECT_FALSE(BadgeUp());
    EXPECT_TRUE(DialogOpen());
    EXPECT_EQ(AnalyticsEvents().back(), BonusOfferEvent::TakenEvent);
    offer->Claim();  // a second press
    parts.pickDialog->SetCardReward(0, 1);
    DragCard(0);
    // Zeroed just before the choice, so the total below is the reward alone: 60 s of income at one
    // coin a second.
    tables->coins = 0.0;
    parts.pickDialog->Decline();
    // Long enough for the dialog to close, and for a second showing to appear if the extra claim
    // had queued one.
    world.RunFor(1.5f);
    EXPECT_FALSE(DialogOpen());  // not shown again with the same cards
    EXPECT_DOUBLE_EQ(tables->coins, 60.0);
    EXPECT_EQ(offer->get_TimerState(), BonusEvent::TimerIdle);
}

TEST_F(BonusOffer, ThePickedCardIsTakenPlainlyOrGrantedDoubledAndAPenaltyIsCancelledByTheDouble) {
    StartBonus();
    struct Case {
        int card;
        bool grantPick;
        double coins;  // of 1000
        bool celebrated;
    } cases[] = {
        {1, false, 1060.0, true},  // 60 s of income, plainly, with the celebration
        {1, true, 1120.0, true},   // doubled
        {7, false, 900.0, false},  // the penalty: a tenth of the coins, no celebration
        {7, true, 1000.0, false},  // paid for: nothing applies
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("card " + std::to_string(c.card) + (c.grantPick ? " granted" : " taken"));
        offer->Setup(BonusEventKind::RewardOffer);
        PresentOffer();
        offer->Claim();
        ASSERT_TRUE(DialogOpen());
        // Replaces whatever was drawn for the middle slot, so each row knows its payout.
        parts.pickDialog->SetCardReward(1, c.card);
        DragCard(1);
        EXPECT_EQ(offer->get_PendingRewardId(), c.card);
        tables->coins = 1000.0;
        // The first two rows celebrate, and a burst still playing from them would be counted for
        // the penalty rows.
        ClearCelebration();
        if (c.grantPick) {
            parts.pickDialog->GrantPick();
        } else {
            parts.pickDialog->Decline();
        }
        // Read with no step after the choice: the grant, the celebration and the end of the offer
        // are immediate, and only the dialog takes time to close.
        EXPECT_NEAR(tables->coins, c.coins, 1e-3);
        EXPECT_EQ(Celebrated(), c.celebrated);
        EXPECT_EQ(offer->get_TimerState(), BonusEvent::TimerIdle);
        world.RunFor(1.0f);
        EXPECT_FALSE(DialogOpen());
    }
}

TEST_F(BonusOffer, ACardTakesOnlyASlotAndAnIdItHas) {
    StartBonus();
    // Slots run from 0 to 2 and ids from 1 to 9; the refused rows lie just outside each end.
    struct Case {
        int slot, id;
        bool taken;
    } cases[] = {{0, 1, true}, {2, 9, true}, {3, 2, false}, {-1, 2, false}, {1, 0, false}, {1, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot) + ", reward " + std::to_string(c.id));
        // Cleared for each row, so the error of one refusal cannot pass for that of the next.
        world.ClearLog();
        parts.pickDialog->SetCardReward(c.slot, c.id);
        if (c.taken) {
            EXPECT_EQ(parts.pickDialog->get_CardRewardId(c.slot), c.id);
        } else {
            EXPECT_TRUE(world.Logged(engine::LogType::Error, "cannot show reward"));
        }
    }
    EXPECT_EQ(parts.pickDialog->get_CardRewardId(1), 1);  // untouched by the refused ones
}

TEST_F(BonusOffer, TheGiftEventShowsNothingAndGrantsItsOnePlainReward) {
    StartBonus();
    auto gift = engine::GameObject::Create<BonusGiftEvent>("Gift")->GetComponent<BonusGiftEvent>();
    gift->Setup(BonusEventKind::Short);
    // Unlike the offer, the gift uses the argument: it names the row that Claim grants below.
    gift->StartCountdown(12);
    EXPECT_TRUE(gift->get_Countdown() >= 10 && gift->get_Countdown() <= 12);
    PresentationQueue::EnqueueItem(gift);
    EXPECT_EQ(gift->get_State(), PresentationItem::StateDone);
    EXPECT_EQ(gift->get_TimerState(), BonusEvent::TimerIdle);
    tables->coins = 0.0;
    // The claim works although nothing was shown, where an offer would ignore it.
    gift->Claim();
    EXPECT_DOUBLE_EQ(tables->coins, 30.0);  // row 12: 30 s of income
    gift->StartCountdown(-1);
    // With -1 the gift draws a row of its own.
    EXPECT_TRUE(gift->get_PendingRewardId() >= 29 && gift->get_PendingRewardId() <= 34);
}

}  // namespace
