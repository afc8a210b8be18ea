// The pieces that live on the navigator's pages:
// - MainPage: one page's controller. When the navigator makes its page current it refreshes
//   the page's content by kind (level upgrades, free gift, achievements) and starts the
//   routine that animates its fill bars; when another page is shown it stops them. It also
//   switches the page's tabs and panels.
// - PanelRoutineRunner: runs the pages' routines, keeping the running ones in four lists (fill
//   bars, countdowns, page hiding, waits) and forgetting each one it stops.
// - StatePanelGroup and StatePanelButton: panels that open only from the main screen and hold
//   the interface in a state of their own while open.
// - PageSwipeHandler: the drag that moves the shown page up and down, the interface in the
//   drag state (12) while the finger is down.
// - ButtonClickLogger: click handlers that only name the clicked object to the debug hook.
//
//   page->OnPageShown();                           // by the navigator's transition
//   page->StartFillRoutine();                      // after a purchase on the page
//   PanelRoutineRunner::Instance->StopHideRoutine(handle);
//
// The fill-bar routine touches one bar a frame, cycling over the bars and passing over full
// ones: mode 0 shows item i + 1's affordability on bar i, mode 1 the stage's progress on bar 0
// and the rank's on the others. A value of 0.05 or less leaves the bar as it is, 1 or more
// fills it and marks it full for good; once every bar is full the routine ends by itself.
// Tabs and panels switch only while navigation is unlocked and the interface is in the given
// state (or has just left it for the main screen).
#pragma once

#include "engine/core/game_object.h"
#include "engine/graphics/sprite.h"
#include "engine/math/vector2.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <functional>
#include <memory>
#include <vector>

class AchievementProgressPanel;
class FreeGiftCountdownPanel;
class LevelUpgradePanel;

class MainPage : public engine::MonoBehaviour {
    BW_OBJECT(MainPage, engine::MonoBehaviour)
public:
    static constexpr int ShopKind = 0;
    static constexpr int UpgradeKind = 1;
    static constexpr int GiftKind = 2;
    static constexpr int AchievementKind = 4;
    // Fill-bar modes: the items' affordability, the stage and rank progress.
    static constexpr int ItemFills = 0;
    static constexpr int ProgressFills = 1;

    // 0 wheel-item shop, 1 level upgrades, 2 free gift, 4 achievements; others show no content.
    int kind = 0;
    int currentTab = 0;
    std::vector<engine::Ref<engine::GameObject>> tabObjects;
    std::vector<engine::Ref<engine::GameObject>> tabPanels;
    // The page's content panel of its kind.
    engine::Ref<LevelUpgradePanel> upgradePanel;
    engine::Ref<FreeGiftCountdownPanel> giftPanel;
    engine::Ref<AchievementProgressPanel> achievementPanel;
    bool firstShow = true;
    int fillMode = ItemFills;
    std::vector<engine::Ref<engine::Image>> fillImages;
    // One flag per fill image, shared with the running fill routine.
    std::shared_ptr<std::vector<bool>> barFull = std::make_shared<std::vector<bool>>();
    // The running fill-bar routine, and the countdown routine.
    engine::CoroutineHandle fillRoutine;
    engine::CoroutineHandle countdownRoutine;
    bool usesFillBars = false;
    bool usesCountdown = false;

    MainPage() = default;
    MainPage(const MainPage& other)
        : MonoBehaviour(other), kind(other.kind), currentTab(other.currentTab), tabObjects(other.tabObjects),
          tabPanels(other.tabPanels), upgradePanel(other.upgradePanel), giftPanel(other.giftPanel),
          achievementPanel(other.achievementPanel), fillMode(other.fillMode), fillImages(other.fillImages),
          usesFillBars(other.usesFillBars), usesCountdown(other.usesCountdown) {}

    // Its page became current: the content of its kind refreshed (the upgrade panel's texts
    // only the first time), the fill bars started.
    virtual void OnPageShown();
    // Another page became current: its running routines stop.
    virtual void OnPageHidden();
    void StartFillRoutine();
    void StopFillRoutine();
    void StopCountdownRoutine();
    void RecordFullBars();
    void SelectTab(int state, int tab);
    static void EnterState(int state);
    static void LeaveState(int state);
    void SetPanelActive(int state, int index, bool active);
};

class PanelRoutineRunner : public engine::MonoBehaviour {
    BW_OBJECT(PanelRoutineRunner, engine::MonoBehaviour)
public:
    // The least fill any bar of the pages shows: lower values leave the routine's bar as it
    // is, and the panels' bars empty.
    static constexpr float FillFloor = 0.05f;

    static inline engine::Ref<PanelRoutineRunner> Instance;

    std::vector<engine::CoroutineHandle> fillRoutines, countdownRoutines, hideRoutines, waitRoutines;

    PanelRoutineRunner() = default;
    PanelRoutineRunner(const PanelRoutineRunner& other) : MonoBehaviour(other) {}

    void Awake() override { Instance = this; }

    engine::CoroutineHandle StartFillBars(int mode, int count, std::shared_ptr<std::vector<bool>> full,
                                          std::vector<engine::Ref<engine::Image>> images);
    // Stops a fill-bar routine, forgets it and clears the handle.
    void StopFillBars(engine::CoroutineHandle& routine);
    // Every second: the free gift countdown on the label; at 0 the object hides and it ends.
    engine::CoroutineHandle StartCountdown(engine::Ref<engine::Text> label, engine::Ref<engine::GameObject> hideAtZero);
    void StopCountdown(engine::CoroutineHandle& routine);
    // Once `ready` holds: every page's fill routine stopped and its object hidden.
    engine::CoroutineHandle StartHidePages(std::vector<engine::Ref<MainPage>> pages,
                                           std::vector<engine::Ref<engine::GameObject>> objects,
                                           std::function<bool()> ready);
    // Stops a page-hiding routine and forgets it; one that is not running does nothing.
    void StopHideRoutine(const engine::CoroutineHandle& routine);
    // Ends once `done` holds.
    engine::CoroutineHandle StartWait(std::function<bool()> done);
    void StopWait(const engine::CoroutineHandle& routine);

    engine::Coroutine FillBarsRoutine(int mode, int count, std::shared_ptr<std::vector<bool>> full,
                                      std::vector<engine::Ref<engine::Image>> images);
    engine::Coroutine FreeGiftCountdownRoutine(engine::Ref<engine::Text> label, engine::Ref<engine::GameObject> hideAtZero);
    engine::Coroutine HidePagesRoutine(std::vector<engine::Ref<MainPage>> pages,
                                       std::vector<engine::Ref<engine::GameObject>> objects, std::function<bool()> ready);
    engine::Coroutine WaitRoutine(std::function<bool()> done);

    // The value bar `bar` of a fill routine of `mode` shows (`previous` for an unknown mode).
    static float FillValue(int mode, int bar, float previous);

private:
    engine::CoroutineHandle StartAndKeep(std::vector<engine::CoroutineHandle>& list, engine::Coroutine routine);
    void StopAndForget(std::vector<engine::CoroutineHandle>& list, const engine::CoroutineHandle& routine);
};

class StatePanelGroup : public engine::MonoBehaviour {
    BW_OBJECT(StatePanelGroup, engine::MonoBehaviour)
public:
    std::vector<engine::Ref<engine::GameObject>> panels;

    StatePanelGroup() = default;
    StatePanelGroup(const StatePanelGroup&) = default;

    // From the main screen only: the interface in `state`.
    static void EnterState(int state);
    void SetPanelActive(int state, int index, bool active);
    // Back to the main screen when `state` is still current.
    static void LeaveState(int state);
};

class StatePanelButton : public engine::MonoBehaviour {
    BW_OBJECT(StatePanelButton, engine::MonoBehaviour)
public:
    static void Methods(engine::MethodTable<StatePanelButton>& t) {
        t.Add("Open", &StatePanelButton::Open);
        t.Add("Close", &StatePanelButton::Close);
        t.Add("ShowPanel", &StatePanelButton::ShowPanel);
        t.Add("HidePanel", &StatePanelButton::HidePanel);
        t.Add("ForceHidePanel", &StatePanelButton::ForceHidePanel);
    }

    bool hold = false;
    int stateId = 0;
    int panelIndex = 0;
    engine::Ref<StatePanelGroup> group;

    StatePanelButton() = default;
    StatePanelButton(const StatePanelButton&) = default;

    void Open();
    void Close();
    // Nothing while held.
    void ShowPanel();
    void HidePanel();
    void ForceHidePanel();
};

class PageSwipeHandler : public engine::MonoBehaviour,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
    BW_OBJECT(PageSwipeHandler, engine::MonoBehaviour)
public:
    // The pages by screen id, and the anchored heights a page is kept between.
    std::vector<engine::Ref<engine::RectTransform>> pages;
    float upperLimit = 0.0f;
    float lowerLimit = -1000.0f;
    engine::Ref<engine::Image> handleImage;
    // 0 at rest, 1 while dragging.
    std::vector<std::shared_ptr<engine::Sprite>> handleSprites;
    bool dragging = false;
    engine::Vector2 startPosition;
    engine::Vector2 currentPosition;
    float pageStartY = 0.0f;
    float travel = 0.0f;
    engine::Ref<engine::Canvas> canvas;

    PageSwipeHandler() = default;
    PageSwipeHandler(const PageSwipeHandler& other)
        : MonoBehaviour(other), pages(other.pages), upperLimit(other.upperLimit), lowerLimit(other.lowerLimit),
          handleImage(other.handleImage), handleSprites(other.handleSprites), canvas(other.canvas) {}

    // From the main screen and unlocked: the drag state, the page's height remembered.
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    // The page follows the finger, kept between the limits.
    void OnDrag(engine::PointerEventData& eventData) override;
    // Back to the main screen; the navigator keeps the page's height for its screen.
    void OnEndDrag(engine::PointerEventData& eventData) override;

private:
    engine::Ref<engine::RectTransform> ShownPage() const;
    engine::Vector2 CanvasPoint(const engine::PointerEventData& eventData) const;
};

class ButtonClickLogger : public engine::MonoBehaviour {
    BW_OBJECT(ButtonClickLogger, engine::MonoBehaviour)
public:
    static void Methods(engine::MethodTable<ButtonClickLogger>& t) {
        t.Add("OnClickA", &ButtonClickLogger::OnClickA);
        t.Add("OnClickB", &ButtonClickLogger::OnClickB);
        t.Add("OnClickC", &ButtonClickLogger::OnClickC);
        t.Add("OnClickD", &ButtonClickLogger::OnClickD);
        t.Add("OnClickE", &ButtonClickLogger::OnClickE);
    }

    ButtonClickLogger() = default;
    ButtonClickLogger(const ButtonClickLogger&) = default;

    void OnClickA();
    void OnClickB();
    void OnClickC();
    void OnClickD();
    void OnClickE();
};
