/*
 * Runs the engine's frame and the drivers that repeat it. A frame sets the time, loads a requested
 * level, takes input, and then runs Start, Update, coroutines, Invokes, LateUpdate, GUI and
 * drawing before queued objects are destroyed. The stages, frame number and quit flags sit in one
 * shared state, while the script lists come from the engine state. Drivers check for a quit
 * request between frames and leave the call to Quit to their caller.
 */
#include "engine/core/player_loop.h"

#include "engine/core/application.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/internal.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/script/native_message.h"
#include "engine/time/time.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace engine {
namespace {

struct LoopState {
    std::function<void()> input;
    std::function<void()> draw;
    std::function<void(const std::function<void()>&)> gui;
    bool paused = false;
    std::atomic<bool> quitRequested{false};  // set from signal handlers too
    bool quitDone = false;
    std::uint64_t frame = 0;
};

LoopState& L() {
    static auto* l = new LoopState();
    return *l;
}

using detail::State;


void StartPass() {
    auto& s = State();
    auto& queue = s.startQueue;
    auto& keep = s.startKeep;
    keep.clear();
    // The size is read again at each step, so scripts queued by a Start call are reached in this
    // same pass.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        MonoBehaviour* m = queue[i].get();
        if (!m || ObjectAccess::Started(m) || ObjectAccess::ScriptDestroyed(m)) continue;
        if (!ObjectAccess::Enabled(m) || !m->owner()->activeInHierarchy()) {
            // Waiting scripts keep their StartQueued mark, which stops QueueStart from adding them
            // a second time.
            keep.push_back(queue[i]);
            continue;
        }
        // Started is set before the call, so a Start that throws is not repeated. Refreshing the
        // running flag here lets the script receive Update in this very frame.
        ObjectAccess::Started(m) = true;
        ObjectAccess::StartQueued(m) = false;
        detail::RefreshRunning(m);
        detail::CallSafely(m, "Start", [m] { m->Start(); });
    }
    queue.swap(keep);
    keep.clear();
}

// The scripts of one call list that the frame calls reach, in creation order. The list is
// read afresh at each step: a call may disable, destroy or enable scripts further on (they
// are skipped or reached accordingly) or add scripts (they wait for their Start).
template <class F>
void ForEachRunning(LoopCall list, const char* what, F call) {
    auto& scripts = State().callLists[list == kLoopUpdate ? 0 : list == kLoopLateUpdate ? 1 : 2];
    // The size is fixed at the start, so scripts registered during the pass are not visited by it.
    for (std::size_t i = 0, n = scripts.size(); i < n; ++i) {
        MonoBehaviour* m = scripts[i];
        if (!m || !ObjectAccess::Running(m)) continue;
        try {
            call(m);
        } catch (const std::exception& e) {
            detail::LogScriptFailure(m, what, &e);
        } catch (...) {
            detail::LogScriptFailure(m, what, nullptr);
        }
    }
}

// Every live script that has woken, on an active object, for application messages.
template <class F>
void ForEachAwake(const char* what, F call) {
    // The targets are copied as Refs first, because a callback may register scripts and so
    // reallocate the list, or destroy a script further on.
    std::vector<Ref<MonoBehaviour>> targets;
    for (MonoBehaviour* m : State().scripts)
        if (m && ObjectAccess::AwakeDone(m) && !ObjectAccess::ScriptDestroyed(m) && m->owner()->activeInHierarchy())
            targets.emplace_back(m);
    for (auto& ref : targets)
        if (MonoBehaviour* m = ref.get()) detail::CallSafely(m, what, [&] { call(m); });
}

}  // namespace

namespace detail {
std::uint64_t FrameNumber() { return L().frame; }
}  // namespace detail

void PlayerLoop::RunFrame(float realSeconds) {
    LoopState& l = L();
    detail::TimeControl::BeginFrame(realSeconds);
    // Raised before any script runs, so a delayed destroy requested during the last frame starts
    // to count its time in this one.
    ++l.frame;
    detail::RunPendingLevelLoad();

    if (l.input) detail::CallSafely(nullptr, "input", l.input);
    detail::DeliverNativeMessages();
    RunFrameHooks(FramePhase::BeforeUpdate);

    StartPass();
    ForEachRunning(kLoopUpdate, "Update", [](MonoBehaviour* m) { m->Update(); });
    detail::RunCoroutinePass();
    detail::RunInvokePass();
    ForEachRunning(kLoopLateUpdate, "LateUpdate", [](MonoBehaviour* m) { m->LateUpdate(); });
    RunFrameHooks(FramePhase::AfterUpdate);

    if (l.gui) {
        // The stage receives the OnGUI pass as a function and decides when to call it. Without a
        // stage the pass runs directly.
        detail::CallSafely(nullptr, "GUI", [&] { l.gui([] { RunOnGuiPass(); }); });
    } else {
        RunOnGuiPass();
    }
    if (l.draw) detail::CallSafely(nullptr, "drawing", l.draw);

    // Comes before the destruction pass, so objects queued by Destroy in this frame still exist
    // here.
    detail::RunEndOfFramePass();
    detail::RunDestructionPass();
    RunFrameHooks(FramePhase::EndOfFrame);
}

void PlayerLoop::RunOnGuiPass() { ForEachRunning(kLoopOnGUI, "OnGUI", [](MonoBehaviour* m) { m->OnGUI(); }); }

void PlayerLoop::SetPaused(bool paused) {
    LoopState& l = L();
    if (l.paused == paused) return;
    l.paused = paused;
    ForEachAwake("OnApplicationPause", [paused](MonoBehaviour* m) { m->OnApplicationPause(paused); });
    if (paused) RunFrameHooks(FramePhase::ApplicationPause);
}

bool PlayerLoop::paused() { return L().paused; }

void PlayerLoop::RequestQuit() { L().quitRequested = true; }
bool PlayerLoop::quitRequested() { return L().quitRequested || Application::quitRequested(); }

void PlayerLoop::Quit() {
    LoopState& l = L();
    if (l.quitDone) return;
    // Set before the callbacks, so a script that calls Quit from OnApplicationQuit does not start
    // the sequence again.
    l.quitDone = true;
    l.quitRequested = true;
    ForEachAwake("OnApplicationQuit", [](MonoBehaviour* m) { m->OnApplicationQuit(); });
    detail::DestroyAllObjects();
    RunFrameHooks(FramePhase::ApplicationQuit);
}

void PlayerLoop::SetInputStage(std::function<void()> stage) { L().input = std::move(stage); }
void PlayerLoop::SetDrawStage(std::function<void()> stage) { L().draw = std::move(stage); }
void PlayerLoop::SetGuiStage(std::function<void(const std::function<void()>&)> stage) { L().gui = std::move(stage); }

void PlayerLoop::ResetForTests() {
    // Destroying objects runs script callbacks that may schedule new work, so it comes before the
    // resets. The input, draw and GUI stages stay installed.
    detail::DestroyAllObjects();
    detail::ResetScheduler();
    detail::ClearNativeMessages();
    detail::ResetScenes();
    detail::TimeControl::Reset();
    LoopState& l = L();
    l.paused = false;
    l.quitRequested = false;
    l.quitDone = false;
    l.frame = 0;
    Application::ClearQuitRequest();
}

int FixedStepDriver::Run(int frames) {
    int run = 0;
    // A quit request lets the current frame finish: asked for in the third frame of Run(10), it
    // makes the result 3.
    while (run < frames && !PlayerLoop::quitRequested()) {
        PlayerLoop::RunFrame(step_);
        ++run;
    }
    return run;
}

WallClockDriver::WallClockDriver(std::function<int()> targetFrameRate) : targetFrameRate_(std::move(targetFrameRate)) {}

int WallClockDriver::Run(int maxFrames) {
    using clock = std::chrono::steady_clock;
    detail::TimeControl::UseWallClock(true);
    auto last = clock::now();
    int run = 0;
    bool first = true;
    // A negative maxFrames means no limit.
    while (!PlayerLoop::quitRequested() && (maxFrames < 0 || run < maxFrames)) {
        auto frameStart = clock::now();
        double dt = first ? 0.0 : std::chrono::duration<double>(frameStart - last).count();
        first = false;
        last = frameStart;
        PlayerLoop::RunFrame(static_cast<float>(dt));
        ++run;
        int rate = targetFrameRate_ ? targetFrameRate_() : 60;
        if (rate <= 0) rate = 60;
        {
            // The wait is measured from the start of the frame, so work time is included. At a
            // rate of 50 a frame lasts 20 ms: after 5 ms of work it sleeps about 15, and after 30
            // ms it does not sleep, with the longer time passed on as the next frame's dt.
            auto next = frameStart + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / rate));
            std::this_thread::sleep_until(next);
        }
    }
    return run;
}

}  // namespace engine
