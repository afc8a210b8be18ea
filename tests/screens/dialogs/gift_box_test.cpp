// The gift box: opening by mode (the premium price, the store's purchase and its wait, a box
// owed from a purchase no wait received), collecting, and the reward sprites by id.
#include "foundation/player_progress.h"
#include "platform/kits/stand_in_settings.h"
#include "platform/kits/store_kit.h"
#include "screens/dialogs/dialog_fixture.h"
#include "screens/dialogs/gift_box_dialog.h"
#include "screens/dialogs/message_dialog.h"
#include "screens/pages/free_gift_countdown_panel.h"
#include "ui/navigation/screen_navigator.h"
#include "ui/navigation/store_controller.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Each test shows a gift box in a chosen mode, acts on it with Open and Collect, and lets
// world.RunFor carry the animation, the store's answer and the closing. The mode reaches the
// dialog through the static GiftMode, so it is set before the box is shown. Results are read from
// the coins, the premium balance, the animator state and the recorded analytics events. A loop
// that opens several boxes closes each one and runs a second before the next pass.
class GiftBox : public bwtest::DialogTest {
protected:
    // GiftMode and the waiting flag are static and outlive the fixture, so a test that changed
    // them would otherwise pass its values on to the next one.
    void TearDown() override {
        FreeGiftCountdownPanel::GiftMode = 1;
        GiftBoxDialog::set_IsWaiting(false);
        DialogTest::TearDown();
    }
    // The mode asked for is not always the mode shown: with a box owed, asking for FreeMode gives
    // a box in PurchaseMode.
    engine::Ref<GiftBoxDialog> OpenIn(int mode) {
        FreeGiftCountdownPanel::GiftMode = mode;
        return Open<GiftBoxDialog>(PopupManager::Kind4PrefabPath);
    }
    // Both the animator and the state name come from the box's current mode. Once a free box has
    // moved on to PremiumMode, this asks about the premium animator and no longer about the box
    // that was opened.
    static bool Opening(const engine::Ref<GiftBoxDialog>& box) {
        return box->boxAnimators[std::size_t(box->get_Mode())]->GetCurrentAnimatorStateInfo(0).IsName(
            GiftBoxDialog::StateName(box->get_Mode(), GiftBoxDialog::OpeningSuffix));
    }
    static long Count(const std::vector<std::string>& events, const char* name) {
        return std::count(events.begin(), events.end(), std::string(name));
    }
};

TEST_F(GiftBox, ThePremiumBoxTakesTenUnitsOrOffersTheStore) {
    StartBonus();
    // The price is 10, tested on both sides: 9 is refused and stays 9, 10 leaves 0, 11 leaves 1.
    struct Case {
        int premium;
        bool opens;
        int left;
    } cases[] = {{9, false, 9}, {10, true, 0}, {11, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("premium " + std::to_string(c.premium));
        auto box = OpenIn(GiftBoxDialog::PremiumMode);
        ASSERT_TRUE(box);
        // The balance changes while the box is already showing, so the price is checked when Open
        // is called: the second pass shows its box with 9 left over, is given 10 and opens.
        PlayerProgress::set_PremiumCurrency(c.premium);
        box->Open();
        EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), c.left);
        EXPECT_EQ(Opening(box), c.opens);
        const auto popup = Showing(popups->notEnoughCurrencyOptions);
        ASSERT_EQ(static_cast<bool>(popup), !c.opens);
        if (popup) {
            EXPECT_EQ(popup->kind, 1);  // the two-button form
            // Confirming also closes the box, so this branch has no Collect; the other branch
            // needs one to close its box before the next pass.
            popup->Confirm();           // to the store's first page, collecting the visit
            EXPECT_EQ(ScreenNavigator::get_CurrentScreen(), ScreenNavigator::Store);
            EXPECT_EQ(StoreController::instance->activePage, 0);
            world.RunFor(1.0f);
            EXPECT_FALSE(box->gameObject()->activeSelf());
        } else {
            box->Collect();
            world.RunFor(1.0f);
        }
    }
}

TEST_F(GiftBox, AnOpenedBoxShowsItsRewardAndCollectGrantsWhatTheVisitDrew) {
    StartBonus();
    auto box = OpenIn(GiftBoxDialog::FreeMode);
    box->Open();
    // The countdown to the next free gift is set by Open itself, before a frame runs and before
    // anything is collected.
    EXPECT_EQ(GameClock::get_CountdownSeconds(), GiftBoxDialog::FreeGiftCountdown);
    world.RunFor(3.0f);
    ASSERT_EQ(box->get_CollectedRewards().size(), 1u);
    // The drawn id is read from the visit, not assumed, and the popup's icon is then checked
    // against that id.
    const int id = box->get_CollectedRewards()[0];
    const auto popup = engine::Object::FindObjectOfType<PlainMessageDialog>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->icon->sprite(), box->GetRewardSprite(id));
    // After a free box the premium box is offered.
    EXPECT_EQ(box->get_Mode(), GiftBoxDialog::PremiumMode);
    popup->Close();
    world.RunFor(0.5f);
    // Earlier bursts are cleared and both balances noted just before Collect, so the checks below
    // see what changes from here on.
    ClearCelebration();
    tables->coins = 1000.0;
    const int premium = PlayerProgress::get_PremiumCurrency();
    box->Collect();
    EXPECT_TRUE(Celebrated());
    // Which balance grows depends on the drawn id. Ids 18 and 19 are accepted with neither the
    // coins nor the premium balance higher.
    EXPECT_TRUE(tables->coins > 1000.0 || PlayerProgress::get_PremiumCurrency() > premium || id == 18 || id == 19);
}

TEST_F(GiftBox, CollectingWithoutOpeningGrantsNothingAndPlaysNoBurst) {
    StartBonus();
    auto box = OpenIn(GiftBoxDialog::FreeMode);
    ClearCelebration();
    tables->coins = 1000.0;
    // Collect still closes an unopened box; it has no drawn reward to grant.
    box->Collect();
    EXPECT_FALSE(Celebrated());
    EXPECT_DOUBLE_EQ(tables->coins, 1000.0);
    world.RunFor(1.0f);
    EXPECT_FALSE(box->gameObject()->activeSelf());
}

TEST_F(GiftBox, RewardSpritesCoverIds15To26) {
    StartBonus();
    auto box = OpenIn(GiftBoxDialog::FreeMode);
    // The ids are the edges of two runs: 15 to 20 come from rewardSpritesA and 21 to 26 from
    // rewardSpritesB, while 14 and 27 lie just outside and give no sprite.
    struct Case {
        int id;
        const std::shared_ptr<engine::Sprite>* sprite;
    } cases[] = {{14, nullptr},
                 {15, &box->rewardSpritesA.front()},
                 {20, &box->rewardSpritesA.back()},
                 {21, &box->rewardSpritesB.front()},
                 {26, &box->rewardSpritesB.back()},
                 {27, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id));
        const auto sprite = box->GetRewardSprite(c.id);
        if (c.sprite) {
            // Without this check two empty pointers would compare equal, and a missing sprite
            // would pass.
            ASSERT_TRUE(*c.sprite);
            EXPECT_EQ(sprite, *c.sprite);
        } else {
            EXPECT_FALSE(sprite);
        }
    }
}

TEST_F(GiftBox, ABoughtBoxOpensOnceEvenWhenItsPurchaseWasStartedTwice) {
    StartBonus();
    auto box = OpenIn(GiftBoxDialog::PurchaseMode);
    box->Open();
    box->Open();  // a second press while the first wait runs: it replaces the first
    EXPECT_TRUE(LoadingShows());
    // No result is scripted here, so the purchase succeeds by default. The opened event counted
    // once below shows that two presses did not open the box twice.
    world.RunFor(3.0f);
    EXPECT_FALSE(GiftBoxDialog::get_IsWaiting());
    EXPECT_FALSE(LoadingShows());
    EXPECT_EQ(Count(AnalyticsEvents(), GiftBoxDialog::BoughtOpenedEvent), 1);
}

TEST_F(GiftBox, AFailedOrCancelledPurchaseEndsTheWaitAndOpensNothing) {
    StartBonus();
    for (const char* result : {"fail", "cancel"}) {
        SCOPED_TRACE(result);
        platform::StandInSettings::Set(platform::StoreKit::PurchaseSetting, std::string(result));
        auto box = OpenIn(GiftBoxDialog::PurchaseMode);
        box->Open();
        world.RunFor(2.5f);
        EXPECT_FALSE(GiftBoxDialog::get_IsWaiting());
        EXPECT_FALSE(LoadingShows());
        EXPECT_FALSE(Opening(box));
        EXPECT_EQ(Count(AnalyticsEvents(), GiftBoxDialog::BoughtOpenedEvent), 0);
        // Nothing was opened, so this only closes the box and lets the next result start with a
        // new one.
        box->Collect();
        world.RunFor(1.0f);
    }
}

TEST_F(GiftBox, AnOwedBoxOpensAtTheNextVisitWithoutANewPurchase) {
    StartBonus();
    // The debt is recorded before the box is shown, because the dialog's mode is already expected
    // to reflect it right after opening.
    GiftBoxDialog::AddOwedBox();
    auto box = OpenIn(GiftBoxDialog::FreeMode);
    EXPECT_EQ(box->get_Mode(), GiftBoxDialog::PurchaseMode);
    box->Open();
    // No frame runs between Open and these checks: the box opens at once, with no loading popup,
    // and the debt goes from 1 to 0.
    EXPECT_TRUE(Opening(box));
    EXPECT_FALSE(LoadingShows());
    EXPECT_EQ(GiftBoxDialog::get_OwedBoxes(), 0);
    EXPECT_EQ(Count(AnalyticsEvents(), GiftBoxDialog::BoughtOpenedEvent), 1);
}

TEST_F(GiftBox, TheIdleBoxChangesItsLookOnceALoopAndOnlyTheBoughtBoxMayLookLocked) {
    StartBonus();
    for (int mode : {GiftBoxDialog::FreeMode, GiftBoxDialog::PremiumMode, GiftBoxDialog::PurchaseMode}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        auto box = OpenIn(mode);
        ASSERT_TRUE(box);
        const auto image = box->boxImages[std::size_t(mode)];
        auto shown = image->sprite();
        int changes = 0;
        bool locked = false;
        // The loop runs 360 frames, and 5 or 6 changes in that time mean one about every 60 to 72
        // frames. The range leaves room for where the first loop begins.
        for (int frame = 0; frame < 6 * 60; ++frame) {
            world.Step();
            // Each frame is compared with the one before, so a look that merely stays on screen is
            // counted once.
            if (image->sprite() != shown) ++changes;
            shown = image->sprite();
            locked = locked || shown == box->excludedSprite;
        }
        EXPECT_GE(changes, 5);
        EXPECT_LE(changes, 6);
        // The bought box is allowed the locked look but not required to show it, so its mode is
        // not checked.
        if (mode != GiftBoxDialog::PurchaseMode) EXPECT_FALSE(locked);
        box->Collect();
        world.RunFor(1.0f);
    }
}

}  // namespace
