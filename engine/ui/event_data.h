// What UI events carry: BaseEventData (used flag, selection), PointerEventData (a pointer's
// position, movement, press and drag state, and what it is over), and the result of a raycast.
#pragma once

#include "engine/core/game_object.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

#include <climits>
#include <vector>

namespace engine {

class BaseRaycaster;
class BaseInputModule;
class EventSystem;
class Camera;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<BaseRaycaster> module;
    float distance = 0.0f;
    float index = 0.0f;  // order among the raycaster's results
    int depth = 0;       // draw order within its canvas (higher: drawn later, on top)
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    bool isValid() const;
    void Clear() { *this = RaycastResult(); }
};

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* eventSystem = nullptr) : eventSystem_(eventSystem) {}
    virtual ~BaseEventData() = default;

    // Set by a handler that dealt with the event.
    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }

    EventSystem* eventSystem() const { return eventSystem_; }
    BaseInputModule* currentInputModule() const;
    Ref<GameObject> selectedObject() const;
    void set_selectedObject(const Ref<GameObject>& value);

private:
    EventSystem* eventSystem_;
    bool used_ = false;
};

class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    enum class FramePressState { Pressed, Released, PressedAndReleased, NotChanged };

    explicit PointerEventData(EventSystem* eventSystem = nullptr) : BaseEventData(eventSystem) {}

    // Finger id for a touch; -1, -2, -3 for the left, right and middle mouse buttons.
    int pointerId() const { return pointerId_; }
    void set_pointerId(int v) { pointerId_ = v; }
    // Screen pixels from the lower left corner.
    Vector2 position() const { return position_; }
    void set_position(Vector2 v) { position_ = v; }
    // Movement since the previous frame.
    Vector2 delta() const { return delta_; }
    void set_delta(Vector2 v) { delta_ = v; }
    Vector2 pressPosition() const { return pressPosition_; }
    void set_pressPosition(Vector2 v) { pressPosition_ = v; }
    Vector3 worldPosition() const { return worldPosition_; }
    void set_worldPosition(Vector3 v) { worldPosition_ = v; }
    Vector3 worldNormal() const { return worldNormal_; }
    void set_worldNormal(Vector3 v) { worldNormal_ = v; }
    Vector2 scrollDelta() const { return scrollDelta_; }
    void set_scrollDelta(Vector2 v) { scrollDelta_ = v; }
    InputButton button() const { return button_; }
    void set_button(InputButton v) { button_ = v; }

    // The object the pointer is over (receiving enter and exit).
    Ref<GameObject> pointerEnter() const { return pointerEnter_; }
    void set_pointerEnter(const Ref<GameObject>& v) { pointerEnter_ = v; }
    // The object that received the press (its handler of down or click).
    Ref<GameObject> pointerPress() const { return pointerPress_; }
    // Setting it keeps the previous one as lastPress.
    void set_pointerPress(const Ref<GameObject>& v);
    Ref<GameObject> lastPress() const { return lastPress_; }
    void set_lastPress(const Ref<GameObject>& v) { lastPress_ = v; }
    // The object under the pointer at the press, handler or not.
    Ref<GameObject> rawPointerPress() const { return rawPointerPress_; }
    void set_rawPointerPress(const Ref<GameObject>& v) { rawPointerPress_ = v; }
    // The object receiving drag events.
    Ref<GameObject> pointerDrag() const { return pointerDrag_; }
    void set_pointerDrag(const Ref<GameObject>& v) { pointerDrag_ = v; }
    const RaycastResult& pointerCurrentRaycast() const { return pointerCurrentRaycast_; }
    void set_pointerCurrentRaycast(const RaycastResult& v) { pointerCurrentRaycast_ = v; }
    const RaycastResult& pointerPressRaycast() const { return pointerPressRaycast_; }
    void set_pointerPressRaycast(const RaycastResult& v) { pointerPressRaycast_ = v; }
    // Every object the pointer entered and has not left.
    std::vector<Ref<GameObject>>& hovered() { return hovered_; }
    const std::vector<Ref<GameObject>>& hovered() const { return hovered_; }

    bool eligibleForClick() const { return eligibleForClick_; }
    void set_eligibleForClick(bool v) { eligibleForClick_ = v; }
    // Unscaled time of the last press, and presses in quick succession on one object.
    float clickTime() const { return clickTime_; }
    void set_clickTime(float v) { clickTime_ = v; }
    int clickCount() const { return clickCount_; }
    void set_clickCount(int v) { clickCount_ = v; }
    bool useDragThreshold() const { return useDragThreshold_; }
    void set_useDragThreshold(bool v) { useDragThreshold_ = v; }
    bool dragging() const { return dragging_; }
    void set_dragging(bool v) { dragging_ = v; }

    bool IsPointerMoving() const { return delta_.sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta_.sqrMagnitude() > 0.0f; }
    // The cameras of the raycasts that found the entered and the pressed object (null for
    // overlay canvases).
    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;

private:
    int pointerId_ = -1;
    Vector2 position_;
    Vector2 delta_;
    Vector2 pressPosition_;
    Vector3 worldPosition_;
    Vector3 worldNormal_;
    Vector2 scrollDelta_;
    InputButton button_ = InputButton::Left;
    Ref<GameObject> pointerEnter_;
    Ref<GameObject> pointerPress_;
    Ref<GameObject> lastPress_;
    Ref<GameObject> rawPointerPress_;
    Ref<GameObject> pointerDrag_;
    RaycastResult pointerCurrentRaycast_;
    RaycastResult pointerPressRaycast_;
    std::vector<Ref<GameObject>> hovered_;
    bool eligibleForClick_ = false;
    float clickTime_ = 0.0f;
    int clickCount_ = 0;
    bool useDragThreshold_ = true;
    bool dragging_ = false;
};

}  // namespace engine
