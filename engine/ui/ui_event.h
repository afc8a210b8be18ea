// Serialisable events of UI components (Button.onClick, Slider.onValueChanged, ...), with 0, 1
// or 2 arguments.
//
// Two kinds of listeners:
//  - runtime listeners, added by code with AddListener and removed with RemoveListener (by the
//    same object and member function, or the returned delegate) or RemoveAllListeners;
//  - persistent listeners, wired by a scene or prefab function: a target component (or game
//    object) and a method name from its method table, called with the event's own argument,
//    with a fixed argument, or with none. Copies of the component (Instantiate) keep these,
//    pointed at the copied targets; runtime listeners are not copied. RemoveAllListeners does
//    not remove them.
// Invoke calls the persistent listeners, then the runtime ones. An error in one is logged and
// the next one runs.
//
//   button->onClick.AddListener({this, &Shop::OnBuy});
//   button->onClick.AddPersistentListener(shop, "Buy", 3);   // Shop::Buy(int) with 3
//   slider->onValueChanged.AddPersistentListener(volume, "SetVolume");   // gets the value
#pragma once

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/vector2.h"
#include "engine/script/method_table.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

enum class PersistentListenerMode { EventDefined, Void, Argument };
enum class UIEventCallState { Off, RuntimeOnly };

struct PersistentListener {
    Ref<Object> target;
    std::string methodName;
    PersistentListenerMode mode = PersistentListenerMode::EventDefined;
    MethodArg argument;
    UIEventCallState callState = UIEventCallState::RuntimeOnly;
};

class UIEventBase {
public:
    // Wires a method by name: it gets the event's argument (events of one argument; others call
    // it with none).
    void AddPersistentListener(const Ref<Object>& target, std::string methodName);
    // Wires a method by name with a fixed argument (or none: MethodArg()).
    void AddPersistentListener(const Ref<Object>& target, std::string methodName, MethodArg argument);
    int GetPersistentEventCount() const { return static_cast<int>(persistent_.size()); }
    // Throw ArgumentOutOfRangeError for an index out of range.
    const std::string& GetPersistentMethodName(int index) const;
    Ref<Object> GetPersistentTarget(int index) const;
    void SetPersistentListenerState(int index, UIEventCallState state);
    void RemovePersistentListeners() { persistent_.clear(); }

protected:
    UIEventBase() = default;
    // Calls every persistent listener; `eventArg` is the argument of a one-argument event.
    void InvokePersistent(const MethodArg* eventArg, bool argumentSupported) const;

private:
    std::vector<PersistentListener> persistent_;
};

namespace detail {

// The argument of a one-argument event as a call-by-name argument.
template <class T>
MethodArg ToMethodArg(const T& value, bool& supported) {
    using U = std::remove_cvref_t<T>;
    supported = true;
    if constexpr (std::is_same_v<U, bool>) return MethodArg(value ? 1 : 0);
    else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) return MethodArg(static_cast<int>(value));
    else if constexpr (std::is_floating_point_v<U>) return MethodArg(static_cast<float>(value));
    else if constexpr (std::is_convertible_v<const U&, std::string_view>) return MethodArg(std::string_view(value));
    else if constexpr (requires { value.handleId(); }) return MethodArg(value);
    else {
        supported = false;
        return MethodArg();
    }
}

}  // namespace detail

template <class... A>
class UIEvent : public UIEventBase {
public:
    using Listener = Delegate<void(A...)>;

    UIEvent() = default;
    UIEvent(const UIEvent&) = default;
    UIEvent& operator=(const UIEvent&) = delete;
    virtual ~UIEvent() = default;

    // Returns the delegate: keep it to remove a lambda later.
    Listener AddListener(Listener listener) { return runtime_.Add(std::move(listener)); }
    void RemoveListener(const Listener& listener) { runtime_.Remove(listener); }
    // Every runtime listener; persistent ones stay.
    void RemoveAllListeners() { runtime_.Clear(); }
    int listenerCount() const { return runtime_.count(); }

    void Invoke(A... args) {
        if constexpr (sizeof...(A) == 1) {
            bool supported = false;
            MethodArg arg = detail::ToMethodArg(args..., supported);
            InvokePersistent(&arg, supported);
        } else {
            InvokePersistent(nullptr, sizeof...(A) == 0);
        }
        runtime_.Raise(args...);
    }

private:
    Event<void(A...)> runtime_;
};

}  // namespace engine
