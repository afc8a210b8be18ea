/*
 * Keeps the one engine clock, which moves when the player loop begins a frame. Scaled time is
 * capped and multiplied by the time scale, unscaled time is neither, and real time comes either
 * from the steady clock or from explicit advances. Nothing here locks.
 */
#include "engine/time/time.h"

#include <algorithm>
#include <chrono>

namespace engine {
namespace {

struct Clock {
    // Totals are summed in double: near 100,000 s a float moves in steps of about 0.008 s, half a
    // frame at 60 Hz.
    double time = 0.0;
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double realtime = 0.0;
    int frameCount = 0;
    bool wallClock = false;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

Clock& C() {
    static Clock clock;
    return clock;
}

}  // namespace

float Time::time() { return static_cast<float>(C().time); }
float Time::deltaTime() { return C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::timeScale() { return C().timeScale; }
// NaN fails the comparison too and becomes 0.
void Time::set_timeScale(float value) { C().timeScale = value > 0.0f ? value : 0.0f; }
float Time::maximumDeltaTime() { return C().maximumDeltaTime; }
void Time::set_maximumDeltaTime(float value) { C().maximumDeltaTime = std::max(value, 0.0001f); }
int Time::frameCount() { return C().frameCount; }

float Time::realtimeSinceStartup() {
    Clock& c = C();
    if (c.wallClock) {
        std::chrono::duration<double> d = std::chrono::steady_clock::now() - c.start;
        // c.realtime holds what was counted before the wall clock was switched on.
        return static_cast<float>(d.count() + c.realtime);
    }
    return static_cast<float>(c.realtime);
}

namespace detail {

void TimeControl::BeginFrame(double realSeconds) {
    Clock& c = C();
    float real = static_cast<float>(std::max(realSeconds, 0.0));
    ++c.frameCount;
    c.unscaledDeltaTime = real;
    c.unscaledTime += real;
    // A 0.5 s frame with the default cap of 1/3 and a time scale of 2 gives about 0.667 scaled
    // seconds, while unscaled time gains the full 0.5.
    c.deltaTime = std::min(real, c.maximumDeltaTime) * c.timeScale;
    c.time += c.deltaTime;
    if (!c.wallClock) c.realtime += real;
}

void TimeControl::AdvanceRealtime(double realSeconds) {
    // On the wall clock real time passes by itself.
    if (!C().wallClock) C().realtime += std::max(realSeconds, 0.0);
}

void TimeControl::UseWallClock(bool wallClock) {
    Clock& c = C();
    // Switching on twice must not move the start, or the time since the first switch would be
    // lost.
    if (c.wallClock == wallClock) return;
    if (wallClock) {
        // Keep what has been counted so far and count on from now.
        c.start = std::chrono::steady_clock::now();
    } else {
        std::chrono::duration<double> d = std::chrono::steady_clock::now() - c.start;
        c.realtime += d.count();
    }
    c.wallClock = wallClock;
}

void TimeControl::Reset() {
    // The choice of clock survives a reset; scale, cap and counters return to their defaults and
    // start becomes now.
    bool wall = C().wallClock;
    C() = Clock{};
    C().wallClock = wall;
}

double TimeControl::timeExact() { return C().time; }

}  // namespace detail
}  // namespace engine
