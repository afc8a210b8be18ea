/*
 * Holds the callbacks of all frame phases in one list, each stored with its phase and a running id
 * that serves for removal. A run copies the list first, so a hook added during it waits for the
 * next run and one removed may still be called in this one.
 */
#include "engine/core/frame_hooks.h"

#include "engine/log/log.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace engine {
namespace {

struct Hook {
    FrameHookId id;
    FramePhase phase;
    std::function<void()> fn;
};

// Built on first use, so static initialisers elsewhere can already add hooks.
std::vector<Hook>& Hooks() {
    static std::vector<Hook> hooks;
    return hooks;
}

FrameHookId nextId = 1;

}  // namespace

FrameHookId AddFrameHook(FramePhase phase, std::function<void()> hook) {
    FrameHookId id = nextId++;
    Hooks().push_back(Hook{id, phase, std::move(hook)});
    return id;
}

void RemoveFrameHook(FrameHookId id) {
    auto& hooks = Hooks();
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [id](const Hook& h) { return h.id == id; }),
                hooks.end());
}

void RunFrameHooks(FramePhase phase) {
    // A hook may add or remove hooks while it runs: walk a copy.
    std::vector<Hook> copy = Hooks();
    for (auto& h : copy) {
        if (h.phase != phase) continue;
        try {
            h.fn();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
}

}  // namespace engine
