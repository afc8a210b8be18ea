// The panels of the main pages on the main scene: the free gift countdown and its buttons,
// the achievement progress line, the item shop's looks and purchases, and the pages' fill-bar
// routine, tabs and state panels.
#include "services/economy_fixture.h"

#include "engine/runtime/format.h"
#include "engine/ui/text_generator.h"
#include "foundation/player_progress.h"
#include "foundation/localization.h"
#include "screens/main_pages.h"
#include "screens/panels/achievement_progress_panel.h"
#include "screens/pages/free_gift_countdown_panel.h"
#include "screens/panels/wheel_item_shop_panel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Hours, minutes and seconds are split by 3600 and 60: 3661 is 1, 1 and 1. Zero hours print as a
// single 0, while minutes and seconds keep two digits, so 59 gives 0:00:59. Hours are not wrapped
// or cut at two digits: 360000 seconds is 100:00:00.
TEST(FreeGiftCountdownText, EachPartIsZeroALeadingZeroDigitOrItsNumber) {
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{3661, "01:01:01"}, {59, "0:00:59"},     {0, "0:00:00"},       {9, "0:00:09"},
                 {10, "0:00:10"},    {3599, "0:59:59"},   {3600, "01:00:00"},   {36000, "10:00:00"},
                 {359999, "99:59:59"}, {360000, "100:00:00"}};
    for (const Case& c : cases) EXPECT_EQ(FreeGiftCountdownPanel::CountdownText(c.seconds), c.text) << c.seconds;
}

// The share is rounded before the fill is taken from it: 3 of 7 is 42.857, shown as 42.9, and the
// bar gets 0.429 rather than 0.42857. Line and bar therefore agree.
TEST(AchievementPercent, OneDecimalOfTheUnlockedShareAndNoneOfNothing) {
    struct Case {
        int unlocked, total;
        double percent;
        float fill;
    } cases[] = {{3, 7, 42.9, 0.429f},   {0, 7, 0.0, 0.0f},     {7, 7, 100.0, 1.0f}, {1, 3, 33.3, 0.333f},
                 {2, 3, 66.7, 0.667f},   {0, 0, 0.0, 0.0f},     {1, 0, 0.0, 0.0f}};
    for (const Case& c : cases) {
        const double percent = AchievementProgressPanel::Percent(c.unlocked, c.total);
        // With a total of 0 a plain floating-point division would give NaN for 0 of 0 and infinity
        // for 1 of 0; both cases have to come out as 0.
        EXPECT_FALSE(std::isnan(percent));
        EXPECT_DOUBLE_EQ(percent, c.percent) << c.unlocked << " of " << c.total;
        EXPECT_FLOAT_EQ(AchievementProgressPanel::Fill(percent), c.fill) << c.unlocked << " of " << c.total;
    }
}

// Fixture for the page tests: each starts the economy with the gift mode reset, opens a page
// through the navigator, and then changes the clock, coins or levels and reads the page's widgets
// after a Tick or a direct call.
class PagePanels : public bwtest::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // GiftMode is static and outlives a test; the gift button test, for one, leaves it at 2.
        FreeGiftCountdownPanel::GiftMode = FreeGiftCountdownPanel::CoinMode;  // as before any choice
        StartEconomy();
    }
    void Open(int screen) {
        ui.navigator->GoToScreen(screen);
        world.RunFor(0.5f);
    }
};

TEST_F(PagePanels, TheCountdownCoversTheFreeGiftWhileTimeIsLeft) {
    // One hour, one minute and one second, so each of the three parts has a value other than zero
    // to be checked.
    GameClock::set_CountdownSeconds(3661);
    Open(ScreenNavigator::Gifts);
    auto& panel = *ui.giftPanel;
    EXPECT_TRUE(panel.countdownPanel->activeSelf());  // the page's Refresh
    Tick();
    EXPECT_EQ(panel.countdownLabel->text(), "01:01:01");
    EXPECT_EQ(panel.hours, 1);
    EXPECT_EQ(panel.minutes, 1);
    EXPECT_EQ(panel.seconds, 1);

    // Visibility has two routes, and both are tested: here the Tick hides the panel at zero, and
    // below Refresh alone shows it at 5 seconds and hides it at 0 with no Tick between.
    GameClock::set_CountdownSeconds(0);
    Tick();
    EXPECT_FALSE(panel.countdownPanel->activeSelf());
    GameClock::set_CountdownSeconds(5);
    panel.Refresh();
    EXPECT_TRUE(panel.countdownPanel->activeSelf());
    GameClock::set_CountdownSeconds(0);
    panel.Refresh();
    EXPECT_FALSE(panel.countdownPanel->activeSelf());
}

TEST_F(PagePanels, EachGiftButtonSetsItsModeAndQueuesTheGiftBox) {
    // No time may be left, since ChooseFreeGift is refused while the countdown runs and the first
    // case would fail.
    GameClock::set_CountdownSeconds(0);
    Open(ScreenNavigator::Gifts);
    auto& panel = *ui.giftPanel;
    EXPECT_EQ(FreeGiftCountdownPanel::GiftMode, FreeGiftCountdownPanel::CoinMode);
    // Member function pointers let one loop press all three buttons. The expected modes are
    // written as plain numbers, so renumbering the mode constants fails here.
    struct Case {
        void (FreeGiftCountdownPanel::*choose)();
        int mode;
    } cases[] = {{&FreeGiftCountdownPanel::ChooseFreeGift, 0},
                 {&FreeGiftCountdownPanel::ChooseCoinGift, 1},
                 {&FreeGiftCountdownPanel::ChoosePurchaseGift, 2}};
    for (const Case& c : cases) {
        (panel.*c.choose)();
        world.Steps(3);
        EXPECT_EQ(FreeGiftCountdownPanel::GiftMode, c.mode);
        auto dialog = Showing(panel.giftBoxOptions);
        ASSERT_TRUE(dialog) << c.mode;
        EXPECT_EQ(dialog->kind, FreeGiftCountdownPanel::GiftBoxKind);
        // Closed before the next choice, so that the dialog found in the next round is the one
        // that round queued.
        dialog->Close();
        world.Steps(3);
    }
}

TEST_F(PagePanels, NoFreeGiftWhileTheCountdownRuns) {
    GameClock::set_CountdownSeconds(1);
    Open(ScreenNavigator::Gifts);
    auto& panel = *ui.giftPanel;
    // Set to a mode that is neither the free gift's nor the fixture's starting one, so finding it
    // unchanged shows that the refused press did not write the mode. One second left is already
    // enough to refuse.
    FreeGiftCountdownPanel::GiftMode = FreeGiftCountdownPanel::PurchaseMode;
    panel.ChooseFreeGift();
    world.Steps(3);
    EXPECT_EQ(FreeGiftCountdownPanel::GiftMode, FreeGiftCountdownPanel::PurchaseMode);
    EXPECT_FALSE(Showing(panel.giftBoxOptions));
}

TEST_F(PagePanels, TheProgressLineAndFillShowTheUnlockedShare) {
    // Set before the page opens, as the line and bar are read without another refresh from the
    // test.
    AchievementTracker::set_UnlockedCount(3);
    Open(ScreenNavigator::Achievements);
    const int total = achievements->get_AchievementCount();
    ASSERT_GT(total, 0);
    const double percent = AchievementProgressPanel::Percent(3, total);
    const auto& label = ui.achievementPanel->progressLabel->text();
    // rfind with position 0 can match only at the start of the text, so this tests that the label
    // begins with the opening, 3, the separator and the total. Whatever follows is left open.
    EXPECT_EQ(label.rfind(AchievementProgressPanel::Opening + std::string("3") + AchievementProgressPanel::Separator +
                              std::to_string(total), 0),
              0u)
        << label;
    // The expected number goes through the engine's own formatting, so that a value such as 42.9
    // is written with the same digits as in the label.
    EXPECT_NE(label.find(engine::Format("{0}", percent)), std::string::npos) << label;
    EXPECT_FLOAT_EQ(ui.achievementPanel->fillImage->fillAmount(), AchievementProgressPanel::Fill(percent));
}

// Item ids count from 1 and the shop's lists from 0: itemIcons[1] belongs to item 2, and Buy(0)
// raises the level of item 1.
TEST_F(PagePanels, TheShopShowsEachItemsStateAndAPurchaseRestartsTheFills) {
    PlayerProgress::RaiseItemLevel(1);
    tables->ComputeItemPrices();
    // Coins equal to the price exactly, so having just enough must already count as affordable.
    // The prices are computed after the level of item 1 was raised and before this one is read.
    tables->coins = tables->GetItemPrice(2);  // item 2 just affordable, item 3 not
    Open(ScreenNavigator::Items);
    Tick();
    auto& shop = *ui.shop;
    const UiPalette& palette = *UiPalette::instance;
    EXPECT_EQ(shop.itemIcons[1]->sprite(), shop.itemIconSprites[WheelItemShopPanel::AffordableLook]);
    EXPECT_EQ(shop.itemCaptions[1]->color(), palette.get_PaleCyan());
    EXPECT_EQ(shop.itemIcons[2]->sprite(), shop.itemIconSprites[WheelItemShopPanel::NotOwnedLook]);
    EXPECT_FALSE(shop.fillImages[2]->gameObject()->activeSelf());
    // With no coins item 1 cannot be afforded, yet it keeps the owned look: owning an item comes
    // before its price in the choice of look.
    tables->coins = 0.0;
    Tick();
    EXPECT_EQ(shop.itemIcons[0]->sprite(), shop.itemIconSprites[WheelItemShopPanel::OwnedLook]);
    EXPECT_EQ(shop.incomeLabels[0]->color(), palette.get_Teal());
    EXPECT_TRUE(shop.fillImages[0]->gameObject()->activeSelf());

    // Refused: nothing changes and the fills do not restart.
    auto& page = *ui.pages[ScreenNavigator::Items];
    // Stopped first, so that a routine present later can only have been started by a purchase. The
    // refused Buy must leave it empty.
    PanelRoutineRunner::Instance->StopFillBars(page.fillRoutine);
    const std::string price = shop.priceLabels[0]->text();
    shop.Buy(0);
    EXPECT_EQ(shop.priceLabels[0]->text(), price);
    EXPECT_FALSE(page.fillRoutine);
    // Now the coins suffice and only the navigation lock refuses the purchase, so the level stays
    // 1. The same call after the unlock raises it to 2.
    MenuButton::set_IsNavigationLocked(true);
    tables->coins = 1e9;
    shop.Buy(0);
    EXPECT_EQ(PlayerProgress::GetItemLevel(1), 1);
    MenuButton::set_IsNavigationLocked(false);
    shop.Buy(0);
    EXPECT_EQ(PlayerProgress::GetItemLevel(1), 2);
    // A purchase updates the tile within the call: price, level text and fill routine are all
    // checked without a Tick.
    EXPECT_NE(shop.priceLabels[0]->text(), price);
    EXPECT_NE(shop.incomeLabels[0]->text().find(WheelItemShopPanel::LevelPrefix + std::string("2")), std::string::npos);
    EXPECT_TRUE(page.fillRoutine);
}

TEST_F(PagePanels, TheShopTilesNameTheirItemsAndShowSmallIncomesUnrounded) {
    Localization::set_language("English");
    Open(ScreenNavigator::Items);
    auto& shop = *ui.shop;
    // The loop indexes captions and the test later reads income labels by the same tile number, so
    // both lists must have one entry per tile.
    ASSERT_EQ(shop.itemCaptions.size(), shop.incomeLabels.size());
    for (std::size_t i = 0; i < shop.itemCaptions.size(); ++i) {
        const WheelItemRecord& item = tables->GetItem(int(i) + 1);
        EXPECT_EQ(shop.itemCaptions[i]->text(), Localization::Get(*item.get_NameKey())) << i;
    }
    // The first item earns 0.1 a second per level, not "+0".
    EXPECT_EQ(shop.incomeLabels[0]->text().rfind("+0.1 ", 0), 0u) << shop.incomeLabels[0]->text();
    Localization::set_language("German");
    // Neither a Tick nor a refresh is called after the language changes, so the captions must
    // follow it by themselves. The next line also compares with item 2's name, which would show a
    // caption taken one item too far.
    EXPECT_EQ(shop.itemCaptions[0]->text(), Localization::Get(*tables->GetItem(1).get_NameKey()));
    EXPECT_NE(shop.itemCaptions[0]->text(), Localization::Get(*tables->GetItem(2).get_NameKey()));
}

// A tile's income label: the income a level adds, then on its own line the item's level, or
// before its first level that it is not owned; laid out whole within the label, the costliest
// item's too.
TEST_F(PagePanels, EachTileShowsItsIncomeThenItsLevelOrThatItIsNotOwned) {
    Open(ScreenNavigator::Items);
    auto& shop = *ui.shop;
    // The income stays at 0.1 from level 0 to 12 because it is what one more level adds, not the
    // total earned; only the second line follows the level.
    struct Case {
        int levels;  // levels bought of the first item
        const char* text;
    } cases[] = {{0, "+0.1 /s\nnot owned"}, {1, "+0.1 /s\nLv 1"}, {2, "+0.1 /s\nLv 2"}, {12, "+0.1 /s\nLv 12"}};
    for (const Case& c : cases) {
        // Levels are cleared in each round because AddItemLevels adds to what is there; without
        // this the case of 2 would follow the 1 before it and end at 3.
        PlayerProgress::DeleteItemLevels();
        if (c.levels > 0) PlayerProgress::AddItemLevels(1, c.levels);
        // The levels were changed directly and not through Buy, so the label has to be updated by
        // hand.
        shop.UpdateIncome(0);
        EXPECT_EQ(shop.incomeLabels[0]->text(), c.text) << c.levels;
    }
    for (std::size_t i : {std::size_t(0), shop.incomeLabels.size() - 1}) {
        const engine::Ref<engine::Text>& label = shop.incomeLabels[i];
        const engine::Vector2 size = label->rectTransform()->rect().size();
        // The text is laid out again with the label's own settings and size. Two lines mean that
        // nothing wrapped beyond the written line break, and equal character counts mean that none
        // was dropped; half a unit is allowed for rounding in the extents.
        engine::TextGenerator laidOut;
        ASSERT_TRUE(laidOut.Populate(label->text(), label->GetGenerationSettings(size)));
        SCOPED_TRACE(label->text());
        EXPECT_EQ(laidOut.lineCount(), 2);
        EXPECT_EQ(laidOut.characterCountVisible(), laidOut.characterCount());
        EXPECT_LE(laidOut.rectExtents().width, size.x + 0.5f);
        EXPECT_LE(laidOut.rectExtents().height, size.y + 0.5f);
    }
}

// The fill-bar routine over bars of its own, in the progress mode: bar 0 shows the stage's
// progress, the others the rank's.
class FillBars : public PagePanels {
protected:
    // Builds new bars and a new page on every call, so cases do not inherit fills or full marks
    // from one another. The images, mode and usesFillBars are set before StartFillRoutine, which
    // needs them to know what to fill.
    void Run(std::vector<float> fills) {
        images.clear();
        for (float fill : fills) {
            auto go = engine::GameObject::Create<engine::RectTransform, engine::Image>("Bar");
            images.push_back(go->GetComponent<engine::Image>());
            images.back()->set_fillAmount(fill);
        }
        page = engine::GameObject::Create<MainPage>("Page")->GetComponent<MainPage>();
        page->fillImages = images;
        page->fillMode = MainPage::ProgressFills;
        page->usesFillBars = true;
        page->StartFillRoutine();
    }
    std::vector<engine::Ref<engine::Image>> images;
    engine::Ref<MainPage> page;
};

TEST_F(FillBars, WithEveryBarFullTheRoutineEndsAtOnce) {
    tables->coins = 0.0;
    Run({1.0f, 1.0f, 1.0f});
    world.Steps(3);
    // With no bar left to fill the routine has nothing to wait for and ends, instead of going
    // round the full bars for ever.
    EXPECT_FALSE(page->fillRoutine.isRunning());
    for (const auto& image : images) EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
}

TEST_F(FillBars, ABarMovesOnlyAboveTheFloorAndOnceFullNeverAgain) {
    // With a target of 100 the progress is coins / 100. At 0.03 and 0.05 the bar keeps its 0.2,
    // and at 0.06 it moves, even downwards, so the floor of 0.05 is itself excluded. 120 coins
    // would give 1.2 and are capped at 1.
    tables->stageTarget = 100.0;
    struct Case {
        double coins;
        float fill;
    } cases[] = {{3.0, 0.2f}, {5.0, 0.2f}, {6.0, 0.06f}, {50.0, 0.5f}, {120.0, 1.0f}};
    for (const Case& c : cases) {
        tables->coins = c.coins;
        Run({0.2f});
        world.Steps(3);
        EXPECT_FLOAT_EQ(images[0]->fillAmount(), c.fill) << c.coins;
    }
    // The last bar is full: the routine has ended and the bar keeps its fill.
    EXPECT_TRUE((*page->barFull)[0]);
    EXPECT_FALSE(page->fillRoutine.isRunning());
    // Progress drops to 0 on the page of the last case, whose bar is marked full; the bar must not
    // follow it down.
    tables->coins = 0.0;
    world.Steps(3);
    EXPECT_FLOAT_EQ(images[0]->fillAmount(), 1.0f);
}

TEST_F(FillBars, TheRoutineCyclesOverTheBarsPassingFullOnes) {
    tables->stageTarget = 100.0;
    // Bar 0 follows the stage target and bar 2 the rank target; with both at 100 the same 40 coins
    // give 0.4 on each.
    tables->rankTarget = 100.0;
    tables->coins = 40.0;
    Run({0.2f, 1.0f, 0.2f});  // bar 1 full from the start
    // Enough steps for the routine to get past the full bar in the middle and reach bar 2. It goes
    // on running because two bars are still below full.
    world.Steps(4);
    EXPECT_FLOAT_EQ(images[0]->fillAmount(), 0.4f);
    EXPECT_FLOAT_EQ(images[1]->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(images[2]->fillAmount(), 0.4f);
    EXPECT_TRUE(page->fillRoutine.isRunning());
    tables->coins = 70.0;
    world.Steps(4);
    EXPECT_FLOAT_EQ(images[2]->fillAmount(), 0.7f);
    // Stopping also empties the handle, which is why the handle itself is tested here rather than
    // isRunning.
    page->StopFillRoutine();
    EXPECT_FALSE(page->fillRoutine);
}

TEST_F(PagePanels, TabsAndStatePanelsActOnlyInTheirState) {
    auto& page = *ui.pages[ScreenNavigator::Items];
    // Both fields are written directly, because SelectTab accepts the tabs' state as the current
    // or the previous one and neither may match here.
    State().current = AppState::MainScreen;
    State().previous = AppState::MainScreen;
    page.SelectTab(MainInterface::ShopTabsState, 1);  // the tabs' state neither current nor just left
    EXPECT_EQ(page.currentTab, 0);
    Open(ScreenNavigator::Items);
    // SetState moves the old current state into previous. After these two calls the current state
    // is the main screen and the previous one the tabs' state, which is enough for SelectTab to
    // act.
    State().SetState(MainInterface::ShopTabsState);  // pressed, then released
    State().SetState(AppState::MainScreen);
    page.SelectTab(MainInterface::ShopTabsState, 1);
    EXPECT_EQ(page.currentTab, 1);
    EXPECT_TRUE(page.tabPanels[1]->activeSelf());
    EXPECT_FALSE(page.tabPanels[0]->activeSelf());
    // The state still allows a tab change, so only the lock can be what keeps tab 1 selected.
    MenuButton::set_IsNavigationLocked(true);
    page.SelectTab(MainInterface::ShopTabsState, 0);
    EXPECT_EQ(page.currentTab, 1);
    MenuButton::set_IsNavigationLocked(false);

    // A state panel: opened only from the main screen, closed back to it.
    auto go = engine::GameObject::Create("Panels");
    auto group = go->AddComponent<StatePanelGroup>();
    for (int i = 0; i < 2; ++i) {
        group->panels.push_back(engine::GameObject::Create("Panel"));
        group->panels.back()->SetActive(false);
    }
    auto button = go->AddComponent<StatePanelButton>();
    button->group = group;
    // The button enters this state on Open, and the group is addressed with the same number below,
    // so the two must agree.
    button->stateId = 40;
    button->panelIndex = 1;
    State().SetState(MainInterface::ShopTabsState);
    button->Open();  // not from the main screen: nothing
    EXPECT_NE(State().current, 40);
    EXPECT_FALSE(group->panels[1]->activeSelf());
    State().SetState(AppState::MainScreen);
    button->Open();
    EXPECT_EQ(State().current, 40);
    EXPECT_TRUE(group->panels[1]->activeSelf());
    // The group holds panels 0 and 1, so index 2 must be ignored without touching the list or the
    // panel already open.
    group->SetPanelActive(40, 2, true);  // one past the panels: nothing
    // While hold is set HidePanel leaves the panel showing; ForceHidePanel hides it regardless.
    button->hold = true;
    button->HidePanel();
    EXPECT_TRUE(group->panels[1]->activeSelf());
    button->ForceHidePanel();
    EXPECT_FALSE(group->panels[1]->activeSelf());
    // Hiding the panel did not leave its state: Close does that, returning to the main screen with
    // 40 as the previous state.
    button->Close();
    EXPECT_EQ(State().current, AppState::MainScreen);
    EXPECT_EQ(State().previous, 40);
}

}  // namespace
