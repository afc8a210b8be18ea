// Input modules turn pointer input into UI events.
//
// StandaloneInputModule reads, once a frame, the touches and (when there is no touch) the mouse
// and sends, per pointer:
//   press      enter/exit as needed, pointer down (up the hierarchy; the click handler stands
//              in when nothing handles down), initialize-potential-drag on the drag handler
//   move       exit and enter as the pointer crosses objects
//   drag       begin drag once the pointer moved past the drag threshold, then drag on every
//              move; the press is cancelled (pointer up, no click) when another object drags
//   release    pointer up on the pressed object, click when released over the object that got
//              the press, drop on what is under the pointer when dragging, end drag; a touch
//              also exits on release
//   scroll     on the scroll handler under the mouse
// A touch that ends and one that is cancelled are treated alike.
#pragma once

#include "engine/math/vector2.h"
#include "engine/ui/event_data.h"
#include "engine/ui/ui_behaviour.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine {

class EventSystem;

// One frame of pointer input as the module reads it.
struct PointerInputFrame {
    enum class Phase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
    struct Touch {
        int fingerId = 0;
        Vector2 position;  // screen pixels, origin lower left
        Phase phase = Phase::Began;
    };
    std::vector<Touch> touches;
    bool mousePresent = false;
    Vector2 mousePosition;
    // Per button (left, right, middle): went down this frame, went up this frame.
    bool mouseDown[3] = {false, false, false};
    bool mouseUp[3] = {false, false, false};
    Vector2 mouseScrollDelta;
};

class BaseInputModule : public UIBehaviour {
    BW_OBJECT(BaseInputModule, UIBehaviour)
    BW_REQUIRE_COMPONENT(EventSystem)
public:
    // Sends this frame's events.
    virtual void Process() = 0;
    virtual bool IsModuleSupported() const { return true; }
    virtual bool ShouldActivateModule() const { return isActiveAndEnabled(); }
    virtual void ActivateModule() {}
    virtual void DeactivateModule() {}
    virtual bool IsPointerOverGameObject(int pointerId) const { (void)pointerId; return false; }

    Ref<EventSystem> eventSystem() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    BaseInputModule() = default;
    BaseInputModule(const BaseInputModule& other) : UIBehaviour(other) {}

    // Sends exit to what the pointer left and enter to what it entered, up to the first
    // common parent.
    void HandlePointerExitAndEnter(PointerEventData& data, const Ref<GameObject>& newEnter);
    static Ref<GameObject> FindCommonRoot(const Ref<GameObject>& a, const Ref<GameObject>& b);
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& results);
};

class StandaloneInputModule : public BaseInputModule {
    BW_OBJECT(StandaloneInputModule, BaseInputModule)
public:
    StandaloneInputModule() = default;
    StandaloneInputModule(const StandaloneInputModule& other);

    // Where every module reads its frames from. The default reads the engine's input.
    using InputSource = std::function<void(PointerInputFrame&)>;
    static void set_inputSource(InputSource source);
    static void ResetInputSource();

    // Presses on one object within this many seconds count as one multi-click.
    float multiClickTime() const { return multiClickTime_; }
    void set_multiClickTime(float value) { multiClickTime_ = value; }
    // Ignored: the mouse is read whenever there is no touch.
    bool forceModuleActive() const { return forceModuleActive_; }
    void set_forceModuleActive(bool value) { forceModuleActive_ = value; }

    void Process() override;
    // Sends the events for one frame of input (Process reads a frame and calls this).
    void ProcessFrame(const PointerInputFrame& frame);
    bool IsPointerOverGameObject(int pointerId) const override;
    // The pointer data of a pointer seen in a previous frame, or null.
    const PointerEventData* GetPointerData(int pointerId) const;
    void DeactivateModule() override;

    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;

private:
    PointerEventData& Data(int id, bool& created);
    void Raycast(PointerEventData& data);
    void ProcessPress(PointerEventData& data, bool pressed, bool released, bool isTouch);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void DeselectIfSelectionChanged(const Ref<GameObject>& currentOverGo, BaseEventData& data);
    void ProcessTouches(const PointerInputFrame& frame);
    void ProcessMouse(const PointerInputFrame& frame);
    void SendUpdateEventToSelectedObject();

    float multiClickTime_ = 0.3f;
    bool forceModuleActive_ = false;
    detail::Uncopied<std::map<int, std::unique_ptr<PointerEventData>>> pointers_;
    detail::Uncopied<std::vector<RaycastResult>> raycastScratch_;
};

}  // namespace engine
