// The coroutine scheduler and Invokes.
#include "engine/script/coroutine.h"

#include "engine/core/internal.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include <algorithm>

namespace engine {
namespace detail {

// Runs coroutines step by step from two frame passes and calls named methods after a delay.
// Launching checks the host, records the routine in a shared list and resumes it at once; each
// co_yield stores in the promise what to wait for, and the main or end-of-frame pass tests that
// before resuming. A routine that waits for another is not polled: the other's end wakes it
// through a waiter list. Ended routines and cancelled Invokes are first marked and erased only
// after a pass's loop, because script code can stop or add entries while the loop walks the list
// by index.
struct CoroutineState {
    Coroutine::Handle handle;
    MonoBehaviour* host = nullptr;
    // Log messages resolve this id instead of using `host`, since a step may have destroyed the
    // component.
    HandleId hostId;
    std::string name;
    bool running = false;
    // Set when a stop arrives during the routine's own step: a frame that is executing cannot be
    // destroyed, so Resume ends it once the step suspends.
    bool stopRequested = false;
    // Once true, `handle` is empty, so test this before touching the promise.
    bool ended = false;
    // Raw pointers to routines whose promise holds this state in `awaited`. A waiter that ends
    // first removes itself here.
    std::vector<CoroutineState*> waiters;
};

namespace {
// Number of the latest end-of-frame pass. A yield records it, and only a later pass may resume
// that routine.
std::uint64_t g_endOfFramePass = 0;
}

class CoroutineScheduler {
public:
    static std::vector<std::shared_ptr<CoroutineState>>& Active() {
        // Allocated once and not freed, so no static destructor runs on the list at exit.
        static auto* active = new std::vector<std::shared_ptr<CoroutineState>>();
        return *active;
    }

    static CoroutineHandle Start(MonoBehaviour* host, Coroutine routine, std::string name) {
        auto state = Launch(host, std::move(routine), std::move(name));
        return CoroutineHandle(std::move(state));
    }

    // Returns null when the start is refused, and the routine's frame is then freed by its
    // Coroutine object. A returned state may already be ended, as the first step runs in here.
    static std::shared_ptr<CoroutineState> Launch(MonoBehaviour* host, Coroutine routine, std::string name) {
        if (!routine) return nullptr;
        Ref<MonoBehaviour> hostRef(host);
        if (!hostRef || ObjectAccess::ScriptDestroyed(host) || host->owner()->isAsset()) {
            Debug::LogError("a coroutine cannot start on a destroyed component");
            return nullptr;
        }
        if (!host->owner()->activeInHierarchy()) {
            Debug::LogError(std::string("coroutine ") + (name.empty() ? "" : "'" + name + "' ") + "of " +
                            host->ClassName() + " cannot start: the game object '" + host->name() +
                            "' is inactive");
            return nullptr;
        }
        auto state = std::make_shared<CoroutineState>();
        // From here the scheduler owns the frame, and End is what destroys it.
        state->handle = routine.Release();
        state->handle.promise().state = state.get();
        state->host = host;
        state->hostId = host->handleId();
        state->name = std::move(name);
        // Listed before the first step, so that a StopAllCoroutines made inside that step finds
        // this routine too.
        Active().push_back(state);
        Resume(*state);
        return state;
    }

    static void Resume(CoroutineState& s) {
        auto& p = s.handle.promise();
        // The old wait is cleared before the step, because the step's next co_yield writes a new
        // one into the same fields.
        p.wait = WaitKind::None;
        p.operation.reset();
        p.awaited.reset();
        s.running = true;
        s.handle.resume();
        s.running = false;
        // Must come before the done() test: a routine that threw also stands at its final suspend
        // point, and its error would go unreported.
        if (p.error) {
            std::exception_ptr error = std::exchange(p.error, nullptr);
            const Object* target = ResolveHandle(s.hostId);
            std::string what = s.name.empty() ? std::string("coroutine") : "coroutine " + s.name;
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                LogScriptFailure(target, what.c_str(), &e);
            } catch (...) {
                LogScriptFailure(target, what.c_str(), nullptr);
            }
            // A failure counts as finishing, so waiters go on at once instead of hanging.
            End(s, true);
        } else if (s.handle.done()) {
            End(s, true);
        } else if (s.stopRequested) {
            End(s, false);
        }
    }

    // Ends a suspended routine: frees its frame, then wakes what waited on it (at once when
    // it finished, at the next frame when it was stopped).
    static void End(CoroutineState& s, bool finished) {
        if (s.ended) return;
        s.ended = true;
        auto& p = s.handle.promise();
        // The promise lives in the frame, so this unlinking has to happen before the frame is
        // destroyed.
        if (p.awaited) {
            auto& w = p.awaited->waiters;
            w.erase(std::remove(w.begin(), w.end(), &s), w.end());
        }
        std::vector<CoroutineState*> waiters = std::move(s.waiters);
        s.waiters.clear();
        // Destroying the frame runs the destructors of its locals, which may call back into the
        // scheduler. By then the state is marked ended and has neither handle nor host.
        auto handle = std::exchange(s.handle, {});
        s.host = nullptr;
        handle.destroy();
        for (CoroutineState* w : waiters) {
            // An earlier waiter's step, or the frame's destruction, may have ended this one,
            // leaving its handle empty.
            if (w->ended) continue;
            auto& wp = w->handle.promise();
            if (finished && !w->running) {
                Resume(*w);
            } else {
                // Turns the wait into a plain next-frame wait: if the routine is stopped in frame
                // 10, its waiter resumes in the main pass of frame 11.
                wp.awaited.reset();
                wp.wait = WaitKind::NextFrame;
                wp.yieldFrame = FrameNumber();
            }
        }
    }

    static void Stop(const std::shared_ptr<CoroutineState>& s) {
        if (!s || s->ended) return;
        if (s->running) {
            s->stopRequested = true;
            return;
        }
        End(*s, false);
    }

    static void Stop(const CoroutineHandle& h) { Stop(h.state_); }

    template <class Pred>
    static void StopWhere(Pred pred) {
        auto& active = Active();
        // The size is read again each round, since destroying a frame can run code that starts
        // more routines.
        for (std::size_t i = 0; i < active.size(); ++i) {
            std::shared_ptr<CoroutineState> s = active[i];
            if (!s->ended && pred(*s)) Stop(s);
        }
    }

    // Call at most once per routine and frame: the Seconds case adds `dt` to the time waited. A
    // 0.5 second wait yielded in frame 10 with a `dt` of 0.25 has 0.25 in frame 11 and 0.5 in
    // frame 12, where it resumes.
    static bool Ready(CoroutineState& s, std::uint64_t frame, float dt) {
        auto& p = s.handle.promise();
        switch (p.wait) {
            case WaitKind::NextFrame: return frame > p.yieldFrame;
            case WaitKind::Seconds:
                if (frame <= p.yieldFrame) return false;
                p.waited += dt;
                return p.waited >= p.seconds;
            case WaitKind::Operation:
                if (frame <= p.yieldFrame) return false;
                if (!p.operation) return true;
                try {
                    return p.operation->isDone();
                } catch (const std::exception& e) {
                    LogScriptFailure(ResolveHandle(s.hostId), "operation", &e);
                    // Counts as done, so a failing operation does not block the routine and log
                    // again every frame.
                    return true;
                }
            // End-of-frame waits belong to EndOfFramePass, and waits for a routine are resolved by
            // End.
            default: return false;
        }
    }

    static void MainPass() {
        auto& active = Active();
        std::uint64_t frame = FrameNumber();
        float dt = Time::deltaTime();
        // The count is fixed up front: routines started during this pass have already run their
        // first step and are left for a later pass.
        for (std::size_t i = 0, n = active.size(); i < n; ++i) {
            CoroutineState* s = active[i].get();
            if (s->ended || s->running) continue;
            if (Ready(*s, frame, dt)) {
                // Resume still uses the state after the script step returns, so this reference
                // keeps it alive independently of the list entry.
                std::shared_ptr<CoroutineState> keep = active[i];
                Resume(*s);
            }
        }
        Compact();
    }

    static void EndOfFramePass() {
        auto& active = Active();
        // Raised before the loop. A routine that recorded 4 resumes in pass 5; if it yields
        // WaitForEndOfFrame again there it records 5 and waits for pass 6.
        std::uint64_t pass = ++g_endOfFramePass;
        for (std::size_t i = 0, n = active.size(); i < n; ++i) {
            CoroutineState* s = active[i].get();
            if (s->ended || s->running) continue;
            auto& p = s->handle.promise();
            if (p.wait == WaitKind::EndOfFrame && p.yieldEndOfFramePass < pass) {
                std::shared_ptr<CoroutineState> keep = active[i];
                Resume(*s);
            }
        }
        Compact();
    }

    // Drops only the list's reference. A CoroutineHandle can still hold an ended state and report
    // that it is not running.
    static void Compact() {
        auto& active = Active();
        active.erase(std::remove_if(active.begin(), active.end(), [](const auto& s) { return s->ended; }),
                     active.end());
    }

    static void Reset() {
        auto& active = Active();
        // Clearing the list alone would leak suspended frames, as a coroutine handle does not
        // destroy its frame.
        for (std::size_t i = 0; i < active.size(); ++i) Stop(active[i]);
        active.clear();
        g_endOfFramePass = 0;
    }

    static bool IsRunning(const CoroutineHandle& h) { return h.state_ && !h.state_->ended; }
    static const std::shared_ptr<CoroutineState>& StateOf(const CoroutineHandle& h) { return h.state_; }
};

std::uint64_t CurrentEndOfFramePass() { return g_endOfFramePass; }

void StopCoroutinesOf(MonoBehaviour* host) {
    CoroutineScheduler::StopWhere([host](const CoroutineState& s) { return s.host == host; });
}
void RunCoroutinePass() { CoroutineScheduler::MainPass(); }
void RunEndOfFramePass() { CoroutineScheduler::EndOfFramePass(); }

}  // namespace detail

bool CoroutineHandle::isRunning() const { return detail::CoroutineScheduler::IsRunning(*this); }

// Waits ----------------------------------------------------------------------------------

std::suspend_always Coroutine::promise_type::yield_value(std::nullptr_t) {
    wait = WaitKind::NextFrame;
    // Recording the frame keeps a main pass later in this same frame from resuming the routine.
    yieldFrame = detail::FrameNumber();
    return {};
}

std::suspend_always Coroutine::promise_type::yield_value(WaitForSeconds w) {
    wait = WaitKind::Seconds;
    seconds = w.seconds;
    waited = 0.0f;
    yieldFrame = detail::FrameNumber();
    return {};
}

std::suspend_always Coroutine::promise_type::yield_value(WaitForEndOfFrame) {
    wait = WaitKind::EndOfFrame;
    yieldEndOfFramePass = detail::CurrentEndOfFramePass();
    return {};
}

std::suspend_always Coroutine::promise_type::YieldOperation(std::shared_ptr<AsyncOperation> op) {
    wait = WaitKind::Operation;
    operation = std::move(op);
    yieldFrame = detail::FrameNumber();
    return {};
}

// Launches the child on the same host and runs its first step right here. If it was refused or has
// already ended, the parent goes on without suspending. Stopping only the parent later unlinks it,
// and the child runs on.
Coroutine::MaybeSuspend Coroutine::promise_type::yield_value(Coroutine&& nested) {
    auto child = detail::CoroutineScheduler::Launch(state->host, std::move(nested), std::string());
    if (!child || child->ended) return {true};
    awaited = child;
    child->waiters.push_back(state);
    wait = WaitKind::Routine;
    return {false};
}

Coroutine::MaybeSuspend Coroutine::promise_type::yield_value(const CoroutineHandle& other) {
    const auto& child = detail::CoroutineScheduler::StateOf(other);
    // A routine waiting for itself would never be woken, so that case goes on at once.
    if (!child || child->ended || child.get() == state) return {true};
    awaited = child;
    child->waiters.push_back(state);
    wait = WaitKind::Routine;
    return {false};
}

// MonoBehaviour's coroutine and Invoke methods --------------------------------------------

CoroutineHandle MonoBehaviour::StartCoroutine(Coroutine routine) {
    return detail::CoroutineScheduler::Start(this, std::move(routine), std::string());
}

CoroutineHandle MonoBehaviour::StartCoroutine(std::string_view methodName, const MethodArg& arg) {
    const MethodEntry* entry = GetClass().FindMethod(methodName);
    if (!entry || !entry->isCoroutine) {
        Debug::LogError("coroutine '" + std::string(methodName) + "' of " + ClassName() + " on '" + name() +
                        "' could not be started: no such coroutine method");
        return {};
    }
    if (!owner()->activeInHierarchy()) {
        Debug::LogError("coroutine '" + std::string(methodName) + "' of " + ClassName() +
                        " cannot start: the game object '" + name() + "' is inactive");
        return {};
    }
    Coroutine routine;
    // This only creates the routine, which suspends before its body; the body first runs in Start.
    // An argument that does not fit throws here.
    if (!detail::CallSafely(this, entry->name.c_str(), [&] { routine = entry->call(*this, arg); })) return {};
    return detail::CoroutineScheduler::Start(this, std::move(routine), entry->name);
}

void MonoBehaviour::StopCoroutine(const CoroutineHandle& handle) { detail::CoroutineScheduler::Stop(handle); }

// Routines started from a Coroutine object have an empty name and do not match. Those that
// CallMethod starts, for an Invoke for example, carry the method's name and do.
void MonoBehaviour::StopCoroutine(std::string_view methodName) {
    detail::CoroutineScheduler::StopWhere(
        [this, methodName](const detail::CoroutineState& s) { return s.host == this && s.name == methodName; });
}

void MonoBehaviour::StopAllCoroutines() { detail::StopCoroutinesOf(this); }

namespace detail {

struct InvokeRecord {
    MonoBehaviour* host;
    HandleId hostId;
    std::string method;
    // Due time on the `elapsed` scale, not an absolute game time.
    float next;
    float period;
    float elapsed;
    std::uint64_t frame;
    bool repeating;
    bool cancelled;
};

namespace {
std::vector<InvokeRecord>& Invokes() {
    static auto* invokes = new std::vector<InvokeRecord>();
    return *invokes;
}
// True while cancelled records await erasure, which spares the pass a scan when there are none.
bool g_invokeHoles = false;
}  // namespace

// Only marks the records, because a method called from RunInvokePass may cancel while that loop is
// indexing the list.
void CancelInvokesOf(MonoBehaviour* host) {
    for (auto& r : Invokes())
        if (r.host == host && !r.cancelled) {
            r.cancelled = true;
            g_invokeHoles = true;
        }
}

void RunInvokePass() {
    auto& invokes = Invokes();
    std::uint64_t frame = FrameNumber();
    float dt = Time::deltaTime();
    for (std::size_t i = 0, n = invokes.size(); i < n; ++i) {
        InvokeRecord& r = invokes[i];
        if (r.cancelled || frame <= r.frame) continue;
        // The id is resolved before the raw `host` pointer is used, as the component may have been
        // destroyed since scheduling.
        Object* hostObject = ResolveHandle(r.hostId);
        if (!hostObject) {
            r.cancelled = true;
            g_invokeHoles = true;
            continue;
        }
        r.elapsed += dt;
        if (r.elapsed < r.next) continue;
        if (r.repeating) {
            // Counted from the previous due time, so lateness does not add up. With delay 1,
            // period 0.5 and frames of 0.75, calls come at 1.5 and 2.25 elapsed, leaving `next` at
            // 1.5 and then 2.0. A pass makes at most one call per record, even when several
            // periods have gone by.
            r.next += r.period;
        } else {
            // Marked before the call, so the method sees itself as no longer pending and can
            // schedule itself again.
            r.cancelled = true;
            g_invokeHoles = true;
        }
        MonoBehaviour* host = r.host;
        const MethodEntry* entry = host->GetClass().FindMethod(r.method);
        if (entry) CallMethod(host, *entry, MethodArg(), entry->name.c_str());
        // `r` may be gone: the call can schedule more Invokes.
    }
    if (g_invokeHoles) {
        invokes.erase(std::remove_if(invokes.begin(), invokes.end(), [](const InvokeRecord& r) { return r.cancelled; }),
                      invokes.end());
        g_invokeHoles = false;
    }
}

void ResetScheduler() {
    // Routines go first: destroying their frames can run code that schedules Invokes, which the
    // clear below then drops too.
    CoroutineScheduler::Reset();
    Invokes().clear();
    g_invokeHoles = false;
}

// Also starts the routine when the method is a coroutine and the target is a MonoBehaviour; on
// another component the routine is destroyed without running. The result tells whether the call
// succeeded, not whether the routine could start.
bool CallMethod(Component* target, const MethodEntry& entry, const MethodArg& arg, const char* what) {
    Coroutine routine;
    bool ok = CallSafely(target, what, [&] { routine = entry.call(*target, arg); });
    if (ok && routine) {
        if (auto* script = dynamic_cast<MonoBehaviour*>(target)) {
            CoroutineScheduler::Start(script, std::move(routine), entry.name);
        }
    }
    return ok;
}

}  // namespace detail

// A period of 0 makes the record non-repeating, so it is cancelled at its first call.
void MonoBehaviour::Invoke(std::string_view methodName, float delay) { InvokeRepeating(methodName, delay, 0.0f); }

void MonoBehaviour::InvokeRepeating(std::string_view methodName, float delay, float period) {
    const MethodEntry* entry = GetClass().FindMethod(methodName);
    if (!entry) {
        Debug::LogError("cannot invoke " + std::string(ClassName()) + "." + std::string(methodName) + " on '" + name() +
                        "': no such method");
        return;
    }
    if (ObjectAccess::ScriptDestroyed(this)) return;
    // A negative delay becomes 0, and the recorded frame holds the first call back until a later
    // frame.
    detail::Invokes().push_back(detail::InvokeRecord{this, handleId(), entry->name, std::max(delay, 0.0f), period,
                                                     0.0f, detail::FrameNumber(), period > 0.0f, false});
}

void MonoBehaviour::CancelInvoke() { detail::CancelInvokesOf(this); }

void MonoBehaviour::CancelInvoke(std::string_view methodName) {
    for (auto& r : detail::Invokes())
        if (r.host == this && !r.cancelled && r.method == methodName) {
            r.cancelled = true;
            detail::g_invokeHoles = true;
        }
}

bool MonoBehaviour::IsInvoking() const {
    // Cancelled records can stay listed until the next Invoke pass, so they have to be skipped
    // here.
    for (auto& r : detail::Invokes())
        if (r.host == this && !r.cancelled) return true;
    return false;
}

bool MonoBehaviour::IsInvoking(std::string_view methodName) const {
    for (auto& r : detail::Invokes())
        if (r.host == this && !r.cancelled && r.method == methodName) return true;
    return false;
}

MonoBehaviour::~MonoBehaviour() = default;

}  // namespace engine
