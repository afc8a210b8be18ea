// The reward pick: the drag that picks a card, paying for the pick, the video's two results,
// and one grant per pick.
#include "foundation/game_config.h"
#include "foundation/player_progress.h"
#include "screens/dialogs/dialog_fixture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

class RewardPick : public bwtest::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // One design unit a pixel: canvas heights are exact screen heights.
        engine::Screen::SetResolution(1080, 1920);
    }
    // The offer shown with its dialog open, `card` in slot 1.
    void OpenWith(int card) {
        offer->Setup(BonusEventKind::RewardOffer);
        offer->StartCountdown(-1);
        PresentationQueue::EnqueueItem(offer);
        offer->Claim();
        ASSERT_TRUE(dialog->gameObject()->activeSelf());
        dialog->SetCardReward(1, card);
    }
    void Start() {
        StartBonus();
        dialog = parts.pickDialog;
    }
    float CardHeight(int slot) const { return dialog->cards[std::size_t(slot)]->anchoredPosition().y; }

    engine::Ref<RewardPickDialog> dialog;
};

TEST_F(RewardPick, ACardLiftedBy54SnapsBackAndBy55IsPicked) {
    Start();
    const float rest = CardHeight(1);
    struct Case {
        float lift;
        bool picked;
    } cases[] = {{54.0f, false}, {55.0f, true}, {56.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("lift " + std::to_string(c.lift));
        OpenWith(3);
        DragCard(1, c.lift);
        EXPECT_EQ(offer->get_PendingRewardId(), c.picked ? 3 : -1);
        EXPECT_EQ(dialog->get_PickedRow(), c.picked ? 2 : -1);
        if (!c.picked) EXPECT_FLOAT_EQ(CardHeight(1), rest);
        offer->Finish();
        world.RunFor(1.0f);
    }
}

TEST_F(RewardPick, TheDraggedCardStaysBetweenItsRestAndTheTopHeight) {
    Start();
    OpenWith(3);
    const float rest = CardHeight(1);
    engine::InputFeed::MouseMove(CanvasPointer(0.0f));
    world.Step();
    dialog->BeginDrag(1);
    engine::InputFeed::MouseMove(CanvasPointer(-300.0f));
    world.Step();
    EXPECT_FLOAT_EQ(CardHeight(1), rest);
    engine::InputFeed::MouseMove(CanvasPointer(900.0f));
    world.Step();
    EXPECT_FLOAT_EQ(CardHeight(1), RewardPickDialog::TopHeight);
}

TEST_F(RewardPick, PayingTakesTwoPremiumUnitsOrOffersTheOneButtonPopup) {
    Start();
    struct Case {
        int premium;
        bool paid;
        int left;
    } cases[] = {{1, false, 1}, {2, true, 0}, {3, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("premium " + std::to_string(c.premium));
        OpenWith(1);
        DragCard(1);
        PlayerProgress::set_PremiumCurrency(c.premium);
        tables->coins = 1000.0;
        dialog->PayForPick();
        EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), c.left);
        EXPECT_NEAR(tables->coins, c.paid ? 1120.0 : 1000.0, 1e-3);  // the doubled reward
        const auto popup = Showing(popups->notEnoughCurrencyOptions);
        EXPECT_EQ(static_cast<bool>(popup), !c.paid);
        if (popup) {
            EXPECT_EQ(popup->kind, 0);  // the one-button form
            popup->Close();
            EXPECT_TRUE(dialog->gameObject()->activeSelf());  // the pick stays open
            offer->Finish();
        }
        world.RunFor(1.0f);
    }
}

TEST_F(RewardPick, APenaltyTakenAppliesAndAPenaltyPaidForAppliesNothing) {
    Start();
    for (bool pay : {false, true}) {
        SCOPED_TRACE(pay ? "paid" : "taken");
        OpenWith(7);  // a tenth of the coins lost
        DragCard(1);
        PlayerProgress::set_PremiumCurrency(5);
        tables->coins = 1000.0;
        if (pay) {
            dialog->PayForPick();
        } else {
            dialog->Decline();
        }
        EXPECT_NEAR(tables->coins, pay ? 1000.0 : 900.0, 1e-3);
        EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), pay ? 3 : 5);
        world.RunFor(1.0f);
        EXPECT_FALSE(dialog->gameObject()->activeSelf());
    }
}

TEST_F(RewardPick, AFailedVideoAfterAWatchedOneGrantsNothingAndEachPickIsGrantedOnce) {
    Start();
    // A watched video: its popup's close grants the doubled reward.
    OpenWith(1);
    DragCard(1);
    tables->coins = 1000.0;
    dialog->OnVideoResult(true);
    CloseDialog(dialog->resultOptions);
    EXPECT_NEAR(tables->coins, 1120.0, 1e-3);
    // The next offer's failed video reuses the options: closing its popup grants nothing.
    OpenWith(1);
    DragCard(1);
    tables->coins = 1000.0;
    dialog->OnVideoResult(false);
    CloseDialog(dialog->resultOptions);
    EXPECT_NEAR(tables->coins, 1000.0, 1e-3);
    EXPECT_TRUE(dialog->gameObject()->activeSelf());
    // Paid, then a late watched video: one grant.
    PlayerProgress::set_PremiumCurrency(2);
    dialog->PayForPick();
    dialog->OnVideoResult(true);
    CloseDialog(dialog->resultOptions);
    EXPECT_NEAR(tables->coins, 1120.0, 1e-3);
}

TEST_F(RewardPick, EitherVideoResultResumesTheMusicWhenMusicIsOn) {
    Start();
    OpenWith(1);
    DragCard(1);
    GameConfig::set_MusicOn(1);
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "failed");
        if (!player->IsPlaying()) player->PlaySong(0);
        world.Step();
        ASSERT_TRUE(player->IsPlaying());
        player->Pause();
        world.Step();
        ASSERT_FALSE(player->IsPlaying());
        dialog->OnVideoResult(watched);
        world.Step();
        EXPECT_TRUE(player->IsPlaying());
        Showing(dialog->resultOptions)->ClearClosedCallback();
        CloseDialog(dialog->resultOptions);
    }
}

TEST_F(RewardPick, TheOpenDialogLightsTheCardsInTurnWithTheirFacesDown) {
    Start();
    OpenWith(3);
    for (const auto& face : dialog->cardImages) EXPECT_FALSE(face->gameObject()->activeSelf());
    // Every 0.2 s the next card is lit, the ones before it fading by a third a step.
    struct Case {
        float at;
        std::array<float, 3> alphas;
    } cases[] = {{0.1f, {1.0f, 0.0f, 0.0f}},
                 {0.3f, {0.67f, 1.0f, 0.0f}},
                 {0.5f, {0.34f, 0.67f, 1.0f}},
                 {0.7f, {1.0f, 0.0f, 0.0f}}};
    float now = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.at));
        world.RunFor(c.at - now);
        now = c.at;
        for (const auto& set : dialog->highlights) {
            ASSERT_EQ(set.size(), 3u);
            for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(set[i]->color().a, c.alphas[i], 1e-3) << "card " << i;
        }
    }
}

TEST_F(RewardPick, APickedCardTurnsOverBehindTheShineAndTheKeyedClipTurnsEveryCard) {
    Start();
    OpenWith(3);
    world.Step();
    DragCard(1, 60.0f);
    ASSERT_EQ(dialog->get_PickedRow(), 2);
    EXPECT_TRUE(dialog->reveal->enabled());
    world.RunFor(0.6f);
    // Turned over: its face is up and its width back; the shine is off again.
    EXPECT_TRUE(dialog->cardImages[1]->gameObject()->activeSelf());
    EXPECT_FALSE(dialog->cardImages[0]->gameObject()->activeSelf());
    EXPECT_FALSE(dialog->cardImages[2]->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(dialog->cards[1]->localScale().x, 1.0f);
    EXPECT_FALSE(dialog->reveal->enabled());
    // The third keyed clip turns the others over too.
    engine::InputFeed::KeyDown(engine::KeyCode::D);
    world.Step();
    engine::InputFeed::KeyUp(engine::KeyCode::D);
    world.RunFor(0.6f);
    for (const auto& face : dialog->cardImages) EXPECT_TRUE(face->gameObject()->activeSelf());
}

}  // namespace
