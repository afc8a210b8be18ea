/*
 * Turns pointer events into wheel drags, flings or stage taps. A gesture start clears the drag
 * mark, a large enough move sets it, and the release reads it: marked means a fling with the last
 * delta, unmarked a tap placed by where the press began.
 */
#include "gameplay/input/wheel_drag_input.h"

#include "engine/core/application.h"
#include "engine/time/time.h"
#include "gameplay/game_flow.h"
#include "gameplay/rhythm/rhythm_judge.h"
#include "services/economy_manager.h"

#include <algorithm>
#include <cmath>

void WheelDragInput::Start() { wheel_ = ItemWheel::Instance; }

void WheelDragInput::OnPointerDown(engine::PointerEventData&) { OnPress(); }
void WheelDragInput::OnInitializePotentialDrag(engine::PointerEventData&) { OnGestureStart(); }
void WheelDragInput::OnDrag(engine::PointerEventData& eventData) { OnDrag(eventData.delta().x); }
void WheelDragInput::OnPointerUp(engine::PointerEventData& eventData) { OnRelease(eventData.pressPosition().x); }

void WheelDragInput::OnPress() {
    // Runs before the started check, so the judge hears presses even while the wheel ignores them.
    RhythmJudge::Instance->OnPress();
    if (!GameFlow::get_IsGameStarted()) return;
    lastDelta_ = 0.0f;
    wheel_->StopInertia();
}

void WheelDragInput::OnGestureStart() {
    if (!GameFlow::get_IsGameStarted()) return;
    dragMark_ = false;
}

void WheelDragInput::OnDrag(float deltaX) {
    if (!GameFlow::get_IsGameStarted()) return;
    lastDelta_ = deltaX;
    // Each delta is compared alone, not summed; once marked, small moves drag too.
    if (!dragMark_ && std::fabs(lastDelta_) > DragMarkPixels) dragMark_ = true;
    if (wheel_->get_CanDrag() && dragMark_) wheel_->Drag(lastDelta_);
}

void WheelDragInput::OnRelease(float pressX) {
    if (!GameFlow::get_IsGameStarted()) return;
    if (dragMark_) {
        wheel_->Fling(lastDelta_);
        return;
    }
    const float now = engine::Time::realtimeSinceStartup();
    // A dropped tap leaves lastTapTime_ alone, so fast tapping is thinned out, not blocked.
    if (now - lastTapTime_ <= TapSpacingSeconds) return;
    EconomyManager::Instance->HandleStageTap(StageTapKind, ScreenThird(pressX, engine::Screen::width()));
    lastTapTime_ = now;
}

int WheelDragInput::ScreenThird(float x, int width) {
    const float third = static_cast<float>(width) / 3.0f;
    if (!(third > 0.0f)) return 0;
    // Width 900 gives thirds of 300: x 650 is 2, and x 900 gives 3, clamped to 2.
    return std::clamp(static_cast<int>(x / third), 0, 2);
}
