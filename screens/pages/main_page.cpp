/*
 * Showing a page refreshes the panel of its kind, and the upgrade kind then passes its images and
 * full-bar flags to the shared runner, which starts the coroutine and gives back a handle. The
 * page keeps that handle to stop the coroutine later, while both sides go on using the same flag
 * vector. Panel buttons work through AppState instead: the state is entered before its panel
 * opens, and the panel closes before the state is left. A drag likewise takes a state of its own
 * from its begin to its end.
 */
#include "screens/pages/main_page.h"

#include "engine/time/time.h"
#include "foundation/game_clock.h"
#include "foundation/game_data_tables.h"
#include "foundation/scene_util.h"
#include "screens/panels/achievement_progress_panel.h"
#include "screens/pages/free_gift_countdown_panel.h"
#include "screens/panels/level_upgrade_panel.h"
#include "ui/navigation/app_state.h"
#include "ui/navigation/menu_button.h"
#include "ui/navigation/navigation_bar.h"
#include "ui/navigation/screen_navigator.h"

#include <algorithm>

// ---- MainPage ------------------------------------------------------------------------------

void MainPage::OnPageShown() {
    switch (kind) {
        case AchievementKind:
            if (achievementPanel) achievementPanel->Refresh();
            break;
        case GiftKind:
            if (giftPanel) giftPanel->Refresh();
            break;
        case UpgradeKind:
            // The upgrade panel must get firstShow before it is cleared below; from the second
            // showing on it receives false.
            if (upgradePanel) upgradePanel->RefreshAll(firstShow);
            StartFillRoutine();
            break;
        default: break;
    }
    firstShow = false;
}

void MainPage::OnPageHidden() {
    // Stopping a page that has nothing running does nothing: usesFillBars, usesCountdown or an
    // empty handle ends the call early.
    if (kind == ShopKind || kind == UpgradeKind) StopFillRoutine();
    if (kind == GiftKind) StopCountdownRoutine();
}

// Also serves as a restart: a bar that was full may have dropped, so the flags are taken afresh
// from the images. A page with fill bars needs the runner to be awake by now.
void MainPage::StartFillRoutine() {
    if (!usesFillBars) return;
    PanelRoutineRunner& runner = *PanelRoutineRunner::Instance;
    // The old routine goes first, since it shares barFull and two routines would otherwise drive
    // the same images and flags.
    if (fillRoutine) runner.StopFillBars(fillRoutine);
    RecordFullBars();
    fillRoutine = runner.StartFillBars(fillMode, int(fillImages.size()), barFull, fillImages);
}

void MainPage::StopFillRoutine() {
    // StopFillBars takes the handle by reference and empties it, so a second stop finds nothing to
    // do.
    if (usesFillBars && PanelRoutineRunner::Instance) PanelRoutineRunner::Instance->StopFillBars(fillRoutine);
}

void MainPage::StopCountdownRoutine() {
    if (usesCountdown && PanelRoutineRunner::Instance) PanelRoutineRunner::Instance->StopCountdown(countdownRoutine);
}

void MainPage::RecordFullBars() {
    // The vector is refilled in place and not replaced, because a fill routine holds a pointer to
    // this same object. The test is for exactly 1, the value the routine writes for a full bar;
    // one at 0.99 is still visited.
    barFull->assign(fillImages.size(), false);
    for (std::size_t i = 0; i < fillImages.size(); ++i) (*barFull)[i] = fillImages[i]->fillAmount() == 1.0f;
}

void MainPage::SelectTab(int state, int tab) {
    if (MenuButton::get_IsNavigationLocked()) return;
    if (!AppState::instance->IsState(state) || tab == currentTab) return;
    for (std::size_t i = 0; i < tabObjects.size(); ++i) {
        tabObjects[i]->SetActive(int(i) == tab);
        // There may be fewer panels than tabs; a tab beyond the last panel switches only its own
        // object.
        if (i < tabPanels.size()) tabPanels[i]->SetActive(int(i) == tab);
    }
    currentTab = tab;
}

void MainPage::EnterState(int state) { StatePanelGroup::EnterState(state); }
void MainPage::LeaveState(int state) { StatePanelGroup::LeaveState(state); }

void MainPage::SetPanelActive(int state, int index, bool active) {
    // Compares with the current state itself, whereas StatePanelGroup asks IsState. An index
    // outside the list is ignored.
    if (AppState::instance->get_Current() != state) return;
    if (index >= 0 && index < int(tabPanels.size())) tabPanels[std::size_t(index)]->SetActive(active);
}

// ---- PanelRoutineRunner --------------------------------------------------------------------

engine::CoroutineHandle PanelRoutineRunner::StartAndKeep(std::vector<engine::CoroutineHandle>& list,
                                                         engine::Coroutine routine) {
    engine::CoroutineHandle handle = StartCoroutine(std::move(routine));
    list.push_back(handle);
    return handle;
}

// An empty handle returns at once. The handle is compared by value, so a caller's copy finds the
// entry that StartAndKeep stored, and a handle absent from the list erases nothing.
void PanelRoutineRunner::StopAndForget(std::vector<engine::CoroutineHandle>& list,
                                       const engine::CoroutineHandle& routine) {
    if (!routine) return;
    StopCoroutine(routine);
    auto it = std::find(list.begin(), list.end(), routine);
    if (it != list.end()) list.erase(it);
}

// The arguments are taken by value and moved into the coroutine, which outlives this call;
// references to the caller's variables could dangle after the first yield. The images are thus a
// snapshot, while the flags stay shared with the page.
engine::CoroutineHandle PanelRoutineRunner::StartFillBars(int mode, int count, std::shared_ptr<std::vector<bool>> full,
                                                          std::vector<engine::Ref<engine::Image>> images) {
    return StartAndKeep(fillRoutines, FillBarsRoutine(mode, count, std::move(full), std::move(images)));
}

void PanelRoutineRunner::StopFillBars(engine::CoroutineHandle& routine) {
    StopAndForget(fillRoutines, routine);
    routine = {};
}

engine::CoroutineHandle PanelRoutineRunner::StartCountdown(engine::Ref<engine::Text> label,
                                                           engine::Ref<engine::GameObject> hideAtZero) {
    return StartAndKeep(countdownRoutines, FreeGiftCountdownRoutine(std::move(label), std::move(hideAtZero)));
}

void PanelRoutineRunner::StopCountdown(engine::CoroutineHandle& routine) {
    StopAndForget(countdownRoutines, routine);
    routine = {};
}

engine::CoroutineHandle PanelRoutineRunner::StartHidePages(std::vector<engine::Ref<MainPage>> pages,
                                                           std::vector<engine::Ref<engine::GameObject>> objects,
                                                           std::function<bool()> ready) {
    return StartAndKeep(hideRoutines, HidePagesRoutine(std::move(pages), std::move(objects), std::move(ready)));
}

void PanelRoutineRunner::StopHideRoutine(const engine::CoroutineHandle& routine) { StopAndForget(hideRoutines, routine); }

engine::CoroutineHandle PanelRoutineRunner::StartWait(std::function<bool()> done) {
    return StartAndKeep(waitRoutines, WaitRoutine(std::move(done)));
}

void PanelRoutineRunner::StopWait(const engine::CoroutineHandle& routine) { StopAndForget(waitRoutines, routine); }

// Bars count from 0 and items from 1, so bar 2 shows item 3. For an unknown mode the routine's
// starting value of 1 comes back each time, which fills every bar.
float PanelRoutineRunner::FillValue(int mode, int bar, float previous) {
    const GameDataTables& tables = *GameDataTables::Instance;
    if (mode == MainPage::ItemFills) return tables.GetItemAffordRatio(bar + 1);
    if (mode == MainPage::ProgressFills) return bar == 0 ? tables.get_StageProgress() : tables.get_RankProgress();
    return previous;
}

engine::Coroutine PanelRoutineRunner::FillBarsRoutine(int mode, int count, std::shared_ptr<std::vector<bool>> full,
                                                      std::vector<engine::Ref<engine::Image>> images) {
    // Both lists are indexed up to count - 1 below, so shorter ones end the routine before it
    // touches a bar.
    if (count <= 0 || int(full->size()) < count || int(images.size()) < count) co_return;
    int current = -1;
    float value = 1.0f;
    for (;;) {
        // The next bar that is not full, one pass over all of them at most.
        int remaining = count;
        for (;;) {
            // The search resumes after the last bar visited and wraps. With three bars, only bar 1
            // not full and current at 1, it passes 2 and 0 and stops at 1 again.
            current = current + 1 == count ? 0 : current + 1;
            if (!(*full)[std::size_t(current)]) break;
            // Allows exactly count full bars in a row: with three, remaining is 3, 2, then 1, and
            // the third one ends the routine.
            if (remaining-- <= 1) co_return;
        }
        // The yield stands before the value is read, so the continue below still costs a frame and
        // a run of low values cannot spin within one frame.
        co_yield nullptr;
        value = FillValue(mode, current, value);
        // Capping at exactly 1 makes the equality test below reliable: 1.3 becomes 1 and marks the
        // bar full, 0.4 is shown and the bar comes round again, 0.03 changes nothing.
        if (value >= 1.0f) value = 1.0f;
        else if (value <= FillFloor) continue;
        images[std::size_t(current)]->set_fillAmount(value);
        if (value == 1.0f) (*full)[std::size_t(current)] = true;
    }
}

engine::Coroutine PanelRoutineRunner::FreeGiftCountdownRoutine(engine::Ref<engine::Text> label,
                                                               engine::Ref<engine::GameObject> hideAtZero) {
    for (;;) {
        // The clock is read anew each round and not counted down here, so late wake-ups do not add
        // up to a drift.
        const int seconds = GameClock::get_CountdownSeconds();
        label->set_text(FreeGiftCountdownPanel::CountdownText(seconds));
        if (seconds <= 0) {
            hideAtZero->SetActive(false);
            co_return;
        }
        co_yield engine::WaitForSeconds(1.0f);
    }
}

engine::Coroutine PanelRoutineRunner::HidePagesRoutine(std::vector<engine::Ref<MainPage>> pages,
                                                       std::vector<engine::Ref<engine::GameObject>> objects,
                                                       std::function<bool()> ready) {
    while (!ready()) co_yield nullptr;
    // The fill routines stop before the objects hide. This edits the fill list only, not the list
    // that holds this routine.
    for (auto& page : pages) page->StopFillRoutine();
    for (auto& object : objects) object->SetActive(false);
}

engine::Coroutine PanelRoutineRunner::WaitRoutine(std::function<bool()> done) {
    while (!done()) co_yield nullptr;
}

// ---- StatePanelGroup and StatePanelButton --------------------------------------------------

void StatePanelGroup::EnterState(int state) {
    if (AppState::instance->IsMainScreen()) AppState::instance->SetState(state);
}

void StatePanelGroup::SetPanelActive(int state, int index, bool active) {
    if (!AppState::instance->IsState(state)) return;
    if (index >= 0 && index < int(panels.size())) panels[std::size_t(index)]->SetActive(active);
}

void StatePanelGroup::LeaveState(int state) {
    AppState& app = *AppState::instance;
    // Does nothing if another state has taken over meanwhile, so closing a panel cannot end a
    // state it does not own.
    if (!app.IsMainScreen() && app.get_Current() == state) app.SetState(AppState::MainScreen);
}

void StatePanelButton::Open() {
    // The state comes first because SetPanelActive ignores a state that does not hold; if
    // EnterState was refused, the panel normally stays shut too.
    StatePanelGroup::EnterState(stateId);
    group->SetPanelActive(stateId, panelIndex, true);
}

void StatePanelButton::Close() {
    // Hidden while the state still holds, as SetPanelActive checks it; only then is the main
    // screen restored.
    group->SetPanelActive(stateId, panelIndex, false);
    StatePanelGroup::LeaveState(stateId);
}

void StatePanelButton::ShowPanel() {
    if (!hold) group->SetPanelActive(stateId, panelIndex, true);
}

void StatePanelButton::HidePanel() {
    if (!hold) group->SetPanelActive(stateId, panelIndex, false);
}

void StatePanelButton::ForceHidePanel() { group->SetPanelActive(stateId, panelIndex, false); }

// ---- PageSwipeHandler ----------------------------------------------------------------------

engine::Ref<engine::RectTransform> PageSwipeHandler::ShownPage() const {
    int screen = ScreenNavigator::currentScreen;
    if (screen < 0 || screen >= int(pages.size())) return nullptr;
    return pages[std::size_t(screen)];
}

engine::Vector2 PageSwipeHandler::CanvasPoint(const engine::PointerEventData& eventData) const {
    // Start and current points both pass through here, so their difference is in the same units as
    // the page's position when a canvas is set.
    return canvas ? canvas->ScreenToCanvasPoint(eventData.position()) : eventData.position();
}

void PageSwipeHandler::OnBeginDrag(engine::PointerEventData& eventData) {
    AppState& app = *AppState::instance;
    if (MenuButton::get_IsNavigationLocked() || app.current != AppState::MainScreen) return;
    // Both fields are written directly, without SetState; OnEndDrag swaps them back the same way.
    app.current = AppState::PagerDrag;
    app.previous = AppState::MainScreen;
    dragging = true;
    startPosition = CanvasPoint(eventData);
    if (auto page = ShownPage()) pageStartY = page->anchoredPosition().y;
    if (handleImage && handleSprites.size() > 1) NavigationBar::ShowSprite(handleImage, handleSprites[1]);
}

void PageSwipeHandler::OnDrag(engine::PointerEventData& eventData) {
    if (!dragging) return;
    currentPosition = CanvasPoint(eventData);
    travel = startPosition.y - currentPosition.y;
    auto page = ShownPage();
    if (!page) return;
    // Measured from the drag's start and not from the last event, so clamping loses no travel.
    // With the default limits, a start at 400, a finger at 550 and a page at -300, travel is -150
    // and y is -150; a finger at 900 would give 200, held at 0.
    float y = std::clamp(pageStartY - travel, lowerLimit, upperLimit);
    page->set_anchoredPosition({page->anchoredPosition().x, y});
}

void PageSwipeHandler::OnEndDrag(engine::PointerEventData&) {
    AppState& app = *AppState::instance;
    if (app.current != AppState::PagerDrag) return;
    app.current = AppState::MainScreen;
    app.previous = AppState::PagerDrag;
    dragging = false;
    if (handleImage && !handleSprites.empty()) NavigationBar::ShowSprite(handleImage, handleSprites[0]);
    auto page = ShownPage();
    // With no page for the current screen, the last remembered start height is saved instead.
    ScreenNavigator::Instance->SaveScreenOffset(page ? page->anchoredPosition().y : pageStartY);
}

// ---- ButtonClickLogger ---------------------------------------------------------------------

void ButtonClickLogger::OnClickA() { SceneUtil::Log(std::string("click A: ") + gameObject()->name()); }
void ButtonClickLogger::OnClickB() { SceneUtil::Log(std::string("click B: ") + gameObject()->name()); }
void ButtonClickLogger::OnClickC() { SceneUtil::Log(std::string("click C: ") + gameObject()->name()); }
void ButtonClickLogger::OnClickD() { SceneUtil::Log(std::string("click D: ") + gameObject()->name()); }
void ButtonClickLogger::OnClickE() { SceneUtil::Log(std::string("click E: ") + gameObject()->name()); }
