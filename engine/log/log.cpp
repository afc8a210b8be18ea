/*
 * Formats log entries and passes them to the log file if one is open, to stderr when the type
 * reaches the echo level, and then to the registered listeners. The level helpers and LogException
 * all go through Write. A single LogState holds the sinks and settings, and its mutex orders
 * output and changes across threads. Listeners run after that mutex is released, on the thread
 * that logged.
 */
#include "engine/log/log.h"

#include "engine/runtime/errors.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<std::uint64_t, Debug::Listener>> listeners;
    std::uint64_t nextToken = 1;
    std::FILE* file = nullptr;
    LogType echoLevel = LogType::Warning;
};

LogState& State() {
    static LogState state;
    return state;
}

// Guards against a listener that logs from inside its own call.
thread_local bool inListener = false;

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Log: return "Log";
        case LogType::Warning: return "Warning";
        case LogType::Error: return "Error";
        case LogType::Exception: return "Exception";
    }
    // Reached only by a value outside the enumerators, which then reads as a plain log entry.
    return "Log";
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }

void Debug::LogException(const std::exception& error) {
    std::string text;
    if (auto* e = dynamic_cast<const Error*>(&error)) {
        text = std::string(e->TypeName()) + ": " + e->what();
    } else {
        text = error.what();
    }
    Write(LogType::Exception, text);
}

void Debug::Write(LogType type, std::string_view message) {
    LogState& s = State();
    std::vector<std::pair<std::uint64_t, Listener>> listeners;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.file) {
            // File lines carry the local time, to the millisecond, so a log can be read against
            // what the player did.
            auto now = std::chrono::system_clock::now();
            std::time_t seconds = std::chrono::system_clock::to_time_t(now);
            // The remainder is the part below one second: a count of 5123 ms gives 123, printed
            // after the seconds.
            auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
            std::tm local{};
            localtime_r(&seconds, &local);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
            std::fprintf(s.file, "%s.%03d [%s] %.*s\n", stamp, static_cast<int>(millis), LogTypeName(type),
                         static_cast<int>(message.size()), message.data());
            // Flushed per entry, so lines already written are not lost in the stdio buffer if the
            // process crashes.
            std::fflush(s.file);
        }
        if (static_cast<int>(type) >= static_cast<int>(s.echoLevel)) {
            std::fprintf(stderr, "[%s] %.*s\n", LogTypeName(type), static_cast<int>(message.size()),
                         message.data());
        }
        // Copied under the lock and called outside it, so a listener can log, add or remove
        // listeners without deadlocking on the mutex. The copy also means a listener removed
        // during this pass can still receive this entry.
        listeners = s.listeners;
    }
    // A nested entry has already reached the file and stderr by now; only its delivery to
    // listeners is skipped, which prevents endless recursion.
    if (inListener) return;
    inListener = true;
    LogEntry entry{type, std::string(message)};
    for (auto& [token, listener] : listeners) {
        try {
            listener(entry);
        } catch (...) {
            // A faulty listener must not stop the others or the caller.
        }
    }
    inListener = false;
}

std::uint64_t Debug::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::uint64_t token = s.nextToken++;
    s.listeners.emplace_back(token, std::move(listener));
    return token;
}

void Debug::RemoveListener(std::uint64_t token) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto it = s.listeners.begin(); it != s.listeners.end(); ++it) {
        if (it->first == token) {
            s.listeners.erase(it);
            return;
        }
    }
}

bool Debug::SetLogFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The old file is closed before the new one is tried, so a failed open leaves no log file at
    // all.
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "ae");
    return s.file != nullptr;
}

void Debug::SetEchoLevel(LogType level) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echoLevel = level;
}

}  // namespace engine
