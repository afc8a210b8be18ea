/*
 * Gives each engine object its identity and takes in requests to destroy it. Constructing an
 * object fills a slot in a shared handle table; releasing the handle empties the slot and raises
 * its generation, which cuts off older handles. Destroy merely queues work in the shared engine
 * state for the end-of-frame pass, while DestroyImmediate does it inside the call. Failures caught
 * in script calls and event handlers are turned into one log line here.
 */
#include "engine/core/object.h"

#include "engine/core/event.h"
#include "engine/core/internal.h"
#include "engine/log/log.h"

#include <string>

namespace engine {
namespace detail {

EngineState& State() {
    static EngineState* state = new EngineState();  // never freed: objects may outlive statics
    return *state;
}

HandleId AllocateHandle(Object* object) {
    EngineState& s = State();
    std::uint32_t slot;
    if (!s.freeSlots.empty()) {
        slot = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(g_handleSlots.size());
        g_handleSlots.push_back(HandleSlot{});
    }
    g_handleSlots[slot].object = object;
    return HandleId{slot, g_handleSlots[slot].generation};
}

void ReleaseHandle(HandleId id) {
    if (id.slot == 0) return;
    HandleSlot& slot = g_handleSlots[id.slot];
    // Makes a second release harmless. Releasing {7, 3} leaves slot 7 at generation 4, so the next
    // object there gets {7, 4} and another release of {7, 3} stops here.
    if (slot.generation != id.generation) return;
    slot.object = nullptr;
    ++slot.generation;
    State().freeSlots.push_back(id.slot);
}

void ThrowNullRef(const char* what) {
    throw NullReferenceError(what ? what : "the object has been destroyed or was never set");
}

// A std::runtime_error "bad index" from Update of class Door on an object named Gate logs "Error:
// bad index (in Door.Update of 'Gate')". A null error means that something other than a
// std::exception was thrown.
void LogScriptFailure(const Object* target, const char* what, const std::exception* error) {
    std::string text;
    if (auto* e = dynamic_cast<const Error*>(error)) {
        text = std::string(e->TypeName()) + ": " + e->what();
    } else if (error) {
        text = std::string("Error: ") + error->what();
    } else {
        text = "Error: unknown failure";
    }
    text += " (in ";
    if (target) {
        text += target->ClassName();
        text += '.';
        text += what;
        text += " of '";
        text += target->name();
        text += "')";
    } else {
        text += what;
        text += ')';
    }
    Debug::LogError(text);
}

std::uint64_t NextDelegateId() {
    static std::uint64_t next = 1;
    return next++;
}

void LogHandlerFailure(const Object* target, const std::exception* error) {
    LogScriptFailure(target, "event handler", error);
}

void ThrowArgumentMismatch(const std::string& method, MethodArg::Kind wanted, MethodArg::Kind given) {
    throw ArgumentError("method " + method + " takes " + MethodArgKindName(wanted) + ", not " +
                        MethodArgKindName(given));
}

}  // namespace detail

const char* MethodArgKindName(MethodArg::Kind kind) {
    switch (kind) {
        case MethodArg::Kind::None: return "no argument";
        case MethodArg::Kind::Text: return "a text";
        case MethodArg::Kind::Int: return "an int";
        case MethodArg::Kind::Float: return "a float";
        case MethodArg::Kind::Object: return "an object";
    }
    return "?";
}

Object::Object() {
    detail::EngineState& s = detail::State();
    // The reservation is cleared as soon as it is used, so exactly one object takes over the
    // reserved slot and the next one allocates its own.
    if (s.reservedHandle.slot != 0) {
        handle_ = s.reservedHandle;
        s.reservedHandle = {};
        detail::g_handleSlots[handle_.slot].object = this;
    } else {
        handle_ = detail::AllocateHandle(this);
    }
    instanceId_ = s.nextInstanceId++;
}

Object::Object(const Object&) : Object() {}

Object::~Object() {
    // Objects that went through the destroy functions have released their handle already. This
    // covers those deleted in another way, whose slot would otherwise keep pointing to freed
    // memory.
    if (detail::ResolveHandle(handle_) == this) detail::ReleaseHandle(handle_);
}

void Object::Destroy(const Ref<Object>& object, float delay) {
    Object* o = object.get();
    if (!o) return;
    detail::EngineState& s = detail::State();
    if (dynamic_cast<Transform*>(o)) {
        Debug::LogError("a Transform cannot be destroyed on its own; destroy its game object instead");
        return;
    }
    // The pending mark is not set yet, so the object can still be destroyed earlier by another
    // call. A zero or negative delay goes straight to the queue.
    if (delay > 0.0f) {
        s.delayedDestroys.push_back(detail::DelayedDestroy{object, delay, 0.0f, detail::FrameNumber()});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        // Repeated requests for a game object are dropped here. A component may be queued twice,
        // but its Ref reads null after the first destroy.
        if (go->destroyPending()) return;
        ObjectAccess::SetDestroyPending(go);
    }
    s.destroyQueue.push_back(object);
}

void Object::DestroyImmediate(const Ref<Object>& object) {
    Object* o = object.get();
    if (!o) return;
    if (dynamic_cast<Transform*>(o)) {
        Debug::LogError("a Transform cannot be destroyed on its own; destroy its game object instead");
        return;
    }
    detail::DestroyNow(o);
}

void Object::DontDestroyOnLoad(const Ref<Object>& object) {
    Object* o = object.get();
    if (!o) return;
    GameObject* go = dynamic_cast<GameObject*>(o);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(o)) go = c->owner();
    }
    if (!go) return;
    Transform* t = go->rawTransform();
    while (t->rawParent()) t = t->rawParent();
    ObjectAccess::SetDontDestroyOnLoad(t->owner(), true);
}

}  // namespace engine
