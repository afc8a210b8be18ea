// The system's low-memory warning, as a local stand-in: the kernel's memory pressure stands
// for the phone's warning.
//
//   MemoryPressure::Start(&TBAppController_applicationDidReceiveMemoryWarning);
//   MemoryPressure::Stop();
//
// Once a second of real time the monitor reads the "some avg10=" figure of the pressure file
// (/proc/pressure/memory): when it passes "app.memory_pressure" (default 10, a percentage of
// time stalled), the warning lands, at most once a minute. Without the file (an older kernel,
// another system) no pressure warning ever lands. "app.memory_warning_frame" = N lands one
// warning at frame N as well (a developer's way to see what a warning does). Every warning is
// logged and recorded (KitLog, kit "memory") with its cause.
#pragma once

#include <functional>
#include <string>

namespace platform {

class MemoryPressure {
public:
    static constexpr const char* Kit = "memory";
    static constexpr const char* ThresholdSetting = "app.memory_pressure";
    static constexpr const char* WarningFrameSetting = "app.memory_warning_frame";
    static constexpr double DefaultThreshold = 10.0;
    static constexpr float CheckPeriodSeconds = 1.0f;
    static constexpr float MinimumGapSeconds = 60.0f;
    static constexpr const char* DefaultPressureFile = "/proc/pressure/memory";

    // Watches from the next frame on; a second Start replaces the first.
    static void Start(std::function<void()> onWarning);
    static void Stop();
    static int get_Warnings();
    // Another pressure file (tests).
    static void set_PressureFile(std::string path);
    // The "some avg10" figure of a pressure text; below 0 when it has none.
    static double ParseSomeAverage(const std::string& text);
};

}  // namespace platform
