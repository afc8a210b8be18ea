// Toggle: a selectable with an on/off state (isOn), flipped by a click or a submit. Its graphic
// (a check mark) fades in when on. In a ToggleGroup at most one toggle is on; unless the group
// allows switching off, turning the one on toggle off keeps it on.
#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

#include <vector>

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    BW_OBJECT(Toggle, Selectable)
public:
    enum class ToggleTransition { None = 0, Fade = 1 };
    using ToggleEvent = UIEvent<bool>;

    Toggle() = default;
    Toggle(const Toggle&) = default;

    bool isOn() const { return isOn_; }
    // Notifies onValueChanged when the state changes.
    void set_isOn(bool value) { Set(value, true); }
    ToggleTransition toggleTransition() const { return toggleTransition_; }
    void set_toggleTransition(ToggleTransition value) { toggleTransition_ = value; }
    Ref<Graphic> graphic() const { return graphic_; }
    void set_graphic(const Ref<Graphic>& value);
    Ref<ToggleGroup> group() const { return group_; }
    void set_group(const Ref<ToggleGroup>& value) { SetToggleGroup(value, true); }

    ToggleEvent onValueChanged;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool sendCallback);
    void SetToggleGroup(const Ref<ToggleGroup>& group, bool setMemberValue);
    void InternalToggle();
    void PlayEffect(bool instant);

    bool isOn_ = false;
    ToggleTransition toggleTransition_ = ToggleTransition::Fade;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public UIBehaviour {
    BW_OBJECT(ToggleGroup, UIBehaviour)
public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& other) : UIBehaviour(other), allowSwitchOff_(other.allowSwitchOff_) {}

    bool allowSwitchOff() const { return allowSwitchOff_; }
    void set_allowSwitchOff(bool value) { allowSwitchOff_ = value; }

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle* toggle);
    bool AnyTogglesOn() const;
    std::vector<Ref<Toggle>> ActiveToggles() const;
    void SetAllTogglesOff();

private:
    bool allowSwitchOff_ = false;
    detail::Uncopied<std::vector<Ref<Toggle>>> toggles_;
};

}  // namespace engine
