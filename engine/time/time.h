// Time: the clock the player loop owns. Values are constant within a frame (except
// realtimeSinceStartup on the wall clock). Tests step it by exact amounts through the loop.
#pragma once

namespace engine {

class Time {
public:
    // Scaled time since start-up at the beginning of this frame, in seconds.
    static float time();
    // Scaled seconds of this frame: the real frame time capped at maximumDeltaTime, times timeScale.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float unscaledTime();
    static float timeScale();
    // Clamped to >= 0 (0 freezes scaled time, timed waits and Invokes).
    static void set_timeScale(float value);
    static float maximumDeltaTime();
    static void set_maximumDeltaTime(float value);
    // Real seconds since start-up; keeps counting while the application is paused.
    static float realtimeSinceStartup();
    // Frames begun since start-up (1 during the first frame).
    static int frameCount();
};

namespace detail {

// The player loop's side of the clock.
class TimeControl {
public:
    // Starts a frame that took `realSeconds` of real time.
    static void BeginFrame(double realSeconds);
    // Real time that passes without frames (the application in the background).
    static void AdvanceRealtime(double realSeconds);
    // Real time read from the system clock (the app) or advanced only by the loop (tests).
    static void UseWallClock(bool wallClock);
    static void Reset();
    static double timeExact();
};

}  // namespace detail
}  // namespace engine
