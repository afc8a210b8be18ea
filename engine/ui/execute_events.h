// Sending a UI event to the handlers of an object.
//
//   ExecuteEvents::Execute(go, data, &IPointerClickHandler::OnPointerClick);
//   auto handler = ExecuteEvents::ExecuteHierarchy(go, data, &IPointerDownHandler::OnPointerDown);
//
// Execute calls every active, enabled handler component of the object, in component order;
// an error escaping a handler is logged with the component and the next one runs.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/event_handlers.h"

#include <exception>
#include <utility>
#include <vector>

namespace engine {

class ExecuteEvents {
public:
    // True when some handler was called.
    template <class H, class D, class E>
    static bool Execute(const Ref<GameObject>& target, E& data, void (H::*method)(D&)) {
        GameObject* go = target.get();
        if (!go) return false;
        std::vector<std::pair<Ref<Component>, H*>> handlers;
        Collect<H>(go, handlers);
        for (auto& entry : handlers) {
            if (!entry.first) continue;
            H* handler = entry.second;
            D& d = data;
            Call(entry.first.get(), [&] { (handler->*method)(d); });
        }
        return !handlers.empty();
    }

    // Sends the event to `root` or, failing a handler there, to the first parent that has
    // one. Returns the object that handled it, or null.
    template <class H, class D, class E>
    static Ref<GameObject> ExecuteHierarchy(const Ref<GameObject>& root, E& data, void (H::*method)(D&)) {
        for (GameObject* go = root.get(); go;) {
            if (Execute(Ref<GameObject>(go), data, method)) return Ref<GameObject>(go);
            Transform* parent = go->rawTransform()->rawParent();
            go = parent ? parent->owner() : nullptr;
        }
        return nullptr;
    }

    // Whether the object has an active, enabled handler of H.
    template <class H>
    static bool CanHandleEvent(const GameObject* go) {
        if (!go) return false;
        for (int i = 0; i < go->componentCount(); ++i) {
            Component* c = go->rawComponent(i);
            if (dynamic_cast<H*>(c) && ShouldSend(c)) return true;
        }
        return false;
    }

    // The object itself or its first parent that can handle H; null when none can.
    template <class H>
    static Ref<GameObject> GetEventHandler(const Ref<GameObject>& root) {
        for (GameObject* go = root.get(); go;) {
            if (CanHandleEvent<H>(go)) return Ref<GameObject>(go);
            Transform* parent = go->rawTransform()->rawParent();
            go = parent ? parent->owner() : nullptr;
        }
        return nullptr;
    }

private:
    static bool ShouldSend(const Component* c);
    template <class H>
    static void Collect(GameObject* go, std::vector<std::pair<Ref<Component>, H*>>& out) {
        for (int i = 0; i < go->componentCount(); ++i) {
            Component* c = go->rawComponent(i);
            if (H* h = dynamic_cast<H*>(c); h && ShouldSend(c)) out.emplace_back(Ref<Component>(c), h);
        }
    }
    template <class F>
    static void Call(Component* target, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogFailure(target, &e);
        } catch (...) {
            LogFailure(target, nullptr);
        }
    }
    static void LogFailure(const Component* target, const std::exception* error);
};

}  // namespace engine
