/*
 * Watches memory pressure from a frame hook and calls one handler when it runs high. Start
 * installs Check, Check decides each frame whether a warning is due, and Warn counts, logs and
 * records it before calling the handler. They share the one State; Stop clears the handler and the
 * count but keeps the chosen pressure file.
 */
#include "platform/ios/memory.h"

#include "engine/core/frame_hooks.h"
#include "engine/log/log.h"
#include "engine/runtime/regular_file.h"
#include "engine/time/time.h"
#include "platform/kits/kit_log.h"
#include "platform/kits/stand_in_settings.h"

#include <charconv>
#include <optional>

namespace platform {
namespace {

constexpr const char* Who = "Memory";
constexpr std::size_t MaxPressureBytes = 4096;

struct State {
    std::function<void()> onWarning;
    engine::FrameHookId hook = 0;
    std::string file = MemoryPressure::DefaultPressureFile;
    // Far in the past, so the first Check reads the file at once.
    float lastCheck = -1e9f;
    std::optional<float> lastWarning;
    int warnings = 0;
};

State& S() {
    static State state;
    return state;
}

void Warn(const std::string& cause) {
    State& s = S();
    ++s.warnings;
    s.lastWarning = engine::Time::realtimeSinceStartup();
    engine::Debug::LogWarning(std::string(Who) + ": low-memory warning (" + cause + ")");
    KitLog::Record({MemoryPressure::Kit, "warning", {{"cause", cause}}, {}});
    if (s.onWarning) s.onWarning();
}

void Check() {
    State& s = S();
    // Tested before the once-a-second return below, which could otherwise skip the exact frame. It
    // ignores the minimum gap, but its warning starts a new gap for pressure warnings.
    const long long frame = StandInSettings::Number(MemoryPressure::WarningFrameSetting, -1, Who);
    if (frame >= 0 && engine::Time::frameCount() == frame) Warn("frame " + std::to_string(frame));

    const float now = engine::Time::realtimeSinceStartup();
    if (now - s.lastCheck < MemoryPressure::CheckPeriodSeconds) return;
    s.lastCheck = now;
    if (s.lastWarning && now - *s.lastWarning < MemoryPressure::MinimumGapSeconds) return;
    std::string text, error;
    if (!engine::ReadRegularFile(s.file, MaxPressureBytes, text, error)) return;
    const double average = MemoryPressure::ParseSomeAverage(text);
    const long long threshold =
        StandInSettings::Number(MemoryPressure::ThresholdSetting, static_cast<long long>(MemoryPressure::DefaultThreshold), Who);
    // The threshold itself does not warn: with 10, a figure of 10.00 passes quietly and 10.01
    // warns.
    if (average > static_cast<double>(threshold)) Warn("pressure " + std::to_string(average) + "%");
}

}  // namespace

void MemoryPressure::Start(std::function<void()> onWarning) {
    // Removes an earlier hook first, so Check never runs twice a frame.
    Stop();
    State& s = S();
    s.onWarning = std::move(onWarning);
    s.lastCheck = -1e9f;
    s.lastWarning.reset();
    s.hook = engine::AddFrameHook(engine::FramePhase::BeforeUpdate, &Check);
}

void MemoryPressure::Stop() {
    State& s = S();
    if (s.hook) engine::RemoveFrameHook(s.hook);
    s.hook = 0;
    s.onWarning = nullptr;
    s.warnings = 0;
}

int MemoryPressure::get_Warnings() { return S().warnings; }

void MemoryPressure::set_PressureFile(std::string path) { S().file = std::move(path); }

double MemoryPressure::ParseSomeAverage(const std::string& text) {
    const std::size_t line = text.find("some ");
    if (line == std::string::npos) return -1.0;
    const std::size_t at = text.find("avg10=", line);
    // The figure must stand on the "some" line; without this bound a later line's avg10 could be
    // taken. "some avg10=1.25 avg60=0.40" gives 1.25, as the number ends at the space.
    const std::size_t end = text.find('\n', line);
    if (at == std::string::npos || (end != std::string::npos && at > end)) return -1.0;
    double value = -1.0;
    const char* first = text.data() + at + 6;
    const auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), value);
    return ec == std::errc() ? value : -1.0;
}

}  // namespace platform
