// Button: a selectable that raises onClick when clicked (released over itself after a press)
// or submitted, while active and interactable.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    BW_OBJECT(Button, Selectable)
public:
    using ButtonClickedEvent = UIEvent<>;

    Button() = default;
    Button(const Button&) = default;

    ButtonClickedEvent onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

    static void Methods(MethodTable<Button>& t) { t.Add("Press", &Button::Press); }

protected:
    // Raises onClick when active and interactable.
    void Press();

private:
    Coroutine FinishSubmit();
};

}  // namespace engine
