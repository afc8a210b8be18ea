// The pieces that live on the navigator's pages, as far as the navigator and the interface
// state need them (the pages' content, their fill bars and tabs join them later):
// - MainPage: one page's controller, told when its page becomes current and when another one
//   does;
// - PanelRoutineRunner: runs the pages' routines and forgets each one it stops;
// - PageSwipeHandler: the drag that moves the shown page up and down, the interface in the
//   drag state (12) while the finger is down.
//
//   page->OnPageShown();                           // by the navigator's transition
//   PanelRoutineRunner::Instance->StopHideRoutine(handle);
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/math/vector2.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <memory>
#include <vector>

class MainPage : public engine::MonoBehaviour {
    BW_OBJECT(MainPage, engine::MonoBehaviour)
public:
    // 0 wheel-item shop, 1 level upgrades, 2 free gift, 4 achievements; others show no content.
    int kind = 0;
    bool firstShow = true;
    // The page's running fill-bar routine, stopped when another page is shown.
    engine::CoroutineHandle fillRoutine;

    MainPage() = default;
    MainPage(const MainPage& other) : MonoBehaviour(other), kind(other.kind) {}

    // Its page became the current page: it is no longer shown for the first time.
    virtual void OnPageShown() { firstShow = false; }
    // Another page became current: its running routines stop.
    virtual void OnPageHidden();
};

class PanelRoutineRunner : public engine::MonoBehaviour {
    BW_OBJECT(PanelRoutineRunner, engine::MonoBehaviour)
public:
    static inline engine::Ref<PanelRoutineRunner> Instance;

    std::vector<engine::CoroutineHandle> fillRoutines, countdownRoutines, hideRoutines, waitRoutines;

    PanelRoutineRunner() = default;
    PanelRoutineRunner(const PanelRoutineRunner& other) : MonoBehaviour(other) {}

    void Awake() override { Instance = this; }

    // Stops a page-hiding routine and forgets it; one that is not running does nothing.
    void StopHideRoutine(const engine::CoroutineHandle& routine);
    // Stops a fill-bar routine, forgets it and clears the handle.
    void StopFillBars(engine::CoroutineHandle& routine);

private:
    void StopAndForget(std::vector<engine::CoroutineHandle>& list, const engine::CoroutineHandle& routine);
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
