/*
 * Moves the interface between its pages and the home screen. Start spreads the locators' entries
 * over parallel lists indexed by screen id and computes the page offsets. GoToScreen and
 * ToggleScreen lead to StartTransition, which records the new screen and runs a single Transition
 * coroutine; that one hides the old page, fits the title row, slides the new page in and restarts
 * the content watcher. GoHome cancels the coroutine and hides the page. currentScreen is the
 * screen asked for, while currentPage is the slider last shown, so the two can differ during a
 * transition.
 */
#include "ui/navigation/screen_navigator.h"

#include "engine/core/application.h"
#include "engine/log/log.h"
#include "foundation/game_config.h"
#include "screens/pages/main_page.h"
#include "ui/locators/navigator_slots.h"
#include "ui/navigation/app_state.h"
#include "ui/navigation/menu_button.h"
#include "ui/navigation/navigation_bar.h"

#include <string>

const char* ScreenNavigator::ScreenName(int screen) {
    switch (screen) {
        case Items: return "Items";
        case Upgrades: return "Upgrades";
        case Gifts: return "Gifts";
        case Store: return "Store";
        case Achievements: return "Achievements";
        case Home: return "Home";
        default: return "Unknown";
    }
}

float ScreenNavigator::PageOffset(int width, int height) {
    // The offset is linear in the aspect gap: a gap of 0 gives exactly OffsetAt16By9.
    return AspectGap(width, height) * OffsetSlope + OffsetAt16By9;
}

bool ScreenNavigator::CheckScreen(int screen, const char* operation) {
    if (screen >= 0 && screen < ScreenCount) return true;
    engine::Debug::LogError(std::string("ScreenNavigator.") + operation + ": no screen " + std::to_string(screen) +
                            " (the pages are 0 to 4)");
    return false;
}

void ScreenNavigator::Start() {
    // Screens 0 to 4, in the order of their locators. A scene without them (a stage on its
    // own) has no pages: the navigator then only keeps the screen asked for.
    if (NavigatorSlotB::instance && StageLocator::instance && NavigatorSlotC::instance && NavigatorSlotD::instance &&
        NavigatorSlotA::instance)
        entries = {NavigatorSlotB::instance->entry, StageLocator::instance->entry, NavigatorSlotC::instance->entry,
                   NavigatorSlotD::instance->entry, NavigatorSlotA::instance->entry};
    // Index i in every list belongs to screen i, so index 3 holds the parts of NavigatorSlotD's
    // entry. Without entries the lists stay empty.
    for (const auto& entry : entries) {
        fills.push_back(entry->fill);
        frames.push_back(entry->frame);
        labels.push_back(entry->label);
        pageObjects.push_back(entry->pageObject);
        pageSliders.push_back(entry->pageSlider);
        contents.push_back(entry->content);
        pages.push_back(entry->page);
    }
    // The count is written only while the layout index is not 1, and setting it to 1 keeps later
    // starts from writing it again.
    if (GameConfig::get_LayoutIndex() != 1) {
        GameConfig::SetNamedFloat(ScreenCountName, StoredScreenCount);
        GameConfig::set_LayoutIndex(1);
    }
    // The pages are five whatever the store says; a count it holds otherwise is reported.
    float stored = GameConfig::GetNamedFloat(ScreenCountName);
    if (stored != StoredScreenCount)
        engine::Debug::LogWarning("ScreenNavigator: the stored screen count reads " + std::to_string(stored) +
                                  "; the five pages get their offsets");
    float offset = PageOffset(engine::Screen::width(), engine::Screen::height());
    for (int j = 0; j < ScreenCount; ++j) screenOffsets[j] = offset;
}

void ScreenNavigator::GoToScreen(int screen) {
    // Asking for the current screen is ignored here, whereas ToggleScreen takes it as a request to
    // go home.
    if (!CheckScreen(screen, "GoToScreen") || currentScreen == screen) return;
    StartTransition(screen);
}

void ScreenNavigator::ToggleScreen(int screen) {
    if (!CheckScreen(screen, "ToggleScreen")) return;
    if (currentScreen == screen) {
        ReturnHome();
        return;
    }
    StartTransition(screen);
}

void ScreenNavigator::StartTransition(int screen) {
    engine::Debug::Log(std::string("Screen: ") + ScreenName(screen));
    // Set before the coroutine starts, because Transition reads currentScreen to choose the page
    // to activate and its offset.
    currentScreen = screen;
    // Two transitions running together would both slide a page in and set currentPage, so the
    // earlier one is stopped first.
    StopCoroutine(transition);
    if (currentPage) currentPage->Stop();
    transition = StartCoroutine(Transition(screen));
}

void ScreenNavigator::ReturnHome() {
    if (MenuButton::get_IsNavigationLocked()) return;
    // A null currentPage still reaches GoHome, which cancels a transition that has not shown its
    // page yet.
    if (currentPage && currentPage->hiddenReached) return;
    GoHome();
}

void ScreenNavigator::ReturnHomeFromState14() {
    if (MenuButton::get_IsNavigationLocked()) return;
    if (!AppState::instance || !AppState::instance->IsState(AppState::State14)) return;
    // Unlike ReturnHome, this needs a page that is not yet hidden; with a null currentPage nothing
    // happens.
    if (currentPage && !currentPage->hiddenReached) GoHome();
}

void ScreenNavigator::GoHome() {
    // Stopped first, so that a pending transition cannot show its page after the return home.
    StopCoroutine(transition);
    if (currentScreen != HomeScreen) engine::Debug::Log(std::string("Screen: ") + ScreenName(HomeScreen));
    currentScreen = HomeScreen;
    if (NavigationBar::instance) NavigationBar::instance->ResetButtonSprites();
    if (currentPage) currentPage->Hide();
    if (hideRoutine && PanelRoutineRunner::Instance) PanelRoutineRunner::Instance->StopHideRoutine(hideRoutine);
}

void ScreenNavigator::SaveScreenOffset(float offset) {
    screenOffsets[currentScreen] = offset;
    GameConfig::SetNamedFloat(ScreenName(currentScreen), offset);
}

void ScreenNavigator::FitRemainderWidth(int screen) {
    if (!CheckScreen(screen, "FitRemainderWidth")) return;
    auto fill = fills.at(std::size_t(screen));
    float label = labels.at(std::size_t(screen))->sizeDelta().x;
    // The fill takes what the label and the fixed part leave of the row: a label 50 wider makes it
    // 50 narrower. The height is kept.
    fill->set_sizeDelta({TitleRowWidth - label - TitleRowFixed, fill->sizeDelta().y});
}

void ScreenNavigator::FitFrameToLabel(int screen) {
    if (!CheckScreen(screen, "FitFrameToLabel")) return;
    auto frame = frames.at(std::size_t(screen));
    float label = labels.at(std::size_t(screen))->sizeDelta().x;
    frame->set_sizeDelta({label + FrameMargin, frame->sizeDelta().y});
}

engine::Coroutine ScreenNavigator::WatchContentOffset() {
    for (;;) {
        // shownScreen is checked on each pass, so the watcher idles while it names no page.
        if (shownScreen >= 0 && shownScreen < int(contents.size()))
            contentY = contents[std::size_t(shownScreen)]->anchoredPosition().y;
        co_yield nullptr;
    }
}

engine::Coroutine ScreenNavigator::Transition(int screen) {
    if (std::size_t(screen) >= pageSliders.size()) co_return;  // no pages in this scene
    // Nothing waits for this Hide, so the old page can still be leaving while the new one arrives.
    if (currentPage && !currentPage->hiddenReached) currentPage->Hide();
    // Stopped before contentY is cleared, or the watcher would write the old page's offset back.
    // It is stopped by name, as it is started by name below.
    StopCoroutine("WatchContentOffset");
    contentY = 0.0f;
    co_yield nullptr;
    FitFrameToLabel(screen);
    FitRemainderWidth(screen);
    for (std::size_t i = 0; i < pageObjects.size(); ++i) {
        // Every other page gets OnPageHidden, even one that was not showing, and its object is not
        // deactivated here.
        if (int(i) == currentScreen) {
            pageObjects[i]->SetActive(true);
            pages[i]->OnPageShown();
        } else {
            pages[i]->OnPageHidden();
        }
    }
    auto slider = pageSliders.at(std::size_t(screen));
    // The target height must be in place before Show starts the slide. The last sibling is drawn
    // on top, so the new content covers the old.
    slider->shownPosition.y = screenOffsets[currentScreen];
    contents.at(std::size_t(screen))->SetAsLastSibling();
    slider->Show();
    currentPage = slider;
    while (currentPage && currentPage->sliding) co_yield engine::WaitForSeconds(SlidePoll);
    contentY = contents[std::size_t(screen)]->anchoredPosition().y;
    // Set only once the slide has ended, just before the watcher restarts, so that it follows the
    // new page's content.
    shownScreen = screen;
    StartCoroutine("WatchContentOffset");
}
