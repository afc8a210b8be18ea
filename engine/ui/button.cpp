/*
 * Raises onClick for a left click, a submit or a call by name, and shows the pressed look for a
 * while after a submit.
 */
#include "engine/ui/button.h"

#include "engine/time/time.h"

namespace engine {

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button() != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData& eventData) {
    (void)eventData;
    Press();
    // A listener run by Press may have disabled the button, so its state is checked again.
    if (!IsActive() || !IsInteractable()) return;
    DoStateTransition(SelectionState::Pressed, false);
    StartCoroutine(FinishSubmit());
}

Coroutine Button::FinishSubmit() {
    float fade = colors().fadeDuration;
    for (float elapsed = 0.0f; elapsed < fade;) {
        // Unscaled, so the look also ends at time scale 0.
        elapsed += Time::unscaledDeltaTime();
        co_yield nullptr;
    }
    DoStateTransition(currentSelectionState(), false);
}

}  // namespace engine
