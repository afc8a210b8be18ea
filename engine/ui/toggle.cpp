/*
 * Keeps a toggle's state, its graphic's alpha and its group's membership in step. Clicks and
 * submits go through InternalToggle to Set, which lets the group correct the new state before the
 * fade and the callback see it. The group in turn switches other toggles off through their own
 * Set, so the two classes call each other.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine {

void Toggle::set_graphic(const Ref<Graphic>& value) {
    graphic_ = value;
    PlayEffect(true);
}

void Toggle::SetToggleGroup(const Ref<ToggleGroup>& group, bool setMemberValue) {
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    if (setMemberValue) group_ = group;
    // Registration comes before the notification below, because AnyTogglesOn sees registered
    // toggles alone.
    if (ToggleGroup* g = group.get(); g && IsActive()) g->RegisterToggle(this);
    // A toggle that joins a group while on turns the group's others off.
    if (ToggleGroup* g = group.get(); g && isOn_ && IsActive()) g->NotifyToggleOn(this);
}

// With A on and B clicked, B's isOn_ is already true when NotifyToggleOn(B) reaches A, so A's
// nested Set finds a toggle on and lets A go off. Clicking B again finds none on, and without
// allowSwitchOff B returns to true.
void Toggle::Set(bool value, bool sendCallback) {
    if (isOn_ == value) return;
    isOn_ = value;
    if (ToggleGroup* g = group_.get(); g && IsActive()) {
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
            isOn_ = true;
            g->NotifyToggleOn(this);
        }
    }
    PlayEffect(toggleTransition_ == ToggleTransition::None);
    if (sendCallback) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
    Graphic* g = graphic_.get();
    if (!g) return;
    g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle() {
    if (!IsActive() || !IsInteractable()) return;
    set_isOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button() != PointerEventData::InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData& eventData) {
    (void)eventData;
    InternalToggle();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // False keeps group_ as it is; OnDisable left it set so that the toggle can rejoin here.
    SetToggleGroup(group_, false);
    PlayEffect(true);
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    Ref<Toggle> ref(toggle);
    auto& list = *toggles_;
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    Ref<Toggle> ref(toggle);
    auto& list = *toggles_;
    // Also drops references whose toggle is gone.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<Toggle>& t) { return !t || t == ref; }), list.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
    // Iterates a copy, since onValueChanged listeners may register or unregister toggles.
    auto list = *toggles_;
    for (const Ref<Toggle>& t : list) {
        Toggle* other = t.get();
        if (!other || other == toggle) continue;
        other->set_isOn(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    for (const Ref<Toggle>& t : *toggles_)
        if (t && t->isOn()) return true;
    return false;
}

std::vector<Ref<Toggle>> ToggleGroup::ActiveToggles() const {
    std::vector<Ref<Toggle>> out;
    for (const Ref<Toggle>& t : *toggles_)
        if (t && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff() {
    bool old = allowSwitchOff_;
    // Without this, the last toggle on would turn itself back on in Set.
    allowSwitchOff_ = true;
    auto list = *toggles_;
    for (const Ref<Toggle>& t : list)
        if (t) t->set_isOn(false);
    allowSwitchOff_ = old;
}

}  // namespace engine
