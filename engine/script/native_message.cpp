/*
 * Carries text messages from any thread to component methods found by name. Posting locks the one
 * shared queue and appends; delivery takes the whole queue under the lock, then runs the methods
 * after releasing it. A method that posts again therefore does not deadlock, and its message waits
 * for the next delivery. The C entry point replaces null pointers before they reach std::string.
 */
#include "engine/script/native_message.h"

#include "engine/core/internal.h"
#include "engine/log/log.h"

#include <mutex>

namespace engine {
namespace {

struct NativeMessage {
    std::string object;
    std::string method;
    std::string text;
};

struct Queue {
    std::mutex mutex;
    std::vector<NativeMessage> messages;
};

Queue& Q() {
    // Allocated once and not deleted, so a thread still posting during process exit finds a live
    // mutex.
    static auto* q = new Queue();
    return *q;
}

GameObject* FindByExactName(const std::string& name) {
    for (auto& go : detail::State().objects)
        if (go && !go->isAsset() && !go->destroyPending() && go->rawName() == name) return go.get();
    return nullptr;
}

}  // namespace

void SendNativeMessage(std::string objectName, std::string methodName, std::string text) {
    std::lock_guard<std::mutex> lock(Q().mutex);
    Q().messages.push_back(NativeMessage{std::move(objectName), std::move(methodName), std::move(text)});
}

namespace detail {

void DeliverNativeMessages() {
    std::vector<NativeMessage> batch;
    {
        std::lock_guard<std::mutex> lock(Q().mutex);
        if (Q().messages.empty()) return;
        batch.swap(Q().messages);
    }
    for (auto& m : batch) {
        GameObject* go = FindByExactName(m.object);
        if (!go) {
            Debug::LogWarning("native message " + m.method + " dropped: no object named '" + m.object + "'");
            continue;
        }
        // Refs are collected before the first call because a method may add or destroy components;
        // one destroyed meanwhile reads as null and is skipped below.
        std::vector<Ref<Component>> receivers;
        for (int i = 0; i < go->componentCount(); ++i) receivers.emplace_back(go->rawComponent(i));
        bool received = false;
        MethodArg arg(m.text);
        for (auto& r : receivers) {
            Component* c = r.get();
            if (!c) continue;
            const MethodEntry* entry = c->GetClass().FindMethod(m.method);
            if (!entry) continue;
            received = true;
            CallMethod(c, *entry, arg, entry->name.c_str());
        }
        if (!received)
            Debug::LogWarning("native message " + m.method + " dropped: '" + m.object + "' has no such method");
    }
}

void ClearNativeMessages() {
    std::lock_guard<std::mutex> lock(Q().mutex);
    Q().messages.clear();
}

}  // namespace detail
}  // namespace engine

extern "C" void BwSendNativeMessage(const char* objectName, const char* methodName, const char* text) {
    engine::SendNativeMessage(objectName ? objectName : "", methodName ? methodName : "", text ? text : "");
}
