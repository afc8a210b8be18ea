// The base of everything the presentation queue shows one at a time: the data tables while
// they load, the managers while they initialise, bonus events, queued popups and the reload
// screen.
//
// The queue calls Show when the item's turn comes and moves on once get_State reads 2. An item
// sets state 1 when its Show begins and reaches 2 through OnClosed when it is finished (in the
// same call, or later); deactivating or destroying its game object also releases the queue,
// within about a second. The queue never times out an active item in state 1.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"

#include <functional>
#include <string_view>
#include <utility>

class PresentationItem : public engine::MonoBehaviour {
    BW_OBJECT(PresentationItem, engine::MonoBehaviour)
public:
    static constexpr int StateNew = 0;
    static constexpr int StateShown = 1;
    static constexpr int StateDone = 2;

    int get_State() const { return state; }

    // Starts presenting; called by the queue only, at most once per enqueueing.
    virtual void Show() = 0;
    // Finishes; get_State reads 2 afterwards.
    virtual void OnClosed() = 0;

protected:
    PresentationItem() = default;
    PresentationItem(const PresentationItem&) = default;

    // A start-up item's own work: an error it raises is logged as "<what> ...: <reason>" and
    // goes no further, so the item can still finish and the queue moves on.
    static void RunGuarded(std::string_view what, const std::function<void()>& work);

    // 0 new, 1 shown, 2 done. Never reset here: an item enqueued again sets it again.
    int state = StateNew;
};

// A ready-made item that raises Reached when the queue comes to it and finishes at once.
class QueueCallbackItem : public PresentationItem {
    BW_OBJECT(QueueCallbackItem, PresentationItem)
public:
    QueueCallbackItem() = default;
    // Starts with `callback` among the handlers of Reached.
    explicit QueueCallbackItem(Callback callback) { reached_.Add(std::move(callback)); }

    void add_Reached(Callback handler) { reached_.Add(std::move(handler)); }
    void remove_Reached(const Callback& handler) { reached_.Remove(handler); }

    // state := 1, raises Reached (when it has handlers), then finishes through OnClosed.
    void Show() override;
    void OnClosed() override { state = StateDone; }

private:
    EventOf<Callback> reached_;
};
