/*
 * Derives one visual state from the interactable setting, the canvas groups and three flags for
 * pointer inside, pointer down and selection, and shows it as a tint or a swapped sprite. Event
 * handlers change a flag and then call EvaluateAndTransitionToSelectionState, which recomputes the
 * state from scratch, so no handler needs to know the previous one. Enabled objects are also kept
 * in one shared list, joined in OnEnable and left in OnDisable.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

#include <algorithm>

namespace engine {

namespace {

// A function-local static is built on first use, so it does not depend on the order in which other
// statics are initialized.
std::vector<Ref<Selectable>>& Enabled() {
    static std::vector<Ref<Selectable>> list;
    return list;
}

}  // namespace

// The pointer and selection flags are left out, so a copy of a pressed control does not start out
// pressed.
Selectable::Selectable(const Selectable& other)
    : UIBehaviour(other),
      interactable_(other.interactable_),
      transition_(other.transition_),
      colors_(other.colors_),
      spriteState_(other.spriteState_),
      animationTriggers_(other.animationTriggers_),
      navigation_(other.navigation_),
      targetGraphic_(other.targetGraphic_) {}

Selectable::~Selectable() = default;

// Drops references to objects that are gone, then returns a copy, so a caller can loop over it
// while objects enable or disable themselves.
std::vector<Ref<Selectable>> Selectable::allSelectables() {
    auto& list = Enabled();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Selectable>& s) { return !s; }), list.end());
    return list;
}

void Selectable::set_interactable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    // A control that can no longer be used should not keep the selection. This looks at the
    // control's own setting only, not at its canvas groups.
    if (!interactable_ && EventSystem::current() && EventSystem::current()->currentSelectedGameObject() == gameObject())
        EventSystem::current()->SetSelectedGameObject(nullptr);
    EvaluateAndTransitionToSelectionState();
}

// Changes of appearance apply at once, without the fade that set_interactable and the events use.
void Selectable::set_transition(Transition value) {
    transition_ = value;
    EvaluateAndTransitionToSelectionState(true);
}

void Selectable::set_colors(const ColorBlock& value) {
    colors_ = value;
    EvaluateAndTransitionToSelectionState(true);
}

void Selectable::set_spriteState(const SpriteState& value) {
    spriteState_ = value;
    EvaluateAndTransitionToSelectionState(true);
}

void Selectable::set_targetGraphic(const Ref<Graphic>& value) {
    targetGraphic_ = value;
    EvaluateAndTransitionToSelectionState(true);
}

// Empty when the target graphic is no Image; sprite swaps are then skipped.
Ref<Image> Selectable::image() const { return targetGraphic_.As<Image>(); }

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroupsAllowInteraction(owner()); }

// Needs both flags. Dragging off a held control ends the pressed look, and coming back restores
// it, because leaving does not clear pointerDown_.
bool Selectable::IsPressed() const { return IsActive() && *pointerInside_ && *pointerDown_; }

// A selected control stays highlighted after the pointer has left.
bool Selectable::IsHighlighted() const {
    if (!IsActive()) return false;
    if (IsPressed()) return false;
    return *pointerInside_ || *hasSelection_;
}

// The order sets the priority: a disabled control shows as disabled even while it is held or
// selected.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (IsHighlighted()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

// Does nothing while inactive; OnEnable evaluates again, so changes made in the meantime still
// show.
void Selectable::EvaluateAndTransitionToSelectionState(bool instant) {
    if (!IsActive()) return;
    DoStateTransition(currentSelectionState(), instant);
}

// Resets the flags as well as the look, since an exit or release missed while disabled would
// otherwise leave the control highlighted or pressed.
void Selectable::InstantClearState() {
    *pointerInside_ = false;
    *pointerDown_ = false;
    *hasSelection_ = false;
    switch (transition_) {
        case Transition::ColorTint:
            if (auto g = targetGraphic_) g->CrossFadeColor(Color::white(), 0.0f, true, true);
            break;
        case Transition::SpriteSwap:
            if (auto img = image()) img->set_overrideSprite(nullptr);
            break;
        default: break;
    }
}

// Normal leaves the sprite null, which takes away the override of an earlier state. The instant
// flag matters to tints only, as sprites change at once either way.
void Selectable::DoStateTransition(SelectionState state, bool instant) {
    Color tint;
    std::shared_ptr<Sprite> sprite;
    switch (state) {
        case SelectionState::Normal: tint = colors_.normalColor; break;
        case SelectionState::Highlighted:
            tint = colors_.highlightedColor;
            sprite = spriteState_.highlightedSprite;
            break;
        case SelectionState::Pressed:
            tint = colors_.pressedColor;
            sprite = spriteState_.pressedSprite;
            break;
        case SelectionState::Disabled:
            tint = colors_.disabledColor;
            sprite = spriteState_.disabledSprite;
            break;
    }
    if (!owner()->activeInHierarchy()) return;
    switch (transition_) {
        case Transition::ColorTint:
            if (auto g = targetGraphic_)
                g->CrossFadeColor(tint * colors_.colorMultiplier, instant ? 0.0f : colors_.fadeDuration, true, true);
            break;
        case Transition::SpriteSwap:
            if (auto img = image()) img->set_overrideSprite(sprite);
            break;
        default: break;  // animated states belong to an animator the scene wires
    }
}

void Selectable::Select() {
    auto es = EventSystem::current();
    // Skips the call while the event system is already changing the selection, so selection
    // callbacks cannot nest another change.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button() != PointerEventData::InputButton::Left) return;
    // Navigation mode None also keeps a click from selecting the control, though it still shows as
    // pressed.
    if (IsInteractable() && navigation_.mode != Navigation::Mode::None) {
        if (EventSystem* es = eventData.eventSystem()) es->SetSelectedGameObject(gameObject(), eventData);
    }
    *pointerDown_ = true;
    EvaluateAndTransitionToSelectionState();
}

// Clears the flag wherever the pointer is, so a release outside does not leave the control pressed
// on the next entry.
void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button() != PointerEventData::InputButton::Left) return;
    *pointerDown_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData& eventData) {
    (void)eventData;
    *pointerInside_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData& eventData) {
    (void)eventData;
    *pointerInside_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData& eventData) {
    (void)eventData;
    *hasSelection_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData& eventData) {
    (void)eventData;
    *hasSelection_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::Awake() {
    // Only fills a gap, so a graphic that was assigned or copied is kept.
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    auto& list = Enabled();
    Ref<Selectable> self(this);
    // The search keeps the list free of duplicates when the object is already in it.
    if (std::find(list.begin(), list.end(), self) == list.end()) list.push_back(self);
    // The selection may have changed while this object was disabled, so the flag is read afresh
    // instead of waiting for OnSelect.
    auto es = EventSystem::current();
    *hasSelection_ = es && es->currentSelectedGameObject() == gameObject();
    EvaluateAndTransitionToSelectionState(true);
}

void Selectable::OnDisable() {
    auto& list = Enabled();
    Ref<Selectable> self(this);
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    InstantClearState();
}

// Groups count in IsInteractable, so a change in one can enable or disable this control without
// its own setting changing.
void Selectable::OnCanvasGroupChanged() { EvaluateAndTransitionToSelectionState(); }

// Values written straight to the fields bypass the setters and start no transition themselves.
void Selectable::OnDidApplyAnimationProperties() { EvaluateAndTransitionToSelectionState(); }

}  // namespace engine
