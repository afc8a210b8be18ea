// The beatwheel program run as a separate process, as a player's machine runs it, and what it
// leaves in its data folder.
//
//     bwtest::AppProcess app({"--replay", file, "--data", data, "--seed", "1"});
//     bwtest::AppProcess::Result r = app.Wait(std::chrono::seconds(60));
//     ASSERT_EQ(r.exitCode, 0) << r.output;
//     auto prefs = bwtest::ReadPrefs(data + "/prefs.sqlite3");
//
// The program's standard output and error go to one file read back by Output(); a run that
// outlives the wait is killed (SIGKILL) and shows as timed out. The destructor kills and
// reaps a process still running, so a failed assertion leaves nothing behind.
#pragma once

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace bwtest {

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AppProcess {
public:
    struct Result {
        int exitCode = -1;     // -1 unless it exited
        int signal = 0;        // the signal that ended it, if one did
        bool timedOut = false;
        std::string output;
    };

    // Starts the program with these arguments; `environment` adds NAME=VALUE entries.
    explicit AppProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
        outputPath_ = std::filesystem::temp_directory_path() /
                      ("bw-e2e-out-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        pid_ = ::fork();
        if (pid_ == 0) {
            std::FILE* out = std::fopen(outputPath_.c_str(), "w");
            if (!out) ::_exit(126);
            ::dup2(::fileno(out), 1);
            ::dup2(::fileno(out), 2);
            for (const std::string& e : environment) ::putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv{const_cast<char*>(BW_BEATWHEEL_EXE)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(BW_BEATWHEEL_EXE, argv.data());
            ::_exit(127);
        }
    }
    ~AppProcess() {
        if (running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove(outputPath_, ec);
    }
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !reaped_; }
    void Signal(int signal) const {
        if (running()) ::kill(pid_, signal);
    }
    std::string Output() const { return ReadWholeFile(outputPath_); }

    // Polls `condition` every few milliseconds until it holds (true) or the time is up or the
    // process has ended (false).
    bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            if (Ended()) return condition();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Waits for the process to end; kills it once `limit` has passed.
    Result Wait(std::chrono::milliseconds limit) {
        Result r;
        if (!WaitFor([] { return false; }, limit) && !reaped_) {
            r.timedOut = true;
            ::kill(pid_, SIGKILL);
            Reap(true);
        }
        r.exitCode = WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
        r.signal = WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
        r.output = Output();
        return r;
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    bool Ended() { return reaped_ || Reap(false); }
    bool Reap(bool block) {
        if (reaped_) return true;
        if (::waitpid(pid_, &status_, block ? 0 : WNOHANG) == pid_) reaped_ = true;
        return reaped_;
    }

    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::filesystem::path outputPath_;
};

// Every row of a preference store as key -> value text (integers and floats as SQLite gives
// them as text). Opened read-only; an absent or unreadable database gives an empty map.
inline std::map<std::string, std::string> ReadPrefs(const std::filesystem::path& database) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &query, nullptr) == SQLITE_OK) {
        while (sqlite3_step(query) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(query, 1));
            rows[key ? key : ""] = value ? value : "";
        }
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return rows;
}

// A stored number, or -1 when the key is absent or holds no number.
inline double PrefNumber(const std::map<std::string, std::string>& prefs, const std::string& key) {
    auto it = prefs.find(key);
    if (it == prefs.end()) return -1.0;
    try {
        return std::stod(it->second);
    } catch (...) {
        return -1.0;
    }
}

// The messages of the log in the data folder, in order, without their time stamps.
inline std::vector<std::string> LogMessages(const std::filesystem::path& dataFolder) {
    std::vector<std::string> lines;
    std::ifstream in(dataFolder / "beatwheel.log");
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find("] ");
        lines.push_back(at == std::string::npos ? line : line.substr(at + 2));
    }
    return lines;
}

// Whether any message contains the text.
inline bool LogHas(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// A recording of `frames` frames of 1/60 s with, at each of `taps` (frame, x, y from the top
// of a 640 x 1136 screen), a touch held for three frames.
struct Tap {
    int frame;
    int x, y;
};
inline std::string SyntheticRecording(int frames, const std::vector<Tap>& taps) {
    constexpr int kHeight = 1136;
    std::string text = "beatwheel-input 1\nscreen 640 " + std::to_string(kHeight) + "\n";
    for (int f = 0; f < frames; ++f) {
        text += "frame 0.016667\n";
        for (const Tap& t : taps) {
            // The engine's screen positions count from the bottom row.
            const std::string at = " 0 " + std::to_string(t.x) + " " + std::to_string(kHeight - 1 - t.y) + "\n";
            if (f == t.frame) text += "touch-down" + at;
            if (f == t.frame + 3) text += "touch-up" + at;
        }
    }
    return text;
}

}  // namespace bwtest
