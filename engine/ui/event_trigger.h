// EventTrigger: forwards UI events of its object to listeners, one entry per event kind, so a
// scene can wire presses and releases to methods by name without a handler class.
#pragma once

#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_event.h"

#include <deque>

namespace engine {

// The numbers are written out, so reordering these lines changes no value. Code or data that holds
// an event kind as a number depends on them staying put.
enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

// Each handler override passes its event to Raise with the matching id, and Raise runs the entries
// stored under that id. ExecuteEvents looks for handlers by casting components to the interface,
// so an enabled trigger counts as a handler for all sixteen interfaces even while triggers is
// empty. ExecuteHierarchy therefore stops at this object and does not go on to its parents.
class EventTrigger : public MonoBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
    BW_OBJECT(EventTrigger, MonoBehaviour)
public:
    using TriggerEvent = UIEvent<BaseEventData&>;
    // Several entries may share one eventID; Raise runs them all, in list order, while Get finds
    // just the first.
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        TriggerEvent callback;
    };

    EventTrigger() = default;
    EventTrigger(const EventTrigger&) = default;

    // A deque: adding an entry never moves the others (their runtime listeners stay).
    std::deque<Entry> triggers;
    // The entry for that kind, added when missing.
    TriggerEvent& Get(EventTriggerType id);

    // Pointer data reaches the listeners as a BaseEventData reference, so a listener that needs
    // the position or another pointer field has to cast it back.
    void OnPointerEnter(PointerEventData& e) override { Raise(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Raise(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Raise(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Raise(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Raise(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Raise(EventTriggerType::InitializePotentialDrag, e); }
    void OnBeginDrag(PointerEventData& e) override { Raise(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Raise(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Raise(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Raise(EventTriggerType::Drop, e); }
    void OnScroll(PointerEventData& e) override { Raise(EventTriggerType::Scroll, e); }
    void OnUpdateSelected(BaseEventData& e) override { Raise(EventTriggerType::UpdateSelected, e); }
    void OnSelect(BaseEventData& e) override { Raise(EventTriggerType::Select, e); }
    void OnDeselect(BaseEventData& e) override { Raise(EventTriggerType::Deselect, e); }
    void OnSubmit(BaseEventData& e) override { Raise(EventTriggerType::Submit, e); }
    void OnCancel(BaseEventData& e) override { Raise(EventTriggerType::Cancel, e); }

private:
    // Walks by index and reads the size again at each step, because a listener may add an entry
    // while it runs. Growing a deque at the end breaks iterators but not indices or references,
    // and a new entry with the same id still runs in this pass. A listener must not erase entries,
    // as that would destroy or shift the callback being invoked.
    void Raise(EventTriggerType id, BaseEventData& e) {
        for (std::size_t i = 0; i < triggers.size(); ++i)
            if (triggers[i].eventID == id) triggers[i].callback.Invoke(e);
    }
};

// The returned reference stays good while entries are appended at the end, but not once entries
// are erased or the list is replaced.
inline EventTrigger::TriggerEvent& EventTrigger::Get(EventTriggerType id) {
    for (Entry& entry : triggers)
        if (entry.eventID == id) return entry.callback;
    triggers.push_back(Entry{id, {}});
    return triggers.back().callback;
}

}  // namespace engine
