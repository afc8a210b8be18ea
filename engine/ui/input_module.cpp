/*
 * Turns a frame of touch or mouse input into pointer events on the objects under each pointer.
 * Process reads a frame from the shared input source, ProcessFrame first updates the selected
 * object, then handles the touches or, without touches, the mouse. Each pointer id has a
 * PointerEventData kept between frames in pointers_, which remembers what is hovered, pressed and
 * dragged. For a pointer the order is position, raycast, press and release, hover, then drag, and
 * later steps rely on what earlier ones stored there.
 */
#include "engine/ui/input_module.h"

#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/execute_events.h"

#include <algorithm>

namespace engine {

namespace {

// The engine's input: the touches while there are any, the mouse otherwise. Touches also
// drive the mouse (as on a phone); the mouse left where a finger lifted is not read again
// until it moves or a button changes, so a lifted finger does not come back as a hover.
void ReadEngineInput(PointerInputFrame& f) {
    static bool mouseFollowsTouch = false;
    static Vector2 lastTouch;
    for (const Touch& t : Input::touches()) {
        PointerInputFrame::Touch s;
        s.fingerId = t.fingerId;
        s.position = t.position;
        // The phase is converted by number, so both enums must keep their values in the same
        // order.
        s.phase = PointerInputFrame::Phase(int(t.phase));
        f.touches.push_back(s);
    }
    Vector3 mouse = Input::mousePosition();
    f.mousePosition = {mouse.x, mouse.y};
    f.mouseScrollDelta = Input::mouseScrollDelta();
    bool changed = false;
    for (int b = 0; b < 3; ++b) {
        f.mouseDown[b] = Input::GetMouseButtonDown(b);
        f.mouseUp[b] = Input::GetMouseButtonUp(b);
        // A held button counts as a change too, so the mouse is taken up again even if it has not
        // moved.
        changed = changed || f.mouseDown[b] || f.mouseUp[b] || Input::GetMouseButton(b);
    }
    if (!f.touches.empty()) {
        // Remembers the first touch's position, to be compared with the mouse once all fingers are
        // up.
        mouseFollowsTouch = true;
        lastTouch = f.touches.front().position;
        return;
    }
    // Returning before mousePresent is set makes ProcessFrame skip the pointer for this frame,
    // though the selected object still gets its update.
    if (mouseFollowsTouch && !changed && f.mousePosition == lastTouch && f.mouseScrollDelta == Vector2::zero()) return;
    mouseFollowsTouch = false;
    f.mousePresent = true;
}

StandaloneInputModule::InputSource& Source() {
    static StandaloneInputModule::InputSource source = &ReadEngineInput;
    return source;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// BaseInputModule

Ref<EventSystem> BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

void BaseInputModule::OnEnable() {
    if (auto es = eventSystem()) es->UpdateModules();
}

void BaseInputModule::OnDisable() {
    if (auto es = eventSystem()) es->UpdateModules();
}

// Returns the nearest object that is a or b themselves or an ancestor of both, or null when they
// share no root. If b lies under a, the result is a.
Ref<GameObject> BaseInputModule::FindCommonRoot(const Ref<GameObject>& a, const Ref<GameObject>& b) {
    if (!a || !b) return nullptr;
    for (Transform* t1 = a->rawTransform(); t1; t1 = t1->rawParent())
        for (Transform* t2 = b->rawTransform(); t2; t2 = t2->rawParent())
            if (t1 == t2) return Ref<GameObject>(t1->owner());
    return nullptr;
}

// Takes the first hit that has an object, so the order of the results decides which one is on top.
RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& results) {
    for (const RaycastResult& r : results)
        if (r.gameObject) return r;
    return RaycastResult();
}

// Moves the hover from the old object to the new one, sending exits and enters only below their
// common ancestor. With A and B both under P, going from A to B sends exit to A and enter to B,
// while P stays hovered and hears nothing. Going from A to P sends only the exit to A.
void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, const Ref<GameObject>& newEnter) {
    // Nothing entered now, or nothing before: leave everything hovered.
    if (!newEnter || !data.pointerEnter()) {
        // Loops over a copy, so a handler that causes the hovered list to change does not break
        // the iteration.
        std::vector<Ref<GameObject>> hovered = data.hovered();
        for (const Ref<GameObject>& h : hovered) ExecuteEvents::Execute(h, data, &IPointerExitHandler::OnPointerExit);
        data.hovered().clear();
        if (!newEnter) {
            data.set_pointerEnter(nullptr);
            return;
        }
    }
    // This early return makes it cheap to call every frame while the pointer rests on the same
    // object.
    if (data.pointerEnter() == newEnter && newEnter) return;
    Ref<GameObject> common = FindCommonRoot(data.pointerEnter(), newEnter);
    if (GameObject* old = data.pointerEnter().get()) {
        for (Transform* t = old->rawTransform(); t; t = t->rawParent()) {
            if (common && t->owner() == common.get()) break;
            Ref<GameObject> go(t->owner());
            ExecuteEvents::Execute(go, data, &IPointerExitHandler::OnPointerExit);
            auto& hovered = data.hovered();
            hovered.erase(std::remove(hovered.begin(), hovered.end(), go), hovered.end());
        }
    }
    data.set_pointerEnter(newEnter);
    // Enters run from the deepest object upwards. Each one is added to hovered, which is the list
    // used for the exits when the pointer later leaves everything.
    for (Transform* t = newEnter->rawTransform(); t; t = t->rawParent()) {
        if (common && t->owner() == common.get()) break;
        Ref<GameObject> go(t->owner());
        ExecuteEvents::Execute(go, data, &IPointerEnterHandler::OnPointerEnter);
        data.hovered().push_back(go);
    }
}

// ---------------------------------------------------------------------------------------------
// StandaloneInputModule

StandaloneInputModule::StandaloneInputModule(const StandaloneInputModule& other)
    : BaseInputModule(other), multiClickTime_(other.multiClickTime_), forceModuleActive_(other.forceModuleActive_) {}

void StandaloneInputModule::set_inputSource(InputSource source) { Source() = source ? std::move(source) : &ReadEngineInput; }

void StandaloneInputModule::ResetInputSource() { Source() = &ReadEngineInput; }

void StandaloneInputModule::Process() {
    PointerInputFrame frame;
    Source()(frame);
    ProcessFrame(frame);
}

void StandaloneInputModule::ProcessFrame(const PointerInputFrame& frame) {
    // Sent first, so the selected object takes this frame's keyboard input before a press can move
    // the selection elsewhere.
    SendUpdateEventToSelectedObject();
    if (!frame.touches.empty()) {
        ProcessTouches(frame);
    } else if (frame.mousePresent) {
        ProcessMouse(frame);
    }
}

const PointerEventData* StandaloneInputModule::GetPointerData(int pointerId) const {
    auto it = pointers_->find(pointerId);
    return it == pointers_->end() ? nullptr : it->second.get();
}

// True while the pointer has an entered object; an id that is not tracked gives false.
bool StandaloneInputModule::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* d = GetPointerData(pointerId);
    return d && d->pointerEnter();
}

// Press and drag are closed without a click or a drop, then the hover is cleared. The records go
// last because the handlers are given them.
void StandaloneInputModule::DeactivateModule() {
    // Pointers that are pressed or dragging end as if released over nothing.
    for (auto& [id, data] : *pointers_) {
        if (data->pointerPress()) ExecuteEvents::Execute(data->pointerPress(), *data, &IPointerUpHandler::OnPointerUp);
        if (data->pointerDrag() && data->dragging())
            ExecuteEvents::Execute(data->pointerDrag(), *data, &IEndDragHandler::OnEndDrag);
        HandlePointerExitAndEnter(*data, nullptr);
    }
    pointers_->clear();
}

// Finds or makes the record for a pointer. The record lives on the heap, so the returned reference
// stays valid when later calls add other pointers; ProcessMouse depends on this. created tells the
// caller that there is no earlier position to take a delta from.
PointerEventData& StandaloneInputModule::Data(int id, bool& created) {
    auto& slot = (*pointers_)[id];
    created = !slot;
    if (!slot) {
        slot = std::make_unique<PointerEventData>(eventSystem().get());
        slot->set_pointerId(id);
    }
    return *slot;
}

void StandaloneInputModule::Raycast(PointerEventData& data) {
    auto es = eventSystem();
    auto& results = *raycastScratch_;
    if (es) es->RaycastAll(data, results);
    else results.clear();
    data.set_pointerCurrentRaycast(FindFirstRaycast(results));
    // Emptied after use so that the scratch list does not keep references to objects between
    // raycasts.
    results.clear();
}

// Only clears a selection; choosing the new one is left to the press handlers that run next. A
// press whose select handler is already the selected object leaves it alone, so a focused field is
// not deselected by a click on itself.
void StandaloneInputModule::DeselectIfSelectionChanged(const Ref<GameObject>& currentOverGo, BaseEventData& data) {
    auto es = eventSystem();
    if (!es) return;
    Ref<GameObject> selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (selectHandler != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, data);
}

void StandaloneInputModule::SendUpdateEventToSelectedObject() {
    auto es = eventSystem();
    if (!es || !es->currentSelectedGameObject()) return;
    BaseEventData data(es.get());
    ExecuteEvents::Execute(es->currentSelectedGameObject(), data, &IUpdateSelectedHandler::OnUpdateSelected);
}

// Both blocks run when a button goes down and up within one frame, so a quick tap still gives a
// full press and release. The caller must have done the raycast first, since the target is read
// from it.
void StandaloneInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released, bool isTouch) {
    Ref<GameObject> currentOverGo = data.pointerCurrentRaycast().gameObject;
    if (pressed) {
        data.set_eligibleForClick(true);
        data.set_delta(Vector2::zero());
        data.set_dragging(false);
        data.set_useDragThreshold(true);
        data.set_pressPosition(data.position());
        data.set_pointerPressRaycast(data.pointerCurrentRaycast());
        // Must come before the pointer-down event, or it could undo a selection made by that
        // handler.
        DeselectIfSelectionChanged(currentOverGo, data);
        if (data.pointerEnter() != currentOverGo) {
            HandlePointerExitAndEnter(data, currentOverGo);
            data.set_pointerEnter(currentOverGo);
        }
        Ref<GameObject> newPressed = ExecuteEvents::ExecuteHierarchy(currentOverGo, data, &IPointerDownHandler::OnPointerDown);
        // Without a pointer-down handler, the click handler becomes the pressed object, so
        // something that only handles clicks can still be clicked on release.
        if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        float now = Time::unscaledTime();
        // A repeated press counts up only on the same object and within multiClickTime_ of the
        // press before; otherwise the count restarts at 1.
        if (newPressed && newPressed == data.lastPress() && now - data.clickTime() < multiClickTime_)
            data.set_clickCount(data.clickCount() + 1);
        else
            data.set_clickCount(1);
        data.set_clickTime(now);
        data.set_pointerPress(newPressed);
        data.set_rawPointerPress(currentOverGo);
        // The drag handler is looked up separately and may differ from the pressed object, a case
        // that ProcessDrag settles once the drag begins.
        data.set_pointerDrag(ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo));
        if (data.pointerDrag())
            ExecuteEvents::Execute(data.pointerDrag(), data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
    if (released) {
        ExecuteEvents::Execute(data.pointerPress(), data, &IPointerUpHandler::OnPointerUp);
        Ref<GameObject> upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        // A click needs the release to be over the same click handler that was pressed and the
        // press not to have been cancelled by a drag.
        if (data.pointerPress() && data.pointerPress() == upHandler && data.eligibleForClick()) {
            ExecuteEvents::Execute(data.pointerPress(), data, &IPointerClickHandler::OnPointerClick);
        } else if (data.pointerDrag() && data.dragging()) {
            // The drop goes out before the end of the drag, while pointerDrag is still set, so the
            // receiver can see what was dropped on it.
            ExecuteEvents::ExecuteHierarchy(currentOverGo, data, &IDropHandler::OnDrop);
        }
        data.set_eligibleForClick(false);
        data.set_pointerPress(nullptr);
        data.set_rawPointerPress(nullptr);
        if (data.pointerDrag() && data.dragging())
            ExecuteEvents::Execute(data.pointerDrag(), data, &IEndDragHandler::OnEndDrag);
        data.set_dragging(false);
        data.set_pointerDrag(nullptr);
        if (isTouch) {
            // A lifted finger no longer hovers over anything, unlike the mouse, which stays where
            // it is.
            HandlePointerExitAndEnter(data, nullptr);
        } else if (currentOverGo != data.pointerEnter()) {
            HandlePointerExitAndEnter(data, nullptr);
            HandlePointerExitAndEnter(data, currentOverGo);
        }
    }
}

void StandaloneInputModule::ProcessMove(PointerEventData& data) {
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast().gameObject);
}

void StandaloneInputModule::ProcessDrag(PointerEventData& data) {
    if (!data.IsPointerMoving() || !data.pointerDrag()) return;
    if (!data.dragging()) {
        auto es = eventSystem();
        // In pixels, and compared squared to avoid a square root: with a threshold of 10, a move
        // by (6, 8) gives 36 + 64 = 100, which is enough to start the drag.
        float threshold = es ? float(es->pixelDragThreshold()) : 5.0f;
        if (!data.useDragThreshold() || (data.pressPosition() - data.position()).sqrMagnitude() >= threshold * threshold) {
            ExecuteEvents::Execute(data.pointerDrag(), data, &IBeginDragHandler::OnBeginDrag);
            // Set after OnBeginDrag, so that handler still sees dragging as false; the first
            // OnDrag follows in the same frame.
            data.set_dragging(true);
        }
    }
    if (data.dragging()) {
        // A drag handled elsewhere cancels the press: up now, no click later.
        if (data.pointerPress() != data.pointerDrag()) {
            ExecuteEvents::Execute(data.pointerPress(), data, &IPointerUpHandler::OnPointerUp);
            // With eligibility gone, the release takes the drop branch in ProcessPress instead of
            // the click branch.
            data.set_eligibleForClick(false);
            data.set_pointerPress(nullptr);
            data.set_rawPointerPress(nullptr);
        }
        ExecuteEvents::Execute(data.pointerDrag(), data, &IDragHandler::OnDrag);
    }
}

void StandaloneInputModule::ProcessTouches(const PointerInputFrame& frame) {
    for (const PointerInputFrame::Touch& touch : frame.touches) {
        bool created = false;
        PointerEventData& data = Data(touch.fingerId, created);
        data.Reset();
        bool pressed = touch.phase == PointerInputFrame::Phase::Began;
        // A cancelled touch is handled just like a lifted one.
        bool released = touch.phase == PointerInputFrame::Phase::Ended || touch.phase == PointerInputFrame::Phase::Canceled;
        if (created || pressed) data.set_position(touch.position);
        // Taken against the stored position before it is overwritten: from (100, 200) to (104,
        // 197) gives (4, -3). A new or just begun touch gives zero, so a finger put down elsewhere
        // does not count as a jump.
        data.set_delta(pressed ? Vector2::zero() : touch.position - data.position());
        data.set_position(touch.position);
        data.set_button(PointerEventData::InputButton::Left);
        data.set_scrollDelta(Vector2::zero());
        Raycast(data);
        ProcessPress(data, pressed, released, true);
        if (!released) {
            ProcessMove(data);
            ProcessDrag(data);
        } else {
            // The release has already sent the exits, so hover and drag are skipped. Erasing the
            // record makes data dangle, so nothing may use it after this, and a reused finger id
            // starts afresh.
            pointers_->erase(touch.fingerId);
        }
    }
}

void StandaloneInputModule::ProcessMouse(const PointerInputFrame& frame) {
    // The index is also used for mouseDown, mouseUp and the InputButton cast below, so all of them
    // must keep the same button order.
    static constexpr int ids[3] = {kMouseLeftId, kMouseRightId, kMouseMiddleId};
    bool created = false;
    PointerEventData& left = Data(kMouseLeftId, created);
    left.Reset();
    // On the first frame the old position is set to the current one, which makes the delta zero.
    if (created) left.set_position(frame.mousePosition);
    left.set_delta(frame.mousePosition - left.position());
    left.set_position(frame.mousePosition);
    left.set_scrollDelta(frame.mouseScrollDelta);
    left.set_button(PointerEventData::InputButton::Left);
    Raycast(left);

    // The other buttons share the left button's position and what it is over.
    PointerEventData* others[2];
    for (int b = 1; b < 3; ++b) {
        bool c = false;
        PointerEventData& d = Data(ids[b], c);
        d.Reset();
        d.set_position(left.position());
        d.set_delta(left.delta());
        d.set_scrollDelta(left.scrollDelta());
        // Reusing the left button's hit saves two raycasts a frame. Press and drag state stay
        // separate for each button.
        d.set_pointerCurrentRaycast(left.pointerCurrentRaycast());
        d.set_pointerEnter(left.pointerEnter());
        d.set_button(PointerEventData::InputButton(b));
        others[b - 1] = &d;
    }

    ProcessPress(left, frame.mouseDown[0], frame.mouseUp[0], false);
    // Only the left pointer follows hover moves, so a move does not send enter and exit once for
    // each button.
    ProcessMove(left);
    ProcessDrag(left);
    for (int b = 1; b < 3; ++b) {
        ProcessPress(*others[b - 1], frame.mouseDown[b], frame.mouseUp[b], false);
        ProcessDrag(*others[b - 1]);
    }
    if (left.IsScrolling()) {
        // Scrolling goes to the scroll handler found for the object under the mouse, whether or
        // not a button is held.
        Ref<GameObject> handler = ExecuteEvents::GetEventHandler<IScrollHandler>(left.pointerCurrentRaycast().gameObject);
        ExecuteEvents::ExecuteHierarchy(handler, left, &IScrollHandler::OnScroll);
    }
}

}  // namespace engine
