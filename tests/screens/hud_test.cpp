// The HUD on the main scene: the top bar's coin counter against the economy's displayed
// coins and the stats block's exact balance, the saved coins at start, the boost banner's
// totals, the top bar's popups, and the restart offer's message and visibility.
#include "services/economy_fixture.h"

#include "foundation/localization_keys.h"
#include "foundation/number_util.h"
#include "screens/hud/hud_top_bar.h"
#include "ui/panels/boost_countdown_banner.h"

#include <gtest/gtest.h>

namespace {

class Hud : public bwtest::EconomyTest {
protected:
    // The suffix is handed to the addition by reference, so it is read only after the call has
    // filled it.
    static std::string Counter(double coins) {
        std::string suffix;
        return NumberUtil::SplitShortPadded(suffix, HudTopBar::CounterDigits, coins) + suffix;
    }
    // Shown reads the top bar's counter, which may lag behind, and Stats the block that gives the
    // exact balance. Both join number and suffix so they compare with Counter.
    std::string Shown() const { return ui.topBar->coinNumberText->text() + ui.topBar->coinSuffixText->text(); }
    std::string Stats() const { return ui.stats->coinNumberText->text() + ui.stats->coinSuffixText->text(); }
};

TEST_F(Hud, TheCounterFollowsTheDisplayedCoinsIncomeLagsASpendDoesNot) {
    PlayerProgress::set_CoinsText("50000");
    StartEconomy();
    world.RunFor(0.5f);
    ASSERT_EQ(tables->coins, 50000.0);
    ASSERT_EQ(Shown(), Counter(50000.0));
    // The balance goes from 50 000 to about 90 000. A first move of a fifth would show only 58
    // 000, so the counter must still differ from the stats.
    tables->itemIncome = 40000.0;
    tables->itemIncomeMultiplier = 1.0;
    Tick();  // 40 000 coins of income: the counter moves a fifth of the way each step
    world.Step();
    EXPECT_EQ(Stats(), Counter(tables->coins));
    EXPECT_NE(Shown(), Counter(tables->coins));
    // Twelve seconds hold 48 display steps of a quarter second. A gap of 40 000 that loses a fifth
    // at each step is then below one coin.
    world.RunFor(12.0f);
    EXPECT_EQ(Shown(), Counter(tables->coins));

    // Income is stopped so that the purchase alone moves the balance from here.
    tables->itemIncome = 0.0;
    tables->ComputeItemPrices();
    const double before = tables->coins;
    ASSERT_TRUE(economy->BuyWheelItem(1));
    ASSERT_LT(tables->coins, before);
    world.RunFor(0.25f);  // one display step: the whole spend shows
    EXPECT_EQ(Shown(), Counter(tables->coins));
    EXPECT_EQ(Stats(), Counter(tables->coins));
}

TEST_F(Hud, SavedCoinsThatAreNoNumberStartTheCounterAtZeroAndTheRestStillShows) {
    PlayerProgress::set_PremiumCurrency(7);
    // The digits before the letter matter: a reader that stopped at the first bad character would
    // give 12, and the counter must show 0.
    PlayerProgress::set_CoinsText("12a34");
    StartEconomy();
    EXPECT_EQ(Shown(), Counter(0.0));
    EXPECT_EQ(ui.topBar->premiumText->text(), "7");
    EXPECT_EQ(ui.topBar->perSecondLabel, Localization::Get(L10nKeys::HudPerSecond));
    // Without this check, two empty strings would satisfy the comparison above.
    EXPECT_FALSE(ui.topBar->perSecondLabel.empty());
}

TEST_F(Hud, TheBoostBannerTakesTheRunningTotalAndTheBoostedRateNeverItsTitle) {
    StartEconomy();
    auto& banner = *BoostCountdownBanner::instance;
    RewardManager::Instance->StartTapBoost(30, 2);
    ASSERT_TRUE(RewardManager::IsTapBoostActive());
    banner.SetVisible(true);
    // A planted total that the coins would hardly match by chance shows which value the label
    // takes.
    banner.elapsed = 123456.0;
    const std::string title = banner.titleLabel->text();
    economy->AddIncomeReward(CurrencyReason::BonusReward, 1.0f);
    world.Step();
    std::string suffix;
    EXPECT_EQ(banner.firstLabel->text(), NumberUtil::SplitShortPadded(suffix, HudTopBar::CounterDigits, 123456.0));
    EXPECT_EQ(banner.secondLabel->text(), suffix);
    // The rate's number is left open; only the per-second label has to appear in the text.
    EXPECT_NE(banner.rateLabel->text().find(ui.topBar->perSecondLabel), std::string::npos);
    EXPECT_EQ(banner.titleLabel->text(), title);
}

TEST_F(Hud, OpenPopupQueuesAForOneAndBForFourOnly) {
    StartEconomy();
    // Kinds 1 and 4 each open one popup with a sound. The kinds around them, 0, 2, 3 and 5, must
    // stay silent and open nothing.
    struct Case {
        int kind;
        std::size_t sounds;
        bool a, b;
    } cases[] = {{0, 0, false, false}, {1, 1, true, false}, {2, 0, false, false},
                 {3, 0, false, false}, {4, 1, false, true},  {5, 0, false, false}};
    for (const Case& c : cases) {
        // A popup left from the previous kind would still count as showing, so all are closed and
        // given three steps to go.
        for (const auto& dialog : engine::Object::FindObjectsOfType<bwtest::RecordingDialog>()) dialog->Close();
        world.Steps(3);
        const std::size_t before = SoundsPlaying();
        ui.topBar->OpenPopup(c.kind);
        world.Steps(3);
        // Passes when at least one new sound matches a 1 in the table, so the exact number of
        // sounds is not tested.
        EXPECT_EQ(SoundsPlaying() - before >= 1, c.sounds == 1) << c.kind;
        auto a = Showing(ui.topBar->popupA), b = Showing(ui.topBar->popupB);
        EXPECT_EQ(bool(a), c.a) << c.kind;
        EXPECT_EQ(bool(b), c.b) << c.kind;
        if (a) {
            EXPECT_EQ(a->kind, HudTopBar::PopupAKind);
        }
        if (b) {
            EXPECT_EQ(b->kind, HudTopBar::PopupBKind);
        }
    }
}

TEST_F(Hud, TheRestartOfferCarriesTheMultiplierNowAndAfter) {
    StartEconomy();  // the texts
    // With n restarts the message must contain (n + 1) * 100 and (n + 2) * 100: one restart gives
    // 200 now and 300 after.
    struct Case {
        int restarts;
        const char* now;
        const char* after;
    } cases[] = {{0, "100", "200"}, {1, "200", "300"}, {2, "300", "400"}};
    for (const Case& c : cases) {
        const std::string message = RestartOfferPanel::FormatMessage(c.restarts);
        EXPECT_NE(message.find(c.now), std::string::npos) << message;
        EXPECT_NE(message.find(c.after), std::string::npos) << message;
    }
}

// The parameter pairs the highest item id with whether the offer should be visible.
class RestartOfferAtStart : public bwtest::EconomyTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(RestartOfferAtStart, ShowsFromTheTenthItem) {
    // Stored before the start, because the visibility is checked right after it with no refresh
    // between.
    PlayerProgress::set_HighestItemId(GetParam().first);
    StartEconomy();
    EXPECT_EQ(RestartOfferPanel::Instance->root->activeSelf(), GetParam().second);
    EXPECT_FLOAT_EQ(RestartOfferPanel::Instance->get_Options()->extraHeight, RestartOfferPanel::PopupSize);
}

// The values sit just below, on and just above the limit of ten.
INSTANTIATE_TEST_SUITE_P(HighestItem, RestartOfferAtStart,
                         ::testing::Values(std::pair{9, false}, std::pair{10, true}, std::pair{11, true}));

}  // namespace
