// GameClock: the scene component that gives the idle game its rhythm.
//
// Once per frame, on the engine's real time since start-up, it raises a one-second and a
// five-second tick (each measured from the frame the previous one fired, so never two in one
// frame, and a single tick after time in the background). More than 20 seconds without a key,
// mouse button or touch going down switch the interface into idle mode: the idle particles
// start, the main panels slide away and the item wheel turns by 0.04 degrees every 0.02
// seconds of game time, until the next press. Ticks, idle mode and the accounting of time away
// wait until the game has started; idle mode also waits while the tutorial runs or the song
// information dialog shows a song.
//
// On every one-second tick the time since the last accounting (in Unix seconds, from the
// preference store) counts the gift countdown down and, from a minute on, is credited to the
// economy as offline earnings. A last-seen time that was never stored (or reads below 0) means
// there is no earlier time: the clock stores now and credits nothing.
//
// The calendar helpers work on the device's local time zone; Unix times are 64-bit.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"

#include <chrono>
#include <cstdint>
#include <functional>

class GameClock : public engine::MonoBehaviour {
    BW_OBJECT(GameClock, engine::MonoBehaviour)
public:
    // Seconds without input after which idle mode begins (strictly more than this).
    static constexpr float IdleAfterSeconds = 20.0f;
    // The idle spin: this many degrees every this many seconds of scaled game time.
    static constexpr float IdleSpinStepSeconds = 0.02f;
    static constexpr float IdleSpinDegrees = 0.04f;
    // An absence of at least this many seconds is credited as offline earnings.
    static constexpr std::int64_t OfflineCreditMinimumSeconds = 60;
    static constexpr int TargetFrameRate = 60;

    // The scene's clock, published in Awake (a later clock replaces an earlier one).
    static engine::Ref<GameClock> Instance;

    GameClock() = default;
    // A copy starts afresh: no ticks, not idle, no listeners.
    GameClock(const GameClock& other) : MonoBehaviour(other) {}

    // Publishes the instance; the screen never sleeps and the game aims at 60 frames a second.
    void Awake() override;
    // Input and both ticks are measured from now.
    void Start() override;
    void Update() override;

    bool get_IsIdle() const { return isIdle_; }
    // True while the idle spin runs.
    bool get_IsSpinning() const { return idleRoutine_.isRunning(); }

    void add_SecondTick(Callback handler) { SecondTick.Add(std::move(handler)); }
    void remove_SecondTick(const Callback& handler) { SecondTick.Remove(handler); }
    void add_FiveSecondTick(Callback handler) { FiveSecondTick.Add(std::move(handler)); }
    void remove_FiveSecondTick(const Callback& handler) { FiveSecondTick.Remove(handler); }

    // Idle particles on, idle flag on, main panels away, the spin started.
    void EnterIdleMode();
    // Idle particles off, the spin stopped, idle flag off, main panels back.
    void ExitIdleMode();

    // ---- Class-wide --------------------------------------------------------------------

    // The seconds left until the next free gift (0 when none); stored as max(0, value).
    static int get_CountdownSeconds();
    static void set_CountdownSeconds(int value);
    // One-second ticks raised by the instance since it started.
    static int get_TickCount();
    static void set_TickCount(int value);

    // Whole seconds since 1970-01-01 00:00 UTC, the fraction dropped.
    static std::int64_t GetUnixTimeNow();
    // The Unix time of the last accounting; -1 when none is stored.
    static std::int64_t GetLastSeenTime();
    static void SetLastSeenTime(std::int64_t unixSeconds);

    // The day of the year (1 to 366, local time) that SaveToday stored; -1 when none.
    static int get_SavedDay();
    static void set_SavedDay(int value);
    // True unless SaveToday ran earlier on this local calendar day (same day and same year).
    static bool IsNewDay();
    // Stores today's local day of the year and year.
    static void SaveToday();
    // Whole seconds from now until the next local midnight.
    static int SecondsUntilMidnight();

    // The accounting of time away, run on every one-second tick.
    static void AccountElapsedTime();
    // The idle spin: forever, a wait of 0.02 s of game time, then the wheel turns 0.04 degrees.
    static engine::Coroutine IdleSpinRoutine();

    // Where the calendar and Unix times come from: the system clock unless replaced (tests).
    using WallClock = std::function<std::chrono::system_clock::time_point()>;
    static void set_WallClock(WallClock clock);

    // Raised on the one-second and the five-second tick.
    EventOf<Callback> SecondTick;
    EventOf<Callback> FiveSecondTick;

private:
    static bool PressedThisFrame();

    float lastInputTime_ = 0.0f;
    int tickCount_ = 0;
    float lastSecondTickTime_ = 0.0f;
    float lastFiveSecondTickTime_ = 0.0f;
    bool isIdle_ = false;
    engine::CoroutineHandle idleRoutine_;
};
