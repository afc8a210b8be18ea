// Engine services that are not components (the web poller, the audio mixer, the preference
// store) hook into the player loop here. The loop runs each phase's hooks in the order added.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

enum class FramePhase {
    BeforeUpdate,      // start of a frame, after input and native messages: poll I/O
    AfterUpdate,       // after LateUpdate: advance audio time
    EndOfFrame,        // after end-of-frame waits and destruction: commit stores
    ApplicationPause,  // the application is paused (focus lost, minimised)
    ApplicationQuit,   // the application quits
};

using FrameHookId = std::uint64_t;

FrameHookId AddFrameHook(FramePhase phase, std::function<void()> hook);
void RemoveFrameHook(FrameHookId id);
// Called by the player loop (and by tests that drive a phase by hand).
void RunFrameHooks(FramePhase phase);

}  // namespace engine
