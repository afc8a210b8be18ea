/*
 * Stores listeners wired by name and calls them when an event is invoked. InvokePersistent
 * resolves each target to one or more components, and CallOne looks the method up in the
 * component's class, picks the argument by the listener's mode and makes the call. Names are
 * resolved at call time, so a wrong one shows up as a logged error on invoking, not on wiring.
 */
#include "engine/ui/ui_event.h"

#include "engine/core/internal.h"
#include "engine/log/log.h"

namespace engine {

namespace {

void CallOne(Component* c, const PersistentListener& call, const MethodArg* eventArg, bool argumentSupported) {
    const MethodEntry* entry = c->GetClass().FindMethod(call.methodName);
    if (!entry) {
        Debug::LogError("UI event: " + std::string(c->ClassName()) + " on '" + c->name() + "' has no method " +
                        call.methodName);
        return;
    }
    MethodArg arg;
    switch (call.mode) {
        case PersistentListenerMode::Void: break;
        case PersistentListenerMode::Argument: arg = call.argument; break;
        case PersistentListenerMode::EventDefined:
            // Tested before the support check, so a method without a parameter can listen to an
            // event whose argument can't be passed by name.
            if (entry->parameter == MethodArg::Kind::None) break;
            // Events with no argument or with two pass a null eventArg, so a method that wants a
            // parameter ends here.
            if (!eventArg || !argumentSupported) {
                Debug::LogError("UI event: " + std::string(c->ClassName()) + "." + call.methodName +
                                " wants an argument this event cannot pass by name");
                return;
            }
            arg = *eventArg;
            break;
    }
    detail::CallMethod(c, *entry, arg, call.methodName.c_str());
}

}  // namespace

void UIEventBase::AddPersistentListener(const Ref<Object>& target, std::string methodName) {
    PersistentListener call;
    call.target = target;
    call.methodName = std::move(methodName);
    call.mode = PersistentListenerMode::EventDefined;
    persistent_.push_back(std::move(call));
}

void UIEventBase::AddPersistentListener(const Ref<Object>& target, std::string methodName, MethodArg argument) {
    PersistentListener call;
    call.target = target;
    call.methodName = std::move(methodName);
    // An empty MethodArg selects Void, which calls with no argument; a fixed 3 selects Argument
    // and hides the event's own value.
    call.mode = argument.kind() == MethodArg::Kind::None ? PersistentListenerMode::Void : PersistentListenerMode::Argument;
    call.argument = std::move(argument);
    persistent_.push_back(std::move(call));
}

// The reference points into the listener list, so adding or removing listeners can invalidate it.
const std::string& UIEventBase::GetPersistentMethodName(int index) const {
    if (index < 0 || index >= GetPersistentEventCount())
        throw ArgumentOutOfRangeError("persistent listener index " + std::to_string(index) + " is out of range");
    return persistent_[std::size_t(index)].methodName;
}

Ref<Object> UIEventBase::GetPersistentTarget(int index) const {
    if (index < 0 || index >= GetPersistentEventCount())
        throw ArgumentOutOfRangeError("persistent listener index " + std::to_string(index) + " is out of range");
    return persistent_[std::size_t(index)].target;
}

void UIEventBase::SetPersistentListenerState(int index, UIEventCallState state) {
    if (index < 0 || index >= GetPersistentEventCount())
        throw ArgumentOutOfRangeError("persistent listener index " + std::to_string(index) + " is out of range");
    persistent_[std::size_t(index)].callState = state;
}

void UIEventBase::InvokePersistent(const MethodArg* eventArg, bool argumentSupported) const {
    if (persistent_.empty()) return;
    // A listener may rewire the event: walk a copy.
    std::vector<PersistentListener> calls = persistent_;
    for (const PersistentListener& call : calls) {
        if (call.callState == UIEventCallState::Off) continue;
        Object* target = call.target.get();
        // A target that no longer exists is skipped without a log entry.
        if (!target) continue;
        if (auto* c = dynamic_cast<Component*>(target)) {
            CallOne(c, call, eventArg, argumentSupported);
        } else if (auto* go = dynamic_cast<GameObject*>(target)) {
            // Every component of the object that has the method.
            std::vector<Ref<Component>> receivers;
            // Receivers are gathered before the first call, because a called method may add or
            // remove components and shift the indices. Each reference is checked again before its
            // call, in case an earlier receiver destroyed that component.
            for (int i = 0; i < go->componentCount(); ++i) {
                Component* comp = go->rawComponent(i);
                if (comp->GetClass().FindMethod(call.methodName)) receivers.emplace_back(comp);
            }
            if (receivers.empty())
                Debug::LogError("UI event: no component of '" + go->name() + "' has a method " + call.methodName);
            for (auto& r : receivers)
                if (Component* comp = r.get()) CallOne(comp, call, eventArg, argumentSupported);
        }
    }
}

}  // namespace engine
