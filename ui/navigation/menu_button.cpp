/*
 * Opens and closes the menu panel and switches the navigation lock. Opening is immediate, while
 * closing runs as a coroutine that first sends the navigator home; isClosing covers that whole
 * time and turns further menu presses away.
 */
#include "ui/navigation/menu_button.h"

#include "ui/navigation/app_state.h"
#include "ui/navigation/navigation_bar.h"
#include "ui/navigation/screen_navigator.h"

void MenuButton::Awake() {
    menuPanel = GetComponent<PanelSlider>();
    instance = this;
}

void MenuButton::ToggleMenu() {
    if (isClosing || !AppState::instance->IsMainScreen() || isNavigationLocked_) return;
    if (menuOpen) {
        isClosing = true;
        closeRoutine = StartCoroutine(CloseSequence());
        return;
    }
    menuPanel->ShowFromHidden();
    menuOpen = true;
}

void MenuButton::ToggleNavigationLock() {
    if (!AppState::instance->IsMainScreen() || menuPanel->sliding || !menuOpen) return;
    if (isNavigationLocked_) {
        NavigationBar::ShowSprite(lockIcon, lockSprites.at(0));
        isNavigationLocked_ = false;
    } else {
        NavigationBar::ShowSprite(lockIcon, lockSprites.at(1));
        isNavigationLocked_ = true;
    }
}

void MenuButton::SetInteractable(bool value) {
    button->set_interactable(value);
    NavigationBar::instance->SetButtonsEnabled(value);
}

void MenuButton::SetButtonInteractable(bool value) { button->set_interactable(value); }

engine::Coroutine MenuButton::CloseSequence() {
    ScreenNavigator::Instance->ReturnHome();
    // currentPage is tested again each frame, since it is shared with the navigator and may change
    // during the wait.
    if (ScreenNavigator::currentPage)
        while (ScreenNavigator::currentPage && !ScreenNavigator::currentPage->hiddenReached) co_yield nullptr;
    menuPanel->HideFromShown();
    // menuOpen drops when the slide starts, isClosing only when it ends, so a press in between
    // cannot reopen a moving panel.
    menuOpen = false;
    while (menuPanel->sliding) co_yield nullptr;
    isClosing = false;
}
