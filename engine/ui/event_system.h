// EventSystem: once a frame (its Update) it lets its input module turn touches and the mouse
// into UI events, and keeps the selected object. EventSystem::current() is the first enabled
// one. RaycastAll asks every enabled raycaster what lies under a pointer, topmost first.
#pragma once

#include "engine/ui/event_data.h"
#include "engine/ui/ui_behaviour.h"

#include <vector>

namespace engine {

class BaseInputModule;

class EventSystem : public UIBehaviour {
    BW_OBJECT(EventSystem, UIBehaviour)
public:
    EventSystem() = default;
    EventSystem(const EventSystem& other);

    static Ref<EventSystem> current();

    Ref<GameObject> currentSelectedGameObject() const { return selected_; }
    Ref<GameObject> firstSelectedGameObject() const { return firstSelected_; }
    void set_firstSelectedGameObject(const Ref<GameObject>& value) { firstSelected_ = value; }
    // Sends deselect to the old selection and select to the new one.
    void SetSelectedGameObject(const Ref<GameObject>& selected);
    void SetSelectedGameObject(const Ref<GameObject>& selected, BaseEventData& pointer);
    bool alreadySelecting() const { return selecting_; }

    // Pixels the pointer must move from its press before a drag begins.
    int pixelDragThreshold() const { return dragThreshold_; }
    void set_pixelDragThreshold(int value) { dragThreshold_ = value; }
    bool sendNavigationEvents() const { return sendNavigation_; }
    void set_sendNavigationEvents(bool value) { sendNavigation_ = value; }

    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Whether the pointer (default: the left mouse button) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    BaseInputModule* currentInputModule() const;
    // Picks the input module on this object again (after adding or enabling one).
    void UpdateModules();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Ref<GameObject> selected_;
    Ref<GameObject> firstSelected_;
    int dragThreshold_ = 5;
    bool sendNavigation_ = true;
    bool selecting_ = false;
    detail::Uncopied<Ref<Component>> module_;
};

}  // namespace engine
