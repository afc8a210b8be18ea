// The flying bonus: the video or plain choice, the launch, a touch through the event system
// with the tap routine and the reward on arrival, the carry and the leave, the video offer and
// its result, and every way an appearance ends.
#include "gameplay/bonus/bonus_fixture.h"

#include "engine/scene/camera.h"
#include "engine/scene/text_mesh.h"
#include "engine/ui/text.h"
#include "foundation/localization_keys.h"
#include "foundation/player_progress.h"

#include <cmath>

namespace {

// Follows one appearance of the bonus from choice to end. StartCountdown settles the reward and
// whether it needs a video, the queue launches the icon, and a touch, a carry or a reload decides
// how it goes on. A plain reward is paid when its floating number arrives; a video reward passes
// through an offer popup and a result popup and is paid when the second closes. The tests read the
// mode for what the icon is doing, the timer state for whether the appearance is over, and the
// recorded coin events for what was paid.
class FlyingBonusTest : public bwtest::BonusTest {
protected:
    void SetUp() override {
        BonusTest::SetUp();
        StartBonus();
        RecordCoins();
    }

    // The next appearance is a plain bonus of `rewardId` (or a video bonus), presented by the
    // queue.
    void Launch(int rewardId) {
        // An id given here fixes the reward and makes the bonus a plain one; -1 leaves both to the
        // draw.
        flying->StartCountdown(rewardId);
        PresentationQueue::EnqueueItem(flying);
    }
    void LaunchVideoBonus() {
        // Set before the countdown starts, because the choice between video and plain is made
        // there.
        SetVideo(true);
        // SeedDrawing uses up the draw while it tests a seed, so the generator is seeded again
        // with the result. Nothing else may draw before StartCountdown, or the 0 would go
        // elsewhere.
        engine::Random::InitState(SeedDrawing(0, FlyingBonus::VideoDrawRange));
        flying->StartCountdown(-1);
        ASSERT_EQ(flying->get_NextVideoFlag(), 1);
        PresentationQueue::EnqueueItem(flying);
    }

    // A finger down and up on the icon, a frame each. The icon is turned to the top of its
    // circle first: most of the circle lies off the screen's sides and bottom.
    void TouchIcon() {
        // Only a flying icon is turned; one being carried is touched where it is.
        if (flying->get_Mode() == FlyingBonus::ModeFlying) flying->transform()->set_localEulerAngles(engine::Vector3::zero());
        const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(flying->iconRenderer->transform()->position());
        engine::InputFeed::TouchDown(0, {at.x, at.y});
        world.Step();
        engine::InputFeed::TouchUp(0, {at.x, at.y});
        world.Step();
    }

    // The text of the floating text in flight ("" for an icon flying alone), or none.
    std::optional<std::string> FlyingText() const {
        for (const auto& item : spawner->get_Items()) {
            if (!item->get_IsBusy()) continue;
            // An empty string still means that something is flying, which the callers tell apart
            // from no value at all.
            if (!item->textObject->activeSelf()) return std::string();
            // The number may be a mesh in the scene or a label of the interface, so both are
            // tried.
            if (auto mesh = item->textObject->GetComponent<engine::TextMesh>()) return mesh->text();
            if (auto label = item->textObject->GetComponent<engine::Text>()) return label->text();
        }
        return std::nullopt;
    }

    // The scene again with two more characters on the stage besides the lead, one to carry.
    void StartWithCarriers() {
        // Added before the start, so that the scene built by StartEconomy has them.
        PlayerProgress::AddCharacter(1);
        PlayerProgress::AddCharacter(1);
        StartEconomy();
        // The second start builds the parts anew, and the reference taken in SetUp belongs to the
        // earlier scene.
        flying = parts.flying;
        RecordCoins();
        Launch(12);
    }

    // Adds up every recorded event whatever its reason, so a test with several rewards has to
    // clear the list between them.
    double CoinsGranted() const {
        double sum = 0.0;
        for (const auto& [amount, reason] : coinEvents) sum += amount;
        return sum;
    }

    // The video bonus touched and its tap routine run: the offer popup is there.
    void TouchVideoBonusToItsOffer() {
        LaunchVideoBonus();
        TouchIcon();
        world.RunFor(1.0f);
        ASSERT_TRUE(flying->get_VideoOfferOptions());
        ASSERT_TRUE(Showing(flying->get_VideoOfferOptions()));
    }
};

TEST_F(FlyingBonusTest, ADrawOfSixOrLessWithAVideoReadyMakesAVideoBonus) {
    // 6 is the last draw that gives a video and 7 the first that does not; the row with 0 shows
    // that a low draw is not enough without a video ready.
    struct Case {
        int r;
        bool videoReady, video;
    } cases[] = {{5, true, true}, {6, true, true}, {7, true, false}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("r = " + std::to_string(c.r) + (c.videoReady ? " with a video" : " without a video"));
        SetVideo(c.videoReady);
        engine::Random::InitState(SeedDrawing(c.r, FlyingBonus::VideoDrawRange));
        flying->StartCountdown(-1);
        EXPECT_EQ(flying->get_NextVideoFlag(), c.video ? 1 : 0);
        const int id = flying->get_PendingRewardId();
        // The two kinds draw from separate rows of the table, so the id alone tells which choice
        // was made.
        EXPECT_TRUE(c.video ? id >= 29 && id <= 34 : id >= 10 && id <= 14) << id;
        EXPECT_EQ(platform::KitLog::CallsOf("offer_wall").back().Field("action"),
                  c.video ? FlyingBonus::VideoAction : FlyingBonus::PlainAction);
    }
}

TEST_F(FlyingBonusTest, ALaunchShowsTheBadgeAndFliesFromSixtyToTwoHundredNinetyNineDegrees) {
    Launch(12);
    EXPECT_EQ(flying->get_Mode(), FlyingBonus::ModeFlying);
    EXPECT_TRUE(parts.badge->get_IsShown());
    EXPECT_TRUE(flying->touchCollider->enabled());
    // Each starts at the far end, so the first angle seen replaces both.
    float lowest = 360.0f, highest = 0.0f;
    // 2000 seeds give about eight tries to each whole degree from 60 to 299, enough to meet both
    // ends.
    for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
        // Ends the previous appearance, so that the next launch starts afresh.
        flying->Finish();
        engine::Random::InitState(seed);
        Launch(12);
        const float angle = flying->transform()->localEulerAngles().z;
        lowest = std::min(lowest, angle);
        highest = std::max(highest, angle);
    }
    EXPECT_FLOAT_EQ(lowest, 60.0f);
    EXPECT_FLOAT_EQ(highest, 299.0f);
    // Ten degrees a second, either way.
    const float before = flying->transform()->localEulerAngles().z;
    world.RunFor(1.0f);
    // The direction is drawn, hence the absolute value. Plain subtraction is enough because no
    // start can cross 0 in ten degrees: 60 goes down to 50 at the least, 299 up to 309 at the
    // most.
    EXPECT_NEAR(std::fabs(flying->transform()->localEulerAngles().z - before), 10.0f, 0.5f);
}

TEST_F(FlyingBonusTest, ATouchSpinsItEightStepsFadesItInFourAndGrantsWhenTheNumberArrives) {
    Launch(12);  // 30 s of income
    world.RunFor(0.5f);
    TouchIcon();
    ASSERT_EQ(flying->get_Mode(), FlyingBonus::ModeTouched);
    EXPECT_FALSE(parts.badge->get_IsShown());
    EXPECT_TRUE(flying->tapEffect->activeSelf());
    std::vector<float> spins, alphas;
    // The routine turns the icon off when it is through; the limit of 40 frames makes a stuck one
    // fail instead of hanging.
    for (int frame = 0; frame < 40 && flying->iconRenderer->gameObject()->activeSelf(); ++frame) {
        // A frame lasts exactly one step of the routine, so no value is skipped between two
        // readings.
        world.Step(FlyingBonus::StepSeconds);
        const float spin = flying->visual->localEulerAngles().z;
        // Zero means that the spin has not begun, and a value seen twice running is one step, not
        // two.
        if (spin != 0.0f && (spins.empty() || spins.back() != spin)) spins.push_back(spin);
        const float alpha = flying->iconRenderer->color().a;
        if (alpha < 1.0f && (alphas.empty() || alphas.back() != alpha)) alphas.push_back(alpha);
    }
    EXPECT_FALSE(flying->tapEffect->activeSelf());
    // 25 to 200 degrees clockwise: the spin stops at 180 or more.
    ASSERT_EQ(spins.size(), 8u);
    // Angles read back between 0 and 360, so 25 degrees clockwise is 360 - 25 = 335. Seven steps
    // make 175, still short of 180, so an eighth brings it to 200, read as 160.
    EXPECT_NEAR(spins.front(), 335.0f, 1e-3f);
    EXPECT_NEAR(spins.back(), 160.0f, 1e-3f);
    ASSERT_EQ(alphas.size(), 4u);
    const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(alphas[std::size_t(i)], expected[i], 1e-4f) << i;
    // The appearance is over; the number flies, and the reward comes with it.
    EXPECT_EQ(flying->get_TimerState(), BonusEvent::TimerIdle);
    EXPECT_EQ(FlyingText(), "30");
    EXPECT_TRUE(parts.particleBurst->get_IsPlaying());
    // Nothing is paid while the number is still in flight.
    EXPECT_TRUE(coinEvents.empty());
    world.RunFor(1.0f);
    EXPECT_DOUBLE_EQ(CoinsGranted(), 30.0);
}

TEST_F(FlyingBonusTest, APlainRewardShowsItsCoinsAtTheItemIncomeOrAnEmptyTextToTheSecondCounter) {
    // Reward 12 is worth 30 s of income: 30 x 4 = 120 coins. At 0.5 a second it still pays 30, not
    // 15, as if the income were 1. Reward 14 pays no coins and raises one premium event instead.
    struct Case {
        int rewardId;
        double income;
        const char* text;
        double coins;
        int premium;
    } cases[] = {{12, 0.5, "30", 30.0, 0}, {12, 4.0, "120", 120.0, 0}, {14, 4.0, "", 0.0, 1}};  // "": the icon alone
    for (const Case& c : cases) {
        SCOPED_TRACE("reward " + std::to_string(c.rewardId) + " at " + std::to_string(c.income) + " a second");
        // The multiplier is divided out, so that the income after it is the row's own figure.
        tables->itemIncome = c.income / tables->itemIncomeMultiplier;
        coinEvents.clear();
        premiumEvents.clear();
        Launch(c.rewardId);
        TouchIcon();
        // Stops at the first frame with something in flight; running on for a fixed time could
        // miss it, since it lands within a second.
        for (int frame = 0; frame < 120 && !FlyingText(); ++frame) world.Step();
        EXPECT_EQ(FlyingText(), std::optional<std::string>(c.text));
        world.RunFor(1.0f);
        EXPECT_NEAR(CoinsGranted(), c.coins, 1e-9);
        EXPECT_EQ(premiumEvents.size(), static_cast<std::size_t>(c.premium));
    }
}

TEST_F(FlyingBonusTest, TouchesCountOnlyWhileTheIconFliesAndNoPopupIsOpen) {
    TouchIcon();  // nothing flies: its collider is off
    EXPECT_EQ(flying->get_Mode(), FlyingBonus::ModeIdle);
    Launch(12);
    auto popup = PopupManager::instance->ShowPopup(popups->noConnectionOptions);
    TouchIcon();
    EXPECT_EQ(flying->get_Mode(), FlyingBonus::ModeFlying);
    popup->Close();
    // The popup needs time to go. Otherwise the next touch could be refused because of it and say
    // nothing about the lock.
    world.RunFor(0.5f);
    flying->touchLock = true;
    TouchIcon();
    EXPECT_EQ(flying->get_Mode(), FlyingBonus::ModeFlying);
    flying->touchLock = false;
    // The same touch with both obstacles gone, which shows that they were what stopped the earlier
    // ones.
    TouchIcon();
    EXPECT_EQ(flying->get_Mode(), FlyingBonus::ModeTouched);
}

TEST_F(FlyingBonusTest, ACarriedOffBonusLeavesInThirteenStepsAndGrantsNothing) {
    Launch(12);
    std::vector<float> heights;
    flying->Leave();  // as the carry's end calls it
    // The collider goes off and the mode turns idle at once, before the icon has moved, so a bonus
    // on its way out cannot be caught.
    EXPECT_FALSE(flying->touchCollider->enabled());
    EXPECT_EQ(flying->get_Mode(), FlyingBonus::ModeIdle);
    // 20 frames for 13 steps, so that any step too many would show up in the list.
    for (int frame = 0; frame < 20; ++frame) {
        world.Step(FlyingBonus::StepSeconds);
        const float y = flying->visual->localPosition().y;
        if (heights.empty() || heights.back() != y) heights.push_back(y);
    }
    EXPECT_EQ(heights.size(), 13u);
    EXPECT_FLOAT_EQ(heights.back(), FlyingBonus::LeaveHeight);  // the curve's end, past t = 1
    EXPECT_EQ(flying->get_TimerState(), BonusEvent::TimerIdle);
    EXPECT_FALSE(flying->get_Leaving());
    world.RunFor(2.0f);
    EXPECT_TRUE(coinEvents.empty());
}

TEST_F(FlyingBonusTest, AfterFiveSecondsACharacterCarriesItOffAndATouchCallsTheCarrierBack) {
    StartWithCarriers();
    world.RunFor(5.1f);
    ASSERT_EQ(flying->get_Mode(), FlyingBonus::ModeHeading);
    // How long the character walks is not fixed, so the loop waits for the mode to change, for at
    // most 2400 frames.
    for (int i = 0; i < 40 * 60 && flying->get_Mode() == FlyingBonus::ModeHeading; ++i) world.Step();
    ASSERT_EQ(flying->get_Mode(), FlyingBonus::ModeCarried);
    EXPECT_TRUE(crowd->get_CarryRunning());
    EXPECT_TRUE(flying->carryMarker->activeSelf());
    TouchIcon();
    EXPECT_EQ(flying->get_Mode(), FlyingBonus::ModeTouched);
    EXPECT_FALSE(crowd->get_CarryRunning());  // back to where it stood
    EXPECT_FALSE(flying->carryMarker->activeSelf());
}

TEST_F(FlyingBonusTest, WithoutACatchTheCarryEndsTheAppearanceWithoutAReward) {
    StartWithCarriers();
    // Long enough for the wait, the walk to the icon and the whole carry.
    world.RunFor(40.0f);
    EXPECT_EQ(flying->get_TimerState(), BonusEvent::TimerIdle);
    EXPECT_EQ(flying->get_Mode(), FlyingBonus::ModeIdle);
    EXPECT_TRUE(coinEvents.empty());
    EXPECT_EQ(crowd->get_AwayIndices().size(), 1u);  // the carrier went with it
}

// ---- Every appearance ends ------------------------------------------------------------------

TEST_F(FlyingBonusTest, ALaunchDuringTheTutorialEndsAtOnceSoTheCountdownComesBack) {
    GameConfig::set_TutorialActive(true);
    Launch(12);
    EXPECT_EQ(flying->get_State(), PresentationItem::StateDone);
    EXPECT_FALSE(parts.badge->get_IsShown());
    EXPECT_EQ(flying->get_TimerState(), BonusEvent::TimerIdle);
    // An appearance left in the shown state would never get a new countdown. Being idle is enough
    // for one to be drawn, even with the tutorial still on.
    Tick();
    EXPECT_EQ(flying->get_TimerState(), BonusEvent::TimerCounting);
}

TEST_F(FlyingBonusTest, AVideoBonusWhoseOfferFindsAPopupOpenEnds) {
    LaunchVideoBonus();
    TouchIcon();
    // Opened after the touch but before the tap routine ends, so the touch itself counts and it is
    // the offer that finds the way blocked.
    PopupManager::instance->ShowPopup(popups->noConnectionOptions);
    world.RunFor(1.0f);
    EXPECT_FALSE(flying->get_VideoOfferOptions());
    EXPECT_EQ(flying->get_TimerState(), BonusEvent::TimerIdle);
}

TEST_F(FlyingBonusTest, AWatchedVideoGrantsTheVideoRewardWhenItsThanksClose) {
    TouchVideoBonusToItsOffer();
    const auto offerOptions = flying->get_VideoOfferOptions();
    EXPECT_EQ(Showing(offerOptions)->kind, FlyingBonus::OfferPopupKind);
    EXPECT_TRUE(offerOptions->icon);
    // Changed while the offer is already up, so the payout is known whichever video row was drawn;
    // the id is read only when the reward is granted.
    flying->set_PendingRewardId(29);  // 600 s of income
    Showing(offerOptions)->Confirm();  // watch: the offer closes without ending the appearance
    // Confirming and dismissing both close the offer, but only dismissing it may end the
    // appearance; here the video is still to come.
    EXPECT_EQ(flying->get_TimerState(), BonusEvent::TimerShown);
    world.RunFor(0.5f);
    const auto result = flying->get_VideoResultOptions();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->message, L10nKeys::VideoThanks);
    EXPECT_EQ(result->icon, offerOptions->icon);
    EXPECT_FLOAT_EQ(result->extraHeight, FlyingBonus::ThanksExtraHeight);
    EXPECT_EQ(Showing(result)->kind, FlyingBonus::ResultPopupKind);
    EXPECT_TRUE(coinEvents.empty());  // granted when the thanks close
    // Cleared just before the thanks close, so a burst seen afterwards can only come from the
    // grant.
    ClearCelebration();
    std::vector<std::string> events = AnalyticsEvents();
    // The start may lie anywhere in the log, while the completion has to be the latest event.
    EXPECT_NE(std::find(events.begin(), events.end(), FlyingBonus::VideoStartedEvent), events.end());
    EXPECT_EQ(events.back(), FlyingBonus::VideoCompletedEvent);
    CloseDialog(result);
    EXPECT_TRUE(Celebrated());
    EXPECT_EQ(flying->get_TimerState(), BonusEvent::TimerIdle);
    EXPECT_DOUBLE_EQ(CoinsGranted(), 600.0);
}

TEST_F(FlyingBonusTest, AVideoGoneWhenThePlayerAsksForItShowsTheFailureAndEnds) {
    TouchVideoBonusToItsOffer();
    // The video was there when the offer came up and is withdrawn before the player confirms.
    SetVideo(false);
    Showing(flying->get_VideoOfferOptions())->Confirm();
    // No time is run first: with no video to play, the failure is there as soon as the offer is
    // confirmed.
    const auto result = flying->get_VideoResultOptions();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->message, L10nKeys::VideoFailed);
    CloseDialog(result);
    EXPECT_EQ(flying->get_TimerState(), BonusEvent::TimerIdle);
    EXPECT_TRUE(coinEvents.empty());
}

TEST_F(FlyingBonusTest, ADismissedVideoOfferEnds) {
    TouchVideoBonusToItsOffer();
    // Closed without a confirm, so the popup's own closing has to end the appearance.
    CloseDialog(flying->get_VideoOfferOptions());
    EXPECT_EQ(flying->get_TimerState(), BonusEvent::TimerIdle);
}

TEST_F(FlyingBonusTest, AfterAVideoTheMusicPlaysAgainWhenItPlayedBeforeAndMusicIsOn) {
    struct Case {
        const char* video;
        int musicOn;
        bool resumed;
    } cases[] = {{"complete", 1, true}, {"skip", 1, true}, {"skip", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.video) + ", music " + (c.musicOn ? "on" : "off"));
        flying->Finish();
        if (!player->IsPlaying()) player->PlaySong(0);  // the main screen may have started it
        world.Step();
        ASSERT_TRUE(player->IsPlaying());
        // Changed only once the player is known to be playing, so every row starts from music that
        // was on before the video.
        GameConfig::set_MusicOn(c.musicOn);
        TouchVideoBonusToItsOffer();
        // Set after the offer is up, because LaunchVideoBonus makes the video one that completes
        // and would overwrite the row's outcome.
        platform::StandInSettings::Set(platform::Ads::RewardedSetting, std::string(c.video));
        Showing(flying->get_VideoOfferOptions())->Confirm();
        world.RunFor(0.5f);
        ASSERT_TRUE(flying->get_VideoResultOptions());
        // Checked with the result popup still open: the music comes back after the video, not
        // after the player closes the message.
        EXPECT_EQ(player->IsPlaying(), c.resumed);
        CloseDialog(flying->get_VideoResultOptions());
        player->Stop();
        world.Step();
    }
}

TEST_F(FlyingBonusTest, AVideoRewardWithoutASpriteOffersItWithoutAnIcon) {
    SetVideo(true);
    engine::Random::InitState(SeedDrawing(0, FlyingBonus::VideoDrawRange));
    flying->StartCountdown(-1);
    // Swapped between the draw and the launch, so the bonus keeps its video flag but carries a
    // plain reward's id.
    flying->set_PendingRewardId(12);
    PresentationQueue::EnqueueItem(flying);
    TouchIcon();
    world.RunFor(1.0f);
    ASSERT_TRUE(flying->get_VideoOfferOptions());
    EXPECT_FALSE(flying->get_VideoOfferOptions()->icon);
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "has no sprite"));
    // A missing sprite costs the offer its icon and logs an error, but the player can still take
    // it.
    EXPECT_TRUE(Showing(flying->get_VideoOfferOptions()));
}

TEST_F(FlyingBonusTest, AReloadSendsAFlyingBonusAway) {
    Launch(12);
    flying->OnReloadRequested();
    EXPECT_TRUE(flying->get_Leaving());
    EXPECT_EQ(AnalyticsEvents().back(), FlyingBonus::ReloadEvent);
    // Leaving takes time, and the appearance ends only when the movement is over.
    world.RunFor(1.0f);
    EXPECT_EQ(flying->get_TimerState(), BonusEvent::TimerIdle);
}

}  // namespace
