// ScreenNavigator: opens the main screen's five pages one at a time over the stage (screens 0
// to 4, one per tab; 3 is the store); HomeScreen (10) means that no page is open. It slides
// pages in and out with their PanelSliders, remembers the height at which each page is shown,
// tells each page's controller when it is shown or hidden, and fits each page's title row to
// its label. ScreenEntry describes one page; the locators hold the five entries.
//
//   ScreenNavigator::Instance->ToggleScreen(2);   // page 2 in; asked again, back home
//   ScreenNavigator::Instance->ReturnHome();
//   if (ScreenNavigator::get_CurrentScreen() == ScreenNavigator::HomeScreen) ...
//
// Rules callers rely on:
// - The current screen changes at once when a screen is asked for; the shown screen and the
//   current page only when a page finishes or starts sliding. Asking for the current screen
//   again does nothing (GoToScreen) or goes home (ToggleScreen); asking for a new one stops
//   the running transition and slide first.
// - A transition waits one frame, fits the title row, activates the page and calls
//   MainPage::OnPageShown on it and OnPageHidden on the four others, puts the page at its
//   offset, slides it in and, once it stands, follows its content's height (contentY).
// - ReturnHome and ReturnHomeFromState14 do nothing while navigation is locked (MenuButton).
// - A screen id outside 0 to 4 is logged as an error and changes nothing.
// - A scene without the five locators has no pages: the navigator only keeps the screen.
// - The statics (current and shown screen, current page, contentY) belong to the process and
//   survive a level load; a page destroyed with its scene reads as none.
// - Start builds the offsets from the screen's shape for the keys 0 to 4, whatever count the
//   preference store holds; SaveScreenOffset stores an offset under the screen's name (the
//   navigator itself never reads them back).
#pragma once

#include "engine/core/game_object.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/rect_transform.h"
#include "ui/tweens/panel_slider.h"

#include <map>
#include <vector>

class MainPage;

class ScreenEntry : public engine::MonoBehaviour {
    BW_OBJECT(ScreenEntry, engine::MonoBehaviour)
public:
    engine::Ref<engine::RectTransform> content;  // the page's scrollable content
    engine::Ref<engine::RectTransform> fill;     // the filler of the title row
    engine::Ref<engine::RectTransform> frame;    // the frame behind the title label
    engine::Ref<engine::RectTransform> label;    // the title label
    engine::Ref<engine::GameObject> pageObject;
    engine::Ref<PanelSlider> pageSlider;
    engine::Ref<MainPage> page;

    ScreenEntry() = default;
    ScreenEntry(const ScreenEntry&) = default;
};

class ScreenNavigator : public engine::MonoBehaviour {
    BW_OBJECT(ScreenNavigator, engine::MonoBehaviour)
public:
    // The screen ids; the names of the five pages are also their preference names.
    enum Screen { Items = 0, Upgrades = 1, Gifts = 2, Store = 3, Achievements = 4, Home = 10 };
    static constexpr int HomeScreen = Home;
    static constexpr int ScreenCount = 5;
    // The preference name of the screen count, and the count it is set to.
    static constexpr const char* ScreenCountName = "ScreenCount";
    static constexpr float StoredScreenCount = 5.0f;
    // Page offsets: (16:9 - height / width) x OffsetSlope + OffsetAt16By9.
    static constexpr float WideAspect = 1.7777778f;
    static constexpr float OffsetSlope = -561.21f;
    static constexpr float OffsetAt16By9 = -300.0f;
    // The title row: 1000 units wide; the filler takes what the label and this leave.
    static constexpr float TitleRowWidth = 1000.0f;
    static constexpr float TitleRowFixed = 383.9042f;
    static constexpr float FrameMargin = 9.0f;
    // Seconds between two looks at a sliding page.
    static constexpr float SlidePoll = 0.01f;

    static inline engine::Ref<ScreenNavigator> Instance;
    // The screen whose page last finished sliding in, and its slider.
    static inline int shownScreen = HomeScreen;
    static inline engine::Ref<PanelSlider> currentPage;
    // The screen asked for last.
    static inline int currentScreen = HomeScreen;
    // The anchored height of the shown page's content, followed every frame.
    static inline float contentY = 0.0f;

    static void Methods(engine::MethodTable<ScreenNavigator>& t) {
        t.Add("WatchContentOffset", &ScreenNavigator::WatchContentOffset);
    }

    std::vector<engine::Ref<ScreenEntry>> entries;
    std::vector<engine::Ref<engine::RectTransform>> fills, frames, labels;
    std::vector<engine::Ref<engine::GameObject>> pageObjects;
    std::vector<engine::Ref<PanelSlider>> pageSliders;
    std::vector<engine::Ref<engine::RectTransform>> contents;
    std::vector<engine::Ref<MainPage>> pages;
    engine::CoroutineHandle transition;
    std::map<int, float> screenOffsets;
    // A page-hiding routine of the panel routine runner, stopped when going home.
    engine::CoroutineHandle hideRoutine;

    ScreenNavigator() = default;
    ScreenNavigator(const ScreenNavigator&) : MonoBehaviour() {}

    static int get_CurrentScreen() { return currentScreen; }
    // The preference name of a screen id ("Items" ... "Achievements", "Home").
    static const char* ScreenName(int screen);
    // The offset of the pages on a screen of that size.
    static float PageOffset(int width, int height);
    // How much wider than 16:9 portrait a screen of that size is (16/9 - height / width, in
    // single precision): 0 on 16:9, about 0.44 on 4:3. The pages' panels move by multiples.
    static float AspectGap(int width, int height) { return WideAspect - float(height) / float(width); }

    void Awake() override { Instance = this; }
    void Start() override;

    void GoToScreen(int screen);
    void ToggleScreen(int screen);
    void ReturnHome();
    void ReturnHomeFromState14();
    void SaveScreenOffset(float offset);
    void FitRemainderWidth(int screen);
    void FitFrameToLabel(int screen);
    engine::Coroutine WatchContentOffset();

private:
    static bool CheckScreen(int screen, const char* operation);
    void StartTransition(int screen);
    void GoHome();
    engine::Coroutine Transition(int screen);
};
