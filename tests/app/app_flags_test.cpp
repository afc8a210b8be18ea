// The beatwheel program's command line: good runs exit 0, bad flags print usage and exit 2,
// paths that cannot serve exit 1 at once, signals end a run cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Starts the built program as a child process and judges it from outside, by its exit code, its
// output and the files it leaves. RunApp goes through a shell and waits for the end, which is
// enough for plain runs. RunMeasured forks and executes the program directly, so that it holds the
// process id it needs to send a signal and to read the kernel's counts. Tests that need files take
// a folder from TempData, place their other files in or beside it, and finish by removing its
// parent.
struct AppRun {
    int exitCode;
    std::string output;
};

// The shell splits `args`, so a path that may hold a space has to arrive in quotes. Standard error
// is merged into the same pipe, so `output` holds both streams.
AppRun RunApp(const std::string& args) {
    std::string command = std::string(BW_BEATWHEEL_EXE) + " " + args + " 2>&1";
    // Real exit codes run from 0 to 255, so -1 cannot be mistaken for one.
    AppRun r{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) r.output += buffer;
    int status = pclose(pipe);
    // pclose gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512, and
    // WEXITSTATUS turns it back into 2.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Deletes what an earlier run left but creates nothing, so a test can check that the program makes
// the folder itself. The process id in the parent's name keeps test processes running side by side
// apart.
std::filesystem::path TempData(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("beatwheel-app-test-" + std::to_string(getpid())) / name;
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(AppFlags, HeadlessRunForFramesExitsZeroAndCreatesTheDataFolder) {
    auto data = TempData("run");
    AppRun r = RunApp("--headless --frames 60 --seed 7 --data '" + data.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_TRUE(std::filesystem::exists(data / "beatwheel.log"));
    // The main scene's managers start and the data tables load without an error.
    EXPECT_EQ(r.output.find("[Error]"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[Exception]"), std::string::npos) << r.output;
    // The parent goes too, as it belongs to this process alone.
    std::filesystem::remove_all(data.parent_path());
}

TEST(AppFlags, HeadlessScreenshotIsAPngOfTheScreenSize) {
    auto data = TempData("shot");
    auto shot = data.parent_path() / "shot.png";
    AppRun r = RunApp("--headless --frames 3 --size 320x240 --screenshot '" + shot.string() + "' --data '" +
                      data.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::FILE* f = std::fopen(shot.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // A PNG starts with 8 signature bytes, then the header chunk's length and type, 4 bytes each,
    // so the width lies at byte 16 and the height at byte 20. 24 bytes cover both.
    unsigned char header[24] = {};
    ASSERT_EQ(std::fread(header, 1, sizeof header, f), sizeof header);
    std::fclose(f);
    // Byte 0 of the signature is not a letter; the three letters follow it.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 1), 3), "PNG");
    // PNG numbers put the high byte first: 320 is stored as 0, 0, 1, 64, and 1 << 8 | 64 gives 320
    // again.
    auto be32 = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    EXPECT_EQ(be32(16), 320);
    EXPECT_EQ(be32(20), 240);
    std::filesystem::remove_all(data.parent_path());
}

// A run of the program that can be sent a signal, and that tells how many bytes it read
// (from the kernel's count for the finished process, before it is reaped). A run that blocks
// is ended by an alarm and shows as signalled.
struct MeasuredRun {
    int exitCode = -1;
    bool signalled = false;
    std::string output;
    // Stays -1 if the kernel's count cannot be read, which a check for at least 0 then catches.
    long long bytesRead = -1;
};

// With `signalAfterMs` >= 0 the run gets `signal` that long after `readyFile` appears (the
// program has then set up its handlers).
MeasuredRun RunMeasured(const std::vector<std::string>& args, int signalAfterMs = -1, int signal = SIGTERM,
                        const std::filesystem::path& readyFile = {}) {
    MeasuredRun r;
    int out[2];
    if (::pipe(out) != 0) return r;
    pid_t pid = ::fork();
    // The child sends both output streams into the pipe. Its alarm survives execv, so a program
    // that hangs is killed after 60 seconds; 127 means it could not be started.
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::alarm(60);
        // execv wants a null-terminated array of mutable pointers. They point into `args`, which
        // outlives the call.
        std::vector<char*> argv{const_cast<char*>(BW_BEATWHEEL_EXE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(BW_BEATWHEEL_EXE, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (signalAfterMs >= 0) {
        // Polls about once a millisecond and gives up after 20000 tries; the signal is then sent
        // even without the file.
        for (int i = 0; i < 20000 && !std::filesystem::exists(readyFile); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(signalAfterMs));
        ::kill(pid, signal);
    }
    char buffer[512];
    // Reads until end of file, which comes only once no write end is open. That is why the parent
    // closed its own copy above.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) r.output.append(buffer, std::size_t(n));
    ::close(out[0]);
    // WNOWAIT waits for the end but leaves the process unreaped, so its entry under /proc can
    // still be read.
    siginfo_t info{};
    ::waitid(P_PID, pid, &info, WEXITED | WNOWAIT);
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    // The file is a list of names and numbers. Reading word by word passes over the other pairs
    // until "rchar:", whose number counts the bytes returned by read calls.
    for (std::string key; io >> key;) {
        if (key == "rchar:") io >> r.bytesRead;
    }
    // Only now is the process reaped, which also removes its /proc entry.
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.signalled = WIFSIGNALED(status);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(AppFlags, PathsThatCannotServeAreAClearErrorWithoutBlockingOrReading) {
    auto root = TempData("paths");
    std::filesystem::create_directories(root / "folder");
    // Opening a FIFO that has no other end open would normally block, so the program has to look
    // at the kind of file first.
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    std::ofstream(root / "file") << "x";
    const std::string data = (root / "data").string();
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--replay", (root / "fifo").string()}, "is a FIFO, not a regular file"},
        {{"--replay", "/dev/zero"}, "is a character device, not a regular file"},
        {{"--headless", "--screenshot", (root / "fifo").string()}, "is a FIFO, not a regular file"},
        {{"--headless", "--screenshot", (root / "folder").string()}, "is a folder, not a regular file"},
    };
    for (Case& c : cases) {
        // With these two added, the path under test is third from the end: index 1 of 4 for
        // --replay, index 2 of 5 for --headless --screenshot.
        c.args.insert(c.args.end(), {"--data", data});
        MeasuredRun r = RunMeasured(c.args);
        SCOPED_TRACE(c.args[c.args.size() - 3]);
        EXPECT_FALSE(r.signalled) << "it blocked";
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(c.error), std::string::npos) << r.output;
        // Shared libraries and the program's own start read some; /dev/zero would be endless.
        EXPECT_GE(r.bytesRead, 0);
        // The limit is 1 MiB.
        EXPECT_LT(r.bytesRead, 1 << 20);
    }
    MeasuredRun file = RunMeasured({"--headless", "--frames", "1", "--data", (root / "file").string()});
    EXPECT_EQ(file.exitCode, 1) << file.output;
    EXPECT_NE(file.output.find("cannot create the data folder"), std::string::npos) << file.output;
    // Still the single "x" written above: the refused run left the file alone.
    EXPECT_EQ(std::filesystem::file_size(root / "file"), 1u);
    // The refused paths above ended their runs before any preferences were stored in the data
    // folder.
    EXPECT_FALSE(std::filesystem::exists(root / "data" / "prefs.sqlite3"));
    std::filesystem::remove_all(root.parent_path());
}

TEST(AppFlags, SigtermAndSigintStopARunAtAnyPoint) {
    auto root = TempData("signals");
    std::filesystem::create_directories(root);
    // Long to read and longer to play: two million frames.
    {
        // The inner block closes the recording, so it is complete on disk before a run reads it.
        std::ofstream rec(root / "long.rec");
        rec << "beatwheel-input 1\nscreen 320 240\n";
        for (int i = 0; i < 2000000; ++i) rec << "frame 0.016667\n";
    }
    const std::string data = (root / "data").string();
    struct Case {
        std::vector<std::string> args;
        int signal;
        int afterMs;
    } cases[] = {
        {{"--replay", (root / "long.rec").string(), "--data", data}, SIGINT, 0},      // while loading
        {{"--replay", (root / "long.rec").string(), "--data", data}, SIGTERM, 1500},  // while playing
        {{"--headless", "--data", data}, SIGTERM, 500},
    };
    for (const Case& c : cases) {
        // The log file appears once the data folder is set up, after the signal handlers.
        std::filesystem::remove_all(data);
        // The folder was removed just before, because a log left by the previous case would end
        // the wait at once and the signal could come too early.
        MeasuredRun r = RunMeasured(c.args, c.afterMs, c.signal, root / "data" / "beatwheel.log");
        EXPECT_FALSE(r.signalled) << c.args[0] << " after " << c.afterMs << " ms:\n" << r.output;
        // Both codes are accepted, since the signal may land while loading or while playing; a 1
        // must also say that the run was stopped. Dying from the signal itself fails the check
        // above.
        EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.output;
        if (r.exitCode == 1) {
            EXPECT_NE(r.output.find("was stopped"), std::string::npos) << r.output;
        }
    }
    std::filesystem::remove_all(root.parent_path());
}

TEST(AppFlags, ASettingOverridesTheStandInsFileForTheRunAndItsValueIsNeverWritten) {
    const auto dir = TempData("setting");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "stand_ins.cfg") << "analytics.api_key =\n";
    AppRun r = RunApp("--headless --frames 3 --data " + dir.string() + " --setting analytics.api_key=KEY-4242");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(dir / "analytics.jsonl");
    std::string first;
    // The first recorded call must show only that a key was set, not the key.
    std::getline(in, first);
    EXPECT_EQ(first, R"({"call":"start_session","api_key":"set"})");
    for (const char* file : {"analytics.jsonl", "beatwheel.log"}) {
        std::ifstream f(dir / file);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("KEY-4242"), std::string::npos) << file;
    }
    std::filesystem::remove_all(dir.parent_path());
}

TEST(AppFlags, TheAnalysisSceneAnalysesTheFirstBuiltInSongAndKeepsItsAnalysis) {
    auto data = TempData("analysis");
    auto shot = data.parent_path() / "analysis.png";
    AppRun r = RunApp("--headless --scene Analysis --frames 240 --size 480x270 --screenshot '" + shot.string() +
                      "' --data '" + data.string() + "'");
    // Besides a clean exit, the log output must hold no error or exception, as a failed analysis
    // could still end with 0.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("[Error]"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[Exception]"), std::string::npos) << r.output;
    // The whole song was analysed before it played, and its analysis kept for the next run.
    EXPECT_TRUE(std::filesystem::exists(data / "store" / "morning_drift.analysis"));
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::filesystem::remove_all(data.parent_path());
}

TEST(AppFlags, TheMusicFolderFlagListsItsSongs) {
    auto data = TempData("music");
    auto music = data.parent_path() / "music";
    std::filesystem::create_directories(music);
    // A sound from the build's own resources serves as the song, under another name.
    std::filesystem::copy_file(std::string(BW_GENERATED_RESOURCES_DIR) + "/sounds/click.wav", music / "tick.wav");
    AppRun r = RunApp("--headless --frames 5 --music '" + music.string() + "' --song-data http://127.0.0.1:1 --data '" +
                      data.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The listing is read from the log file, not from the captured output.
    std::ifstream log(data / "beatwheel.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Library song: music-library://item?id="), std::string::npos) << text;
    std::filesystem::remove_all(data.parent_path());
}

TEST(AppFlags, BadFlagsPrintUsageAndExitTwo) {
    // Covers missing values, values out of range, unknown names and flags that do not go together.
    // "0x10" is a width of 0 and a height of 10, not a hexadecimal number, and 99999999999 is
    // beyond 32 bits.
    for (const char* args : {"--bogus", "--frames", "--frames -1", "--frames ten", "--seed", "--seed -3",
                             "--seed 99999999999", "--data", "--headless extra", "--size 0x10", "--size big",
                             "--screenshot", "--headless --record x.rec", "--scene",
                             "--headless --scene Nowhere", "--music", "--song-data ftp://x",
                             "--song-data http://", "--song-data https://host/", "--setting", "--setting name",
                             "--setting =value"}) {
        AppRun r = RunApp(args);
        // 2 sets a wrong command line apart from the 1 given for a path that cannot be used.
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.output.find("usage: beatwheel"), std::string::npos) << args;
    }
}

}  // namespace
