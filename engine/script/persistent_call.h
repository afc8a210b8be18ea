// A call of a table method by name that a scene or prefab wires: a button's click listener, an
// animation event. Copies made by Instantiate point at the copied target, like any Ref.
//
//   button->onClick.AddPersistent({popup, "Close"});          // popup: a Ref to a component
//   clip.events.push_back({wheel->gameObject(), "CheckMissed"});   // every component that has it
#pragma once

#include "engine/core/game_object.h"
#include "engine/script/method_table.h"

#include <string>

namespace engine {

class PersistentCall {
public:
    PersistentCall() = default;
    // Calls the method on this component.
    PersistentCall(Ref<Component> target, std::string method, MethodArg argument = {})
        : component_(std::move(target)), method_(std::move(method)), argument_(std::move(argument)) {}
    // Calls the method on every component of this game object that has it.
    PersistentCall(Ref<GameObject> target, std::string method, MethodArg argument = {})
        : gameObject_(std::move(target)), method_(std::move(method)), argument_(std::move(argument)) {}

    // Runs the call with its fixed argument, or with `dynamicArgument` when it has none. A
    // destroyed target does nothing; a target without the method, or an error escaping it, is
    // logged. Returns whether some method ran.
    bool Invoke(const MethodArg& dynamicArgument = {}) const;

    const std::string& method() const { return method_; }
    bool targetAlive() const { return component_ || gameObject_; }

private:
    Ref<Component> component_;
    Ref<GameObject> gameObject_;
    std::string method_;
    MethodArg argument_;
};

// Calls `method` of `target`'s method table (a coroutine method is started on it). Errors are
// logged; returns false when the target is null or has no such method (logged).
bool CallByName(const Ref<Component>& target, std::string_view method, const MethodArg& argument = {});

}  // namespace engine
