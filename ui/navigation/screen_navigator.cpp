#include "ui/navigation/screen_navigator.h"

#include "ui/navigation/menu_button.h"

engine::Ref<ScreenNavigator> ScreenNavigator::Instance;

void ScreenNavigator::Awake() { Instance = this; }

void ScreenNavigator::ReturnHome() {
    if (MenuButton::get_IsNavigationLocked()) return;
    currentScreen_ = HomeScreen;
}

void ScreenNavigator::GoToScreen(int screen) {
    currentScreen_ = screen;
}
