// The interface of the main scene driven through the event system: the bar's tabs as pointer
// sequences, the menu's lock, the navigator's pages and the store page, and a golden picture
// of the main screen with the store open.
#include "engine/render/scene_renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text_generator.h"
#include "foundation/game_config.h"
#include "foundation/localization_keys.h"
#include "engine/render_golden.h"
#include "screens/hud/hud_top_bar.h"
#include "screens/interface_fixture.h"
#include "support/log_capture.h"
#include "ui/art/interface_sprites.h"

#include <gtest/gtest.h>

namespace {

using bwtest::InterfaceTest;

// The tests here start the scene themselves, then drive it with taps or with direct calls on the
// navigator, the menu and the store. Slides need time: world.RunFor or world.Step has to pass
// before a page's shownReached or hiddenReached can be read, while the current screen and the
// state pair can be read straight after the call.
class InterfaceScene : public InterfaceTest {
protected:
    static engine::Ref<NavigationBarButton> Tab(int i) { return TabButton(i); }
};

// Each row: the state before, a tap on a tab, and what follows.
struct TabCase {
    const char* what;
    int current, previous;
    bool locked;
    int tab;
    int expectCurrent, expectPrevious;
    std::size_t clicks;
    // The value ScreenNavigator::currentScreen must have after the tap; rows in which no page
    // opens expect 10.
    int expectScreen;
};

TEST_F(InterfaceScene, TabPressesAsPointerSequences) {
    // In the first row the tap leaves current at 10 but previous at 2: the press takes the tab's
    // state and the release gives 10 back. The two refused rows expect the pair exactly as it was
    // set, no sound and screen 10.
    const TabCase cases[] = {
        {"tab 2 from the main screen opens page 2", 10, 10, false, 2, 10, 2, 1, 2},
        {"a tab while another tab's state is current does nothing", 2, 10, false, 1, 2, 10, 0, 10},
        {"while locked nothing moves", 10, 10, true, 2, 10, 10, 0, 10},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartInterface();
        // The state is written after the start, so each row begins from its own pair and not from
        // what the start left behind.
        State().current = c.current;
        State().previous = c.previous;
        MenuButton::set_IsNavigationLocked(c.locked);
        // Counted after the setup, so the difference below holds only what the tap itself started.
        std::size_t before = SoundsPlaying();
        Tap(Tab(c.tab));
        EXPECT_EQ(State().current, c.expectCurrent);
        EXPECT_EQ(State().previous, c.expectPrevious);
        EXPECT_EQ(SoundsPlaying() - before, c.clicks);
        EXPECT_EQ(ScreenNavigator::currentScreen, c.expectScreen);
        // The lock is set through a static setter and not on the scene object, so the row lifts it
        // before the next row starts the interface again.
        MenuButton::set_IsNavigationLocked(false);
        ResetInterfaceState();
    }
}

TEST_F(InterfaceScene, ATabSlidesItsPageInAndTheSameTabSlidesItOut) {
    StartInterface();
    Tap(Tab(2));
    auto page = ui.pages[2]->GetComponent<PanelSlider>();
    // The pressed sprite is there at once; no time has passed since the tap.
    EXPECT_EQ(Tab(2)->tabImage->sprite(), Tab(2)->pressedSprite);
    world.RunFor(0.5f);
    EXPECT_TRUE(page->shownReached);
    EXPECT_EQ(ScreenNavigator::shownScreen, 2);
    // The expected height comes from the navigator's own function, so this checks that the slide
    // ends there, not that the height itself is right.
    EXPECT_FLOAT_EQ(page->target->anchoredPosition().y, ScreenNavigator::PageOffset(640, 1136));

    world.RunFor(1.0f);
    std::size_t before = SoundsPlaying();
    Tap(Tab(2));
    EXPECT_EQ(SoundsPlaying() - before, 1u);
    EXPECT_EQ(ScreenNavigator::currentScreen, ScreenNavigator::HomeScreen);
    EXPECT_EQ(State().current, 10);
    // The second tap also takes state 2 and gives it back, which is why previous reads 2 although
    // the page is closing.
    EXPECT_EQ(State().previous, 2);
    world.RunFor(0.5f);
    EXPECT_TRUE(page->hiddenReached);
    EXPECT_EQ(Tab(2)->tabImage->sprite(), Tab(2)->normalSprite);
}

TEST_F(InterfaceScene, OneTransitionShowsItsPageAndHidesTheFourOthers) {
    StartInterface();
    // Each page has a fill routine running on the routine runner; hiding stops those of the
    // pages with fill bars (the item shop and the upgrades), the others run on.
    auto runner = PanelRoutineRunner::Instance;
    // A routine that only waits. At 100 seconds it outlasts the two frames of this test, so a
    // routine found ended was stopped and did not run out.
    auto idle = [](float seconds) -> engine::Coroutine { co_yield engine::WaitForSeconds(seconds); };
    for (int i = 0; i < 5; ++i) {
        auto handle = runner->StartCoroutine(idle(100.0f));
        // The same handle goes into the runner's list and onto the page, because hiding a page has
        // to clear both; the checks below read each of them.
        runner->fillRoutines.push_back(handle);
        ui.pages[std::size_t(i)]->fillRoutine = handle;
    }
    ui.navigator->GoToScreen(4);
    world.Step();
    world.Step();
    EXPECT_FALSE(ui.pages[4]->firstShow);
    EXPECT_TRUE(ui.pages[4]->gameObject()->activeSelf());
    EXPECT_TRUE(ui.pages[4]->fillRoutine.isRunning());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(ui.pages[std::size_t(i)]->firstShow) << i;
        EXPECT_FALSE(ui.pages[std::size_t(i)]->gameObject()->activeSelf()) << i;
        // Pages 0 and 1 have lost their handle, while 2 and 3 still hold theirs.
        EXPECT_EQ(bool(ui.pages[std::size_t(i)]->fillRoutine), i >= 2) << i;
    }
    // Five routines less the two stopped ones: those of pages 2, 3 and 4 remain.
    EXPECT_EQ(runner->fillRoutines.size(), 3u);
}

TEST_F(InterfaceScene, GoingToTheCurrentScreenDoesNothingTogglingItGoesHome) {
    StartInterface();
    ui.navigator->GoToScreen(1);
    world.RunFor(0.5f);
    // Held in a local so that the page's end state can still be read after the toggle, whatever
    // currentPage refers to by then.
    auto shown = ScreenNavigator::currentPage;
    ui.navigator->GoToScreen(1);
    world.RunFor(0.5f);
    EXPECT_EQ(ScreenNavigator::currentPage, shown);
    EXPECT_TRUE(shown->shownReached);
    ui.navigator->ToggleScreen(1);
    EXPECT_EQ(ScreenNavigator::currentScreen, ScreenNavigator::HomeScreen);
    world.RunFor(0.5f);
    EXPECT_TRUE(shown->hiddenReached);
}

TEST_F(InterfaceScene, ReturnHomeFromState14ActsOnlyFromThatStateWithAPageShown) {
    struct Row {
        int current, previous;
        bool locked, goesHome;
    };
    // State 14 counts as either half of the pair: 14/10 and 10/14 both go home. The pair 10/2 does
    // not contain it, and the lock stops even 14/10.
    const Row rows[] = {{14, 10, false, true}, {10, 14, false, true}, {10, 2, false, false}, {14, 10, true, false}};
    StartInterface();
    for (const Row& r : rows) {
        ui.navigator->GoToScreen(1);
        world.RunFor(0.5f);
        State().current = r.current;
        State().previous = r.previous;
        MenuButton::set_IsNavigationLocked(r.locked);
        ui.navigator->ReturnHomeFromState14();
        EXPECT_EQ(ScreenNavigator::currentScreen == ScreenNavigator::HomeScreen, r.goesHome)
            << r.current << "/" << r.previous << (r.locked ? " locked" : "");
        // Rows that stayed on page 1 are sent home here, or the next GoToScreen(1) would find its
        // screen already current and do nothing. The lock has to be lifted first, since ReturnHome
        // is ignored while it is set.
        MenuButton::set_IsNavigationLocked(false);
        State().current = State().previous = 10;
        ui.navigator->ReturnHome();
        world.RunFor(0.5f);
    }
}

TEST_F(InterfaceScene, AScreenOutsideTheFivePagesIsAnErrorThatChangesNothing) {
    StartInterface();
    ui.navigator->GoToScreen(2);
    world.ClearLog();
    // -1 and 5 lie just outside the valid range 0 to 4; 10 is what currentScreen reads with no
    // page open, yet it cannot be asked for as a page.
    for (int bad : {-1, 5, 10}) {
        ui.navigator->GoToScreen(bad);
        ui.navigator->ToggleScreen(bad);
        EXPECT_EQ(ScreenNavigator::currentScreen, 2) << bad;
    }
    // Three numbers through two calls each, with one error per call.
    EXPECT_EQ(world.CountLogs(engine::LogType::Error), 6);
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "no screen 5"));
}

TEST_F(InterfaceScene, TheOffsetsHoldTheFivePagesWhateverTheStoredCountReads) {
    for (float stored : {0.0f, 2.0f, 9.0f}) {
        GameConfig::set_LayoutIndex(1);  // the navigator takes the stored count as it is
        // Written before the start, because it is during the start that the navigator reads the
        // count and warns about it.
        GameConfig::SetNamedFloat(ScreenNavigator::ScreenCountName, stored);
        StartInterface();
        ASSERT_EQ(ui.navigator->screenOffsets.size(), 5u) << stored;
        // With the size fixed at five, finding each key from 0 to 4 also rules out stray keys.
        for (int j = 0; j < 5; ++j) EXPECT_EQ(ui.navigator->screenOffsets.count(j), 1u) << stored;
        EXPECT_TRUE(world.Logged(engine::LogType::Warning, "stored screen count")) << stored;
        // Emptied so that the warning found in the next pass must come from that pass's own start.
        world.ClearLog();
    }
}

TEST_F(InterfaceScene, TheDraggedPageKeepsItsHeightUnderTheScreensName) {
    StartInterface();
    ui.navigator->GoToScreen(3);
    world.RunFor(0.5f);
    auto pager = ui.pages[0]->transform()->parent()->GetComponent<PageSwipeHandler>();
    // The handlers are called directly, so the event needs no event system behind it.
    engine::PointerEventData drag(nullptr);
    pager->OnBeginDrag(drag);
    EXPECT_EQ(State().current, AppState::PagerDrag);
    // No drag movement is sent; setting the position by hand takes its place, and OnEndDrag picks
    // up the height it finds.
    ui.pages[3]->GetComponent<engine::RectTransform>()->set_anchoredPosition({0.0f, -420.0f});
    pager->OnEndDrag(drag);
    EXPECT_EQ(State().current, 10);
    EXPECT_EQ(State().previous, AppState::PagerDrag);
    // The height is kept twice: in the running navigator's offsets under the page's index, and in
    // the configuration under the screen's name.
    EXPECT_FLOAT_EQ(ui.navigator->screenOffsets[3], -420.0f);
    EXPECT_FLOAT_EQ(GameConfig::GetNamedFloat("Store"), -420.0f);
}

TEST_F(InterfaceScene, TheLockFreezesNavigationAndOnlyTheLockButtonUndoesIt) {
    StartInterface();
    ui.menu->ToggleMenu();
    world.RunFor(0.5f);
    ASSERT_TRUE(ui.menu->menuOpen);
    Tap(ui.lockButton);
    EXPECT_TRUE(MenuButton::get_IsNavigationLocked());
    EXPECT_EQ(ui.menu->lockIcon->sprite(), ui.menu->lockSprites[1]);

    // Three ways to move on are tried under the lock: a tab, the menu toggle and the way home.
    Tap(Tab(2));
    ui.menu->ToggleMenu();
    ui.navigator->ReturnHome();
    EXPECT_EQ(ScreenNavigator::currentScreen, ScreenNavigator::HomeScreen);
    EXPECT_EQ(State().current, 10);
    // A tab press that was accepted would have left its index, 2, here.
    EXPECT_EQ(State().previous, 10);
    EXPECT_TRUE(ui.menu->menuOpen);

    Tap(ui.lockButton);  // state 10, the menu open, its panel still
    EXPECT_FALSE(MenuButton::get_IsNavigationLocked());
    EXPECT_EQ(ui.menu->lockIcon->sprite(), ui.menu->lockSprites[0]);
}

TEST_F(InterfaceScene, TheMenuClosesAfterThePageHasSlidOutAndIgnoresTogglesMeanwhile) {
    StartInterface();
    ui.menu->ToggleMenu();
    world.RunFor(0.5f);
    ui.navigator->GoToScreen(0);
    world.RunFor(0.5f);
    // With a page shown, the toggle first sends the navigator home and only marks the menu as
    // closing; the menu's own slide has to wait for the page.
    ui.menu->ToggleMenu();
    EXPECT_TRUE(ui.menu->get_IsClosing());
    ui.menu->ToggleMenu();  // ignored while closing
    EXPECT_EQ(ScreenNavigator::currentScreen, ScreenNavigator::HomeScreen);
    world.Step();
    EXPECT_TRUE(ui.menu->menuOpen);  // the page is still sliding out
    // Long enough for both slides, which run one after the other.
    world.RunFor(1.0f);
    EXPECT_FALSE(ui.menu->menuOpen);
    EXPECT_FALSE(ui.menu->get_IsClosing());
    EXPECT_TRUE(ui.menu->menuPanel->hiddenReached);
}

// What a touch at `at` reaches first, or none.
engine::Ref<engine::GameObject> TopmostAt(engine::Vector2 at) {
    engine::PointerEventData data(engine::EventSystem::current().get());
    data.set_position(at);
    std::vector<engine::RaycastResult> hits;
    engine::EventSystem::current()->RaycastAll(data, hits);
    // The first hit is taken as the topmost. A point that hits nothing gives a null Ref.
    return hits.empty() ? engine::Ref<engine::GameObject>() : hits.front().gameObject;
}

// Walks from `t` up through its parents, so a hit on a child, such as a button's label, counts as
// a hit on the button. A null `t` gives false.
bool IsWithin(engine::Ref<engine::Transform> t, const engine::Ref<engine::Component>& of) {
    for (; t; t = t->parent())
        if (t == of->transform()) return true;
    return false;
}

engine::Rect WorldBox(const engine::Component& c) {
    // Corners 0 and 2 are opposite ones, the lower left and the upper right, so the box is exact
    // only for a rect that is not rotated.
    const auto corners = c.GetComponent<engine::RectTransform>()->GetWorldCorners();
    return engine::Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
}

// The open menu holds its entries and its statistics within its panel; a page shown slides
// over it, and the menu's button, above the page, still closes both.
TEST_F(InterfaceScene, AShownPageCoversTheOpenMenuAndTheMenuButtonStaysFree) {
    StartInterface();
    ui.menu->ToggleMenu();
    world.RunFor(0.5f);
    ASSERT_TRUE(ui.menu->menuPanel->shownReached);
    const engine::Rect panel = WorldBox(*ui.menu);
    for (const engine::Ref<engine::Component>& part :
         {engine::Ref<engine::Component>(ui.settingsButton), engine::Ref<engine::Component>(ui.songsButton),
          engine::Ref<engine::Component>(ui.lockButton), engine::Ref<engine::Component>(ui.stats)}) {
        SCOPED_TRACE(part->gameObject()->name());
        const engine::Rect box = WorldBox(*part);
        EXPECT_TRUE(box.xMin() >= panel.xMin() && box.xMax() <= panel.xMax() && box.yMin() >= panel.yMin() &&
                    box.yMax() <= panel.yMax());
    }
    // The lines only have to overlap the panel, a weaker demand than the full containment asked of
    // the parts above.
    for (const engine::Ref<engine::Text>& line : {ui.stats->coinNumberText, ui.stats->rateText, ui.stats->tapsText})
        EXPECT_TRUE(panel.Overlaps(WorldBox(*line))) << line->gameObject()->name();
    // Before the page opens the button can be reached. This gives the later check its meaning: the
    // same point must then hit the page instead.
    EXPECT_TRUE(IsWithin(TopmostAt(CentreOf(ui.settingsButton))->transform(), ui.settingsButton));

    Tap(Tab(2));
    world.RunFor(0.5f);
    ASSERT_TRUE(ui.pages[2]->GetComponent<PanelSlider>()->shownReached);
    for (const engine::Ref<engine::Component>& entry :
         {engine::Ref<engine::Component>(ui.settingsButton), engine::Ref<engine::Component>(ui.songsButton)}) {
        engine::Ref<engine::GameObject> hit = TopmostAt(CentreOf(entry));
        ASSERT_TRUE(hit) << entry->gameObject()->name();
        EXPECT_TRUE(IsWithin(hit->transform(), ui.pages[2])) << entry->gameObject()->name() << " lies under " << hit->name();
    }
    engine::Ref<engine::GameObject> hit = TopmostAt(CentreOf(ui.menuButton));
    ASSERT_TRUE(hit);
    EXPECT_TRUE(IsWithin(hit->transform(), ui.menuButton));
    Tap(ui.menuButton);
    world.RunFor(1.5f);
    EXPECT_TRUE(ui.pages[2]->GetComponent<PanelSlider>()->hiddenReached);
    EXPECT_FALSE(ui.menu->menuOpen);
}

// Switching pages on the bar: halfway through the two slides the page coming in lies over the
// page sliding out, whichever of the two comes first among the pages; once it stands, the
// navigator follows its height as the pager moves it.
TEST_F(InterfaceScene, ThePageComingInLiesOverThePageSlidingOut) {
    StartInterface();
    // Both directions are covered: 1 to 0 and 4 to 2 go to a lower index, 0 to 4 and 2 to 3 to a
    // higher one. A fixed drawing order by index would fail in one direction.
    const std::pair<int, int> cases[] = {{1, 0}, {0, 4}, {4, 2}, {2, 3}};
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
        Tap(Tab(from));
        world.RunFor(0.5f);
        ASSERT_TRUE(ui.pages[std::size_t(from)]->GetComponent<PanelSlider>()->shownReached);
        ui.navigator->GoToScreen(to);
        world.RunFor(MainInterface::PageSlideSeconds * 0.5f);
        const engine::Rect leaving = WorldBox(*ui.pages[std::size_t(from)]), coming = WorldBox(*ui.pages[std::size_t(to)]);
        // The band both pages cover runs from the higher of the two bottoms to the lower of the
        // two tops. With tops at 900 and 700 and bottoms at 100 and 400 it would be 400 to 700,
        // and the touch below would land at 670.
        const float top = std::min(leaving.yMax(), coming.yMax()), bottom = std::max(leaving.yMin(), coming.yMin());
        // Without a band of some height, the touch point 30 below its top might lie on one page
        // only and prove nothing about their order.
        ASSERT_GT(top - bottom, 100.0f);
        const engine::Vector2 at{coming.center().x, top - 30.0f};
        engine::Ref<engine::GameObject> hit = TopmostAt(at);
        ASSERT_TRUE(hit);
        EXPECT_TRUE(IsWithin(hit->transform(), ui.pages[std::size_t(to)])) << hit->name();
        world.RunFor(0.5f);
        ASSERT_EQ(ScreenNavigator::shownScreen, to);
        auto page = ui.pages[std::size_t(to)]->GetComponent<engine::RectTransform>();
        page->set_anchoredPosition({0.0f, -420.0f});
        world.Step();
        EXPECT_FLOAT_EQ(ScreenNavigator::contentY, -420.0f);
        // Sends the page home. The next pair starts from this same page, so if it stayed open,
        // that pair's first tap would close it instead of opening it.
        Tap(Tab(to));
        world.RunFor(0.5f);
    }
}

// A page is opaque: wherever the page itself is the topmost thing, away from its edge, it
// shows one colour, though the open menu's panel with its buttons and texts lies under it.
TEST_F(InterfaceScene, AShownPageLetsNothingUnderItShowThrough) {
    StartInterface();
    ui.menu->ToggleMenu();
    world.RunFor(0.5f);
    Tap(Tab(2));
    world.RunFor(0.5f);
    ASSERT_TRUE(ui.pages[2]->GetComponent<PanelSlider>()->shownReached);
    // No frame is stepped between here and the drawing, so the canvases are brought up to date by
    // hand.
    engine::Canvas::ForceUpdateCanvases();
    engine::render::FrameBuffer frame;
    engine::render::SceneRenderer renderer;
    renderer.Render(frame);

    const engine::Rect page = WorldBox(*ui.pages[2]), menu = WorldBox(*ui.menu);
    constexpr float inset = 14.0f;  // clear of the page's outline and rounded corners
    // The lows start at the greatest value and the highs at the smallest, so the first pixel sets
    // both.
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    int overMenu = 0;
    for (float y = page.yMin() + inset; y < page.yMax() - inset; y += 2.0f)
        for (float x = page.xMin() + inset; x < page.xMax() - inset; x += 2.0f) {
            engine::Ref<engine::GameObject> hit = TopmostAt({x, y});
            // Points where a child of the page or something above it is hit are skipped, as those
            // may rightly have other colours.
            if (!hit || hit != ui.pages[2]->gameObject()) continue;
            if (menu.Contains(engine::Vector2{x, y})) ++overMenu;
            // World units are used directly as pixel coordinates of the frame.
            const engine::Color32 c = frame.GetPixel(int(x), int(y));
            const int channels[3] = {c.r, c.g, c.b};
            for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], channels[k]), high[k] = std::max(high[k], channels[k]);
        }
    // Guards against an empty pass: enough samples must really lie over the menu. With one sample
    // every 2 units each way, 101 of them stand for about 400 square units.
    ASSERT_GT(overMenu, 100);
    // Each channel may vary by one step: 200 and 201 pass, 199 and 201 do not.
    for (int k = 0; k < 3; ++k) EXPECT_LE(high[k] - low[k], 1) << "channel " << k;
}

TEST_F(InterfaceScene, TheStoreButtonOpensTheStoreOnItsFirstPage) {
    StartInterface();
    // Puts the store on another page first, so that the button has something to reset.
    ui.store->ShowPage(2);
    Tap(StoreButton());
    EXPECT_EQ(ScreenNavigator::currentScreen, 3);
    EXPECT_EQ(ui.bar->storeImage->sprite(), ui.bar->storeHighlightSprite);
    EXPECT_EQ(ui.store->activePage, 0);
    EXPECT_TRUE(ui.store->pageRoots[0]->activeSelf());
    EXPECT_FALSE(ui.store->pageRoots[2]->activeSelf());
}

TEST_F(InterfaceScene, StorePagesSwitchUnlessLockedOrAlreadyShown) {
    StartInterface();
    ui.navigator->GoToScreen(3);
    world.RunFor(0.5f);
    // The tab's button is reached through its highlight, whose parent object carries the
    // component.
    auto tab = ui.store->tabHighlights[1]->transform()->parent()->GetComponent<StoreTabButton>();
    Tap(tab);
    EXPECT_EQ(ui.store->activePage, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ui.store->pageRoots[std::size_t(i)]->activeSelf(), i == 1) << i;
        EXPECT_EQ(ui.store->tabHighlights[std::size_t(i)]->activeSelf(), i == 1) << i;
    }
    EXPECT_EQ(State().current, 10);  // the tab's press claimed the store state, its release gave it back
    EXPECT_EQ(State().previous, 3);

    // The shown page's root is switched off behind the store's back. If ShowPage(1) did its work
    // again the root would come back on, so its staying off shows the early return.
    ui.store->pageRoots[1]->SetActive(false);
    ui.store->ShowPage(1);  // already the page: nothing is set again
    EXPECT_FALSE(ui.store->pageRoots[1]->activeSelf());
    MenuButton::set_IsNavigationLocked(true);
    ui.store->ShowPage(2);
    EXPECT_EQ(ui.store->activePage, 1);
}

TEST_F(InterfaceScene, TheStoresTitleRowIsRefitOneFrameAfterALanguageChange) {
    StartInterface();
    auto entry = ui.pages[3]->GetComponent<ScreenEntry>();
    entry->label->set_sizeDelta({300.0f, 96.0f});
    ui.store->OnLanguageChanged();
    // Straight after the call the frame still has the width for the label's starting size; the new
    // label width counts only from the next frame.
    EXPECT_FLOAT_EQ(entry->frame->sizeDelta().x, MainInterface::TitleLabelWidth + 9.0f);
    world.Step();
    // The label's 300 plus the margin of 9.
    EXPECT_FLOAT_EQ(entry->frame->sizeDelta().x, 309.0f);
    // The fill takes what the label and a fixed part leave of 1000: here 316.0958.
    EXPECT_FLOAT_EQ(entry->fill->sizeDelta().x, 1000.0f - 300.0f - 383.9042f);
}

TEST_F(InterfaceScene, EveryPageTitleFitsOnItsRowInEveryLanguage) {
    StartInterface();
    for (int screen = 0; screen < int(ui.pages.size()); ++screen) {  // each title's label starts
        ui.navigator->GoToScreen(screen);
        world.RunFor(1.0f);
    }
    for (const char* language : Localization::LanguageNames) {
        Localization::set_language(language);
        for (int screen = 0; screen < int(ui.pages.size()); ++screen) {
            auto label = ui.pages[std::size_t(screen)]->GetComponent<ScreenEntry>()->label;
            auto title = label->GetComponent<engine::Text>();
            // Checks that the language change reached the label; otherwise the measurements below
            // would be made on the previous language's text.
            ASSERT_EQ(title->text(), Localization::Get(L10nKeys::PageTitles[screen])) << language;
            engine::TextGenerator laidOut;
            // Laid out with the title's own settings in the label's present rect, so font, size
            // and wrapping are those of the screen.
            ASSERT_TRUE(laidOut.Populate(title->text(), title->GetGenerationSettings(label->rect().size())));
            SCOPED_TRACE(std::string(language) + ": " + title->text());
            EXPECT_EQ(laidOut.lineCount(), 1);
            // Fewer visible characters than characters in all would mean that the text was cut
            // off.
            EXPECT_EQ(laidOut.characterCountVisible(), laidOut.characterCount());
            EXPECT_LE(laidOut.rectExtents().width, label->rect().width + 0.5f);
        }
    }
}

TEST_F(InterfaceScene, GoldenMainScreenWithTheStoreOpen) {
    StartInterface();
    Tap(StoreButton());
    // Lets the page come to rest, so that the picture does not catch it in the middle of its
    // slide.
    world.RunFor(1.0f);
    engine::Canvas::ForceUpdateCanvases();
    engine::render::FrameBuffer frame;
    engine::render::SceneRenderer renderer;
    renderer.Render(frame);
    // Compared with the stored picture of this name, so an intended change to the look of this
    // screen needs that picture renewed too.
    EXPECT_TRUE(bwtest::MatchesGolden(frame, "main_screen_store"));
}

// The interface scene has no popup manager: it starts without an error, and the controls that
// open popups say why nothing opens.
TEST_F(InterfaceScene, WithoutAPopupManagerItStartsCleanAndItsPopupsStayClosedWithAWarning) {
    // Set up before the start, so that messages logged during the start are captured as well.
    bwtest::LogCapture log;
    StartInterface();
    std::string errors;
    for (const auto& e : log.entries)
        if (e.type == engine::LogType::Error || e.type == engine::LogType::Exception) errors += e.message + "\n";
    // The messages are joined into one string, so a failure prints them and not just a count.
    EXPECT_EQ(errors, "");
    ASSERT_TRUE(ui.settingsButton && ui.songsButton);
    // The two buttons sit on the menu's panel, so the menu has to be open before they can be
    // tapped.
    Tap(ui.menuButton);
    world.RunFor(0.5f);
    for (const auto& entry : {ui.settingsButton, ui.songsButton}) {
        const std::size_t before = log.entries.size();
        Tap(entry);
        // Makes sure that the last entry read below was logged by this tap and is not left over
        // from an earlier one.
        ASSERT_GT(log.entries.size(), before);
        EXPECT_EQ(log.entries.back().type, engine::LogType::Warning);
        EXPECT_NE(log.entries.back().message.find("no popup manager"), std::string::npos);
    }
}

}  // namespace
