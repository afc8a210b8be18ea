// Coroutines: C++20 coroutines that a MonoBehaviour runs across frames.
//
//   engine::Coroutine Blink() {
//       for (int i = 0; i < 3; ++i) {
//           Show(i % 2 == 0);
//           co_yield engine::WaitForSeconds(0.5f);   // scaled game time
//       }
//       co_yield nullptr;                            // the next frame
//       co_yield engine::WaitForEndOfFrame();        // after drawing, this frame
//       co_yield www;                                // a std::shared_ptr<AsyncOperation> until done
//       co_yield Fade();                             // another coroutine: starts it, waits for its end
//       co_yield handle;                             // a started coroutine: waits for its end
//   }
//   CoroutineHandle h = StartCoroutine(Blink());      // runs at once up to the first co_yield
//
// The frame owns what it waits on, so stopping a coroutine releases it (and its locals) at once.
#pragma once

#include "engine/core/async_operation.h"

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace engine {

class Coroutine;
class CoroutineHandle;

namespace detail {
struct CoroutineState;
class CoroutineScheduler;
}  // namespace detail

// Resumes once the scaled time accumulated (in float) since the wait reaches `seconds`; a wait
// of 0 or less still lasts one frame.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};

// Resumes after this frame's drawing, before its destruction pass.
struct WaitForEndOfFrame {};

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, EndOfFrame, Operation, Routine };

class Coroutine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Suspends, or goes on at once when what was waited for has already ended.
    struct MaybeSuspend {
        bool ready;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::CoroutineState* state = nullptr;
        WaitKind wait = WaitKind::None;
        float seconds = 0.0f;
        float waited = 0.0f;
        std::uint64_t yieldFrame = 0;
        std::uint64_t yieldEndOfFramePass = 0;
        std::shared_ptr<AsyncOperation> operation;
        std::shared_ptr<detail::CoroutineState> awaited;
        std::exception_ptr error;

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        std::suspend_always yield_value(std::nullptr_t);
        std::suspend_always yield_value(WaitForSeconds w);
        std::suspend_always yield_value(WaitForEndOfFrame);
        template <class T>
            requires std::derived_from<T, AsyncOperation>
        std::suspend_always yield_value(std::shared_ptr<T> operation) {
            return YieldOperation(std::shared_ptr<AsyncOperation>(std::move(operation)));
        }
        MaybeSuspend yield_value(Coroutine&& nested);
        MaybeSuspend yield_value(const CoroutineHandle& other);

    private:
        std::suspend_always YieldOperation(std::shared_ptr<AsyncOperation> operation);
    };

    Coroutine() = default;
    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { Reset(); }

    // True when this holds a routine that has not been started yet.
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    explicit Coroutine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle Release() { return std::exchange(handle_, {}); }

    Handle handle_;
    friend class detail::CoroutineScheduler;
};

// What StartCoroutine returns. Stopping a finished, stopped or null handle does nothing.
class CoroutineHandle {
public:
    CoroutineHandle() = default;
    CoroutineHandle(std::nullptr_t) {}

    // Started and not yet ended (finished, stopped or failed).
    bool isRunning() const;
    explicit operator bool() const { return state_ != nullptr; }
    friend bool operator==(const CoroutineHandle& h, std::nullptr_t) { return !h.state_; }
    bool operator==(const CoroutineHandle& other) const { return state_ == other.state_; }

private:
    explicit CoroutineHandle(std::shared_ptr<detail::CoroutineState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::CoroutineState> state_;
    friend class detail::CoroutineScheduler;
};

}  // namespace engine
