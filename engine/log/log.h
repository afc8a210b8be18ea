// The engine's log: three levels plus exceptions, a list of listeners (the developer console
// and tests read them), an optional log file, and an echo of warnings and errors to stderr.
#pragma once

#include "engine/math/color.h"
#include "engine/math/vector3.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Log, Warning, Error, Exception };

const char* LogTypeName(LogType type);

struct LogEntry {
    LogType type;
    std::string message;
};

class Debug {
public:
    using Listener = std::function<void(const LogEntry&)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(const std::exception& error);
    static void Write(LogType type, std::string_view message);

    // Listeners are called in the order added; a token removes one.
    static std::uint64_t AddListener(Listener listener);
    static void RemoveListener(std::uint64_t token);

    // Appends every entry to this file (empty path: none). Returns false if it cannot be opened.
    static bool SetLogFile(const std::string& path);
    // Entries at this level or above are echoed to stderr (default: warnings).
    static void SetEchoLevel(LogType level);

    // A line in world space for this frame, or for `duration` seconds of scaled time when
    // longer. Recorded only (engine/log/debug_lines.h reads them); nothing draws it.
    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color = Color::white(),
                         float duration = 0.0f, bool depthTest = true);
};

}  // namespace engine
