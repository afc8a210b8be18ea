/*
 * Looks a method up by name at the moment of the call and runs it with one argument, on a single
 * component or on those of a game object that have it. A dead target is silent, while a live one
 * without the method logs an error.
 */
#include "engine/script/persistent_call.h"

#include "engine/core/internal.h"
#include "engine/log/log.h"

namespace engine {

bool CallByName(const Ref<Component>& target, std::string_view method, const MethodArg& argument) {
    Component* c = target.get();
    if (!c) return false;
    const MethodEntry* entry = c->GetClass().FindMethod(method);
    if (!entry) {
        Debug::LogError(std::string(c->ClassName()) + " on '" + c->name() + "' has no method " + std::string(method));
        return false;
    }
    detail::CallMethod(c, *entry, argument, entry->name.c_str());
    return true;
}

bool PersistentCall::Invoke(const MethodArg& dynamicArgument) const {
    // Only kind None gives way to the dynamic argument; a fixed argument of another kind wins
    // whatever its value.
    const MethodArg& arg = argument_.kind() == MethodArg::Kind::None ? dynamicArgument : argument_;
    if (component_) return CallByName(component_, method_, arg);
    GameObject* go = gameObject_.get();
    if (!go) return false;
    // Snapshot first: a called method may change the component list while the loop runs.
    std::vector<Ref<Component>> receivers;
    for (int i = 0; i < go->componentCount(); ++i) receivers.emplace_back(go->rawComponent(i));
    bool ran = false;
    for (auto& r : receivers) {
        Component* c = r.get();
        if (!c) continue;
        if (const MethodEntry* entry = c->GetClass().FindMethod(method_)) {
            ran = true;
            detail::CallMethod(c, *entry, arg, entry->name.c_str());
        }
    }
    if (!ran) Debug::LogError("no component of '" + go->name() + "' has a method " + method_);
    return ran;
}

}  // namespace engine
