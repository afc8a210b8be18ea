// WheelDragInput: the UI element over the item wheel turns the pointer's events into game
// actions. Every press goes to the rhythm judge; a horizontal drag turns the wheel; a release
// after a drag flings it; a release without a drag is a stage tap that earns coins.
//
//   press (OnPointerDown)                      -> RhythmJudge::OnPress, then the wheel stops
//   every press (OnInitializePotentialDrag)    -> the drag mark is cleared
//   each movement (OnDrag)                     -> turns the wheel once a movement passed 10 px
//   release (OnPointerUp)                      -> fling, or a stage tap in a third of the screen
//
// Before the game has started only the judge sees presses. A movement sets the drag mark once
// its horizontal part exceeds DragMarkPixels; from then on every movement turns the wheel
// (while the wheel allows drags). Releases that come within TapSpacingSeconds of real time of
// the last counted tap (another finger in the same instant) earn nothing.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "engine/ui/event_handlers.h"
#include "gameplay/item_wheel.h"

class WheelDragInput : public engine::MonoBehaviour,
                       public engine::IPointerDownHandler,
                       public engine::IInitializePotentialDragHandler,
                       public engine::IDragHandler,
                       public engine::IPointerUpHandler {
    BW_OBJECT(WheelDragInput, engine::MonoBehaviour)
public:
    static constexpr float DragMarkPixels = 10.0f;
    static constexpr float TapSpacingSeconds = 0.02f;
    // The economy's kind of a tap on the stage.
    static constexpr int StageTapKind = 2;

    WheelDragInput() = default;
    WheelDragInput(const WheelDragInput& other) : MonoBehaviour(other) {}

    void Start() override;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    void OnPress();
    void OnGestureStart();
    // The horizontal movement since the previous event, in pixels.
    void OnDrag(float deltaX);
    // The horizontal screen position where the press began, in pixels.
    void OnRelease(float pressX);

    // The third of a screen `width` pixels wide that x lies in: 0 left, 1 middle, 2 right
    // (divided in floating point; x at or past the right edge counts as 2).
    static int ScreenThird(float x, int width);

    bool get_DragMark() const { return dragMark_; }
    float get_LastDelta() const { return lastDelta_; }

private:
    engine::Ref<ItemWheel> wheel_;
    bool dragMark_ = false;
    float lastDelta_ = 0.0f;
    float lastTapTime_ = -1.0f;
};
