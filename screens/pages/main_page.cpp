#include "screens/pages/main_page.h"

#include "ui/navigation/app_state.h"
#include "ui/navigation/menu_button.h"
#include "ui/navigation/navigation_bar.h"
#include "ui/navigation/screen_navigator.h"

#include <algorithm>

void MainPage::OnPageHidden() {
    if (fillRoutine && PanelRoutineRunner::Instance) PanelRoutineRunner::Instance->StopFillBars(fillRoutine);
}

void PanelRoutineRunner::StopAndForget(std::vector<engine::CoroutineHandle>& list,
                                       const engine::CoroutineHandle& routine) {
    StopCoroutine(routine);
    auto it = std::find(list.begin(), list.end(), routine);
    if (it != list.end()) list.erase(it);
}

void PanelRoutineRunner::StopHideRoutine(const engine::CoroutineHandle& routine) { StopAndForget(hideRoutines, routine); }

void PanelRoutineRunner::StopFillBars(engine::CoroutineHandle& routine) {
    StopAndForget(fillRoutines, routine);
    routine = {};
}

engine::Ref<engine::RectTransform> PageSwipeHandler::ShownPage() const {
    int screen = ScreenNavigator::currentScreen;
    if (screen < 0 || screen >= int(pages.size())) return nullptr;
    return pages[std::size_t(screen)];
}

engine::Vector2 PageSwipeHandler::CanvasPoint(const engine::PointerEventData& eventData) const {
    return canvas ? canvas->ScreenToCanvasPoint(eventData.position()) : eventData.position();
}

void PageSwipeHandler::OnBeginDrag(engine::PointerEventData& eventData) {
    AppState& app = *AppState::instance;
    if (MenuButton::get_IsNavigationLocked() || app.current != AppState::MainScreen) return;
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
    ScreenNavigator::Instance->SaveScreenOffset(page ? page->anchoredPosition().y : pageStartY);
}
