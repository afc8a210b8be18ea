/*
 * Keeps the lists of enabled event systems and raycasters, and from them decides who handles input
 * and what the pointer hits. The oldest enabled system still alive is the current one; its Update
 * picks an input module from its own object and lets it process the frame. RaycastAll gathers hits
 * from the active raycasters and sorts them so the topmost comes first. Selection changes go
 * through SetSelectedGameObject, which sends deselect and select to the two objects. Systems and
 * raycasters join and leave their lists in OnEnable and OnDisable, so a disabled one takes no
 * part.
 */
#include "engine/ui/event_system.h"

#include "engine/core/internal.h"
#include "engine/log/log.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/input_module.h"
#include "engine/ui/raycaster.h"

#include <algorithm>

namespace engine {

namespace {

// In order of enabling: the front entry is the current system, and the next takes over when it
// leaves. A function-local static is built on first use, so no static initialization order
// matters.
std::vector<Ref<EventSystem>>& Systems() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

std::vector<Ref<BaseRaycaster>>& Raycasters() {
    static std::vector<Ref<BaseRaycaster>> raycasters;
    return raycasters;
}

// Drops entries whose object is gone, which would otherwise remain as null refs.
template <class T>
void Prune(std::vector<Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Event data

bool RaycastResult::isValid() const { return module && gameObject; }

BaseInputModule* BaseEventData::currentInputModule() const {
    return eventSystem_ ? eventSystem_->currentInputModule() : nullptr;
}

Ref<GameObject> BaseEventData::selectedObject() const {
    return eventSystem_ ? eventSystem_->currentSelectedGameObject() : nullptr;
}

void BaseEventData::set_selectedObject(const Ref<GameObject>& value) {
    if (eventSystem_) eventSystem_->SetSelectedGameObject(value, *this);
}

// Setting the same object again leaves lastPress alone. Pressing A, then B, then B again gives
// lastPress A; clearing the press after A also gives A.
void PointerEventData::set_pointerPress(const Ref<GameObject>& v) {
    if (pointerPress_ == v) return;
    lastPress_ = pointerPress_;
    pointerPress_ = v;
}

Camera* PointerEventData::enterEventCamera() const {
    BaseRaycaster* m = pointerCurrentRaycast_.module.get();
    return m ? m->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
    BaseRaycaster* m = pointerPressRaycast_.module.get();
    return m ? m->eventCamera() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// ExecuteEvents

bool ExecuteEvents::ShouldSend(const Component* c) {
    // A Behaviour has its own enabled flag; other components depend only on their object being
    // active.
    if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled();
    return c->owner()->activeInHierarchy();
}

void ExecuteEvents::LogFailure(const Component* target, const std::exception* error) {
    detail::LogScriptFailure(target, "UI event handler", error);
}

// ---------------------------------------------------------------------------------------------
// Raycasters

void BaseRaycaster::OnEnable() {
    auto& list = Raycasters();
    Ref<BaseRaycaster> self(this);
    if (std::find(list.begin(), list.end(), self) == list.end()) list.push_back(self);
}

void BaseRaycaster::OnDisable() {
    auto& list = Raycasters();
    Ref<BaseRaycaster> self(this);
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
}

// Returns a copy, so a raycaster enabled or disabled during a loop over it cannot invalidate the
// iteration.
std::vector<Ref<BaseRaycaster>> BaseRaycaster::All() {
    Prune(Raycasters());
    return Raycasters();
}

bool RaycastComesFirst(const RaycastResult& a, const RaycastResult& b) {
    BaseRaycaster* ma = a.module.get();
    BaseRaycaster* mb = b.module.get();
    if (ma != mb && ma && mb) {
        // Camera depth counts only when both raycasters have a camera; an overlay has none, so
        // such a pair goes on to the sort order.
        if (ma->eventCamera() && mb->eventCamera() && ma->eventCameraDepth() != mb->eventCameraDepth())
            return ma->eventCameraDepth() > mb->eventCameraDepth();
        if (ma->sortOrderPriority() != mb->sortOrderPriority()) return ma->sortOrderPriority() > mb->sortOrderPriority();
        if (ma->renderOrderPriority() != mb->renderOrderPriority())
            return ma->renderOrderPriority() > mb->renderOrderPriority();
    }
    // Reached within one raycaster or when the priorities tie. Higher layer, order and depth win,
    // but smaller distance and index do: at equal layer and order, depth 5 precedes depth 2
    // whatever their distances.
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}

// ---------------------------------------------------------------------------------------------
// EventSystem

EventSystem::EventSystem(const EventSystem& other)
    : UIBehaviour(other),
      firstSelected_(other.firstSelected_),
      dragThreshold_(other.dragThreshold_),
      sendNavigation_(other.sendNavigation_) {}

Ref<EventSystem> EventSystem::current() {
    auto& list = Systems();
    Prune(list);
    return list.empty() ? nullptr : list.front();
}

void EventSystem::OnEnable() {
    auto& list = Systems();
    Prune(list);
    Ref<EventSystem> self(this);
    // Checked before the warning, so a system already listed does not warn about itself.
    if (std::find(list.begin(), list.end(), self) != list.end()) return;
    if (!list.empty())
        Debug::LogWarning("more than one EventSystem is enabled; '" + list.front()->name() + "' stays current");
    list.push_back(self);
}

void EventSystem::OnDisable() {
    // The module is told while it can still be reached; the reference is cleared afterwards.
    if (BaseInputModule* m = currentInputModule()) m->DeactivateModule();
    *module_ = nullptr;
    auto& list = Systems();
    Ref<EventSystem> self(this);
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
}

void EventSystem::SetSelectedGameObject(const Ref<GameObject>& selected) {
    BaseEventData data(this);
    SetSelectedGameObject(selected, data);
}

void EventSystem::SetSelectedGameObject(const Ref<GameObject>& selected, BaseEventData& pointer) {
    // A handler of OnSelect or OnDeselect that changes the selection again is refused here, which
    // prevents recursion.
    if (selecting_) {
        Debug::LogError("SetSelectedGameObject called while a selection change is under way");
        return;
    }
    if (selected == selected_) return;
    selecting_ = true;
    // Resets the flag on every way out of the function, an exception included.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{selecting_};
    Ref<GameObject> old = selected_;
    // During OnDeselect the system still reports the old object as selected; by OnSelect it
    // reports the new one.
    ExecuteEvents::Execute(old, pointer, &IDeselectHandler::OnDeselect);
    selected_ = selected;
    ExecuteEvents::Execute(selected_, pointer, &ISelectHandler::OnSelect);
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    for (const Ref<BaseRaycaster>& r : BaseRaycaster::All()) {
        BaseRaycaster* raycaster = r.get();
        // The list is a copy, so an entry may have been destroyed or disabled by an earlier
        // raycaster's work.
        if (!raycaster || !raycaster->IsActive()) continue;
        raycaster->Raycast(eventData, results);
    }
    // std::sort does not preserve the order of equal elements, hence the comparison down to index.
    std::sort(results.begin(), results.end(), RaycastComesFirst);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    BaseInputModule* m = currentInputModule();
    return m && m->IsPointerOverGameObject(pointerId);
}

// The cast is unchecked: module_ holds a plain Component reference and must only ever be given a
// BaseInputModule, as UpdateModules does.
BaseInputModule* EventSystem::currentInputModule() const { return static_cast<BaseInputModule*>(module_->get()); }

// The first supported module that wants to be active wins, in the order GetComponents gives. With
// none, the old one is deactivated and no module remains.
void EventSystem::UpdateModules() {
    BaseInputModule* chosen = nullptr;
    for (const Ref<BaseInputModule>& m : GetComponents<BaseInputModule>()) {
        if (m->IsModuleSupported() && m->ShouldActivateModule()) {
            chosen = m.get();
            break;
        }
    }
    BaseInputModule* old = currentInputModule();
    if (old == chosen) return;
    if (old) old->DeactivateModule();
    *module_ = Ref<Component>(chosen);
    if (chosen) chosen->ActivateModule();
}

void EventSystem::Update() {
    if (current().get() != this) return;
    BaseInputModule* m = currentInputModule();
    // A module keeps control while it still wants it, even if one earlier in the order would also
    // qualify.
    if (!m || !m->ShouldActivateModule()) UpdateModules();
    m = currentInputModule();
    if (m) m->Process();
}

}  // namespace engine
