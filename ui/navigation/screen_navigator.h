// ScreenNavigator: opens the main screen's pages one at a time over the stage. Screen ids 0
// to 4 are the pages (3 the store); HomeScreen means that no page is open. This build keeps
// the screen asked for last and the way home; the pages and their slides join it later.
//
//   ScreenNavigator::Instance->ReturnHome();
//   if (ScreenNavigator::get_CurrentScreen() == ScreenNavigator::HomeScreen) ...
//
// ReturnHome does nothing while navigation is locked (MenuButton). The current screen is
// process-wide and starts at home.
#pragma once

#include "engine/script/mono_behaviour.h"

class ScreenNavigator : public engine::MonoBehaviour {
    BW_OBJECT(ScreenNavigator, engine::MonoBehaviour)
public:
    static constexpr int HomeScreen = 10;

    static engine::Ref<ScreenNavigator> Instance;

    static int get_CurrentScreen() { return currentScreen_; }

    void Awake() override;

    // Unless navigation is locked: home becomes the current screen.
    void ReturnHome();
    // Makes a page (0 to 4) the current screen.
    void GoToScreen(int screen);

private:
    static inline int currentScreen_ = HomeScreen;
};
