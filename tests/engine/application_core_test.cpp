/*
 * Exercises process-wide application state: the choice of data folder and its log file, links
 * handed to an opener program, reachability that combines a setting with request outcomes, the
 * quit flag, and the player and screen defaults. That state is static and outlives a test, so the
 * fixture resets it on both sides of a case, and two of the table loops reset it again for each
 * row. Results are judged from outside, through files in scratch folders, captured log entries and
 * a small shell script that stands in for the opener.
 */
#include "engine/core/application.h"
#include "engine/log/log.h"
#include "support/log_capture.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using engine::Application;
using engine::LogType;
using engine::NetworkReachability;

// A file that cannot be opened gives an empty string rather than an error, so finding no match in
// the result does not show that the file exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sets or clears an environment variable for one test and puts the old value back.
class EnvGuard {
public:
    // The old value is copied before the change because setenv or unsetenv may invalidate the
    // pointer getenv returned. A nullopt value unsets the variable, which is not the same as
    // setting it to an empty string.
    EnvGuard(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    // A variable that did not exist before is removed again, not left behind as an empty one.
    ~EnvGuard() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Held as a pointer, not a copy, so the name must outlive the guard; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// TearDown also runs after a failed ASSERT has left a test early, so a half-finished test cannot
// hand its paths or opener settings to the next one.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { Application::ResetForTesting(); }
    void TearDown() override {
        engine::Debug::SetLogFile("");
        Application::ResetForTesting();
    }
};

TEST_F(ApplicationTest, DataFolderChosenByFlagThenEnvironmentThenXdgThenHome) {
    bwtest::ScratchDir dir;
    // In the three optional fields nullopt means the variable is unset for that row.
    struct Case {
        const char* name;
        bool flag;
        std::optional<std::string> beatwheelData, xdg, home;
        std::string expected;
    };
    // Each row expects a different folder, so one made by an earlier row cannot satisfy a later
    // check. In the relative XDG row, "rel/xdg" is passed over and the result is built from HOME
    // instead: dir/home becomes dir/home/.local/share/beatwheel.
    const Case cases[] = {
        {"flag wins", true, dir / "env", dir / "xdg", dir.path().string(), dir / "flag"},
        {"environment", false, dir / "env", dir / "xdg", dir.path().string(), dir / "env"},
        {"xdg", false, std::nullopt, dir / "xdg", dir.path().string(), dir / "xdg/beatwheel"},
        {"relative xdg ignored", false, std::nullopt, std::string("rel/xdg"), dir / "home",
         dir / "home/.local/share/beatwheel"},
        {"home", false, std::nullopt, std::nullopt, dir / "home2", dir / "home2/.local/share/beatwheel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the folder chosen by the previous row, so the path is worked out again. The
        // guards have to be in place before the path is asked for, and they undo themselves at the
        // end of each iteration.
        Application::ResetForTesting();
        EnvGuard data("BEATWHEEL_DATA", c.beatwheelData);
        EnvGuard xdg("XDG_DATA_HOME", c.xdg);
        EnvGuard home("HOME", c.home);
        if (c.flag) Application::set_persistentDataPath(dir / "flag");
        // Outside the flag row nothing has set a folder, so this call is also what creates the
        // directory and the log file checked below.
        EXPECT_EQ(Application::persistentDataPath(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
        EXPECT_TRUE(fs::exists(fs::path(c.expected) / "beatwheel.log"));
    }
}

TEST_F(ApplicationTest, RelativeDataFolderIsMadeAbsolute) {
    bwtest::ScratchDir dir;
    fs::path old = fs::current_path();
    // The working directory belongs to the whole process, so it is changed just around the setter.
    // Reading the path after it is restored shows that the path was resolved when set, not when
    // read; the ".." step and the trailing slash are gone as well.
    fs::current_path(dir.path());
    Application::set_persistentDataPath("data/../saves/");
    fs::current_path(old);
    EXPECT_EQ(Application::persistentDataPath(), dir / "saves");
    EXPECT_TRUE(fs::is_directory(dir / "saves"));
}

TEST_F(ApplicationTest, LogFileFollowsDataFolderAndKeepsThePreviousRun) {
    bwtest::ScratchDir a, b;
    Application::set_persistentDataPath(a.path().string());
    engine::Debug::Log("first run line");
    Application::set_persistentDataPath(b.path().string());
    engine::Debug::Log("second folder line");
    // Going back to the first folder starts a new beatwheel.log there and moves the old one to
    // beatwheel-prev.log, so the first line is expected in one file and the third in the other.
    Application::set_persistentDataPath(a.path().string());
    engine::Debug::Log("third line");

    std::string previous = ReadFile(a.path() / "beatwheel-prev.log");
    std::string current = ReadFile(a.path() / "beatwheel.log");
    EXPECT_NE(previous.find("first run line"), std::string::npos);
    EXPECT_EQ(current.find("first run line"), std::string::npos);
    EXPECT_NE(current.find("[Log] third line"), std::string::npos);
    EXPECT_NE(ReadFile(b.path() / "beatwheel.log").find("second folder line"), std::string::npos);

    Application::set_logToFile(false);
    engine::Debug::Log("not in a file");
    EXPECT_EQ(ReadFile(a.path() / "beatwheel.log").find("not in a file"), std::string::npos);
}

TEST_F(ApplicationTest, UncreatableDataFolderIsLogged) {
    bwtest::ScratchDir dir;
    // A regular file where a parent folder is needed makes creation fail even for root, which
    // permission bits would not stop.
    std::ofstream(dir / "file") << "x";
    bwtest::LogCapture log;
    Application::set_persistentDataPath(dir / "file/sub");
    EXPECT_TRUE(log.Has(LogType::Error, "cannot create the data folder"));
}

TEST_F(ApplicationTest, AFolderThatTakesNoFilesIsAProblemBeforeAnythingIsWritten) {
    bwtest::ScratchDir dir;
    std::ofstream(dir / "file") << "x";
    struct Case {
        std::string path;
        const char* problem;  // null: usable
    } cases[] = {
        {dir / "file", "Not a directory"},
        {dir / "file/sub", "cannot create the data folder"},
        {"/dev/null/beatwheel", "cannot create the data folder"},
        // There, and a folder, but it takes no files (even for root).
        {"/proc/self", "cannot write in the data folder"},
        {dir / "new/data", nullptr},
    };
    for (const Case& c : cases) {
        // A fresh capture for each row, so an error logged for an earlier path cannot satisfy this
        // one. It starts before the setter because the entry may come from either call.
        bwtest::LogCapture log;
        Application::set_persistentDataPath(c.path);
        std::string problem = Application::dataFolderProblem();
        if (c.problem) {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.path << ": " << problem;
            // The text returned to the caller must also be found in a logged error, which keeps
            // the two from drifting apart.
            EXPECT_TRUE(log.Has(LogType::Error, problem)) << c.path;
        } else {
            EXPECT_EQ(problem, "") << c.path;
        }
    }
    // The file is as it was, and the probe left nothing in the usable folder but the log.
    EXPECT_EQ(ReadFile(dir.path() / "file"), "x");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "new/data"))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"beatwheel.log"});
}

TEST_F(ApplicationTest, OpenURLTakesOnlyWebLinks) {
    Application::set_urlOpenerEnabled(false);
    struct Case {
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"http://example.com", true},
        {"HTTPS://example.com/path?q=1&r=$(id)#frag", true},
        {"https://host:8080", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/file", false},
        {"itms-apps://itunes.example/app", false},
        {"http://", false},
        {"https:///path-only", false},
        {" http://leading.space", false},
        {"http://a\nb", false},
        {std::string("http://a\0b", 10), false},
        {"", false},
        {"-http://x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Clears the URL remembered from the previous row. The opener is disabled after the reset,
        // so an accepted link starts no program whatever the reset restored.
        Application::ResetForTesting();
        Application::set_urlOpenerEnabled(false);
        bwtest::LogCapture log;
        Application::OpenURL(c.url);
        if (c.opened) {
            // An accepted URL is recorded even with the opener disabled. This is an ASSERT because
            // the next line dereferences the optional.
            ASSERT_TRUE(Application::lastOpenedURL().has_value());
            EXPECT_EQ(*Application::lastOpenedURL(), c.url);
            EXPECT_EQ(log.Count(LogType::Warning), 0u);
        } else {
            EXPECT_FALSE(Application::lastOpenedURL().has_value());
            EXPECT_TRUE(log.Has(LogType::Warning, "only http and https"));
        }
    }
}

TEST_F(ApplicationTest, OpenURLPassesTheUrlAsOneArgumentWithoutAShell) {
    bwtest::ScratchDir dir;
    std::string opener = dir / "opener.sh";
    std::string out = dir / "args.txt";
    {
        std::ofstream script(opener);
        // The script writes its argument count and first argument to a temporary name and then
        // renames it, so once args.txt exists it is complete. The enclosing block closes the
        // stream first: the text must be flushed, and Linux refuses to execute a file still open
        // for writing.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out << ".tmp\"\nmv \"" << out
               << ".tmp\" \"" << out << "\"\n";
    }
    chmod(opener.c_str(), 0755);
    Application::set_urlOpenerEnabled(true);
    Application::set_urlOpenerProgram(opener);
    // A shell would split this at the space, the semicolon, the ampersand and the pipe, and would
    // run the substitutions, creating the two files. Passed as one argument, it comes back
    // unchanged after a count of 1.
    const std::string url = "https://example.com/a b;touch " + (dir / "pwned") + "&x=$(touch " +
                            (dir / "pwned2") + ")|`id`";
    Application::OpenURL(url);

    // The opener may still be running when OpenURL returns, so wait for its file, for up to 500 ×
    // 10 ms, or about 5 seconds.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(out));
    EXPECT_EQ(ReadFile(out), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned2"));
}

TEST_F(ApplicationTest, MissingOpenerIsLogged) {
    Application::set_urlOpenerEnabled(true);
    Application::set_urlOpenerProgram("/nonexistent/opener");
    bwtest::LogCapture log;
    Application::OpenURL("http://example.com");
    EXPECT_TRUE(log.Has(LogType::Error, "cannot start /nonexistent/opener"));
    // The URL is remembered although its program could not start, so lastOpenedURL means accepted,
    // not shown.
    EXPECT_EQ(Application::lastOpenedURL().value_or(""), "http://example.com");
}

TEST_F(ApplicationTest, ReachabilityFollowsSettingAndLastRequest) {
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    Application::set_internetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);

    // A failed request hides the configured network type, and a success brings back the carrier
    // setting rather than the default.
    Application::NoteNetworkOutcome(false);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::NoteNetworkOutcome(true);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);

    // A failure is not remembered for ever, or an offline game would never try again.
    Application::set_networkFailureHoldSeconds(0.05);
    Application::NoteNetworkOutcome(false);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    // The 120 ms sleep is more than twice the 50 ms hold, so the failure has surely expired by the
    // next check.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);

    Application::set_internetReachability(NetworkReachability::NotReachable);
    // A successful request does not override an explicit NotReachable; it just clears a remembered
    // failure.
    Application::NoteNetworkOutcome(true);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
}

TEST_F(ApplicationTest, QuitSetsTheFlagTheLoopReads) {
    EXPECT_FALSE(Application::quitRequested());
    // Quit returns to its caller and leaves a flag behind; ending the loop is up to whoever reads
    // it.
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    Application::ClearQuitRequest();
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(ApplicationTest, DefaultsOfTheRunningPlayer) {
    EXPECT_FALSE(Application::isEditor());
    EXPECT_TRUE(Application::isPlaying());
    // Compared as an integer, here and for Android below, so that renumbering the enum fails the
    // test even if the names stay.
    EXPECT_EQ(static_cast<int>(Application::platform()), 8);
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_FALSE(Application::runInBackground());
    EXPECT_EQ(Application::dataPath(), BW_RESOURCES_DIR);
    Application::set_targetFrameRate(60);
    Application::set_platform(engine::RuntimePlatform::Android);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(static_cast<int>(Application::platform()), 11);
}

// There is no fixture here, so the test puts the size and the timeout back itself; the opening
// checks depend on other tests doing likewise.
TEST(Screen, SizeAndSleepTimeout) {
    EXPECT_EQ(engine::Screen::width(), 640);
    EXPECT_EQ(engine::Screen::height(), 1136);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::SystemSetting);
    engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);
    EXPECT_EQ(engine::Screen::sleepTimeout(), -1);
    {
        bwtest::LogCapture log;
        // A zero width is refused with an error and the earlier size stays in force, as the 640
        // below confirms.
        engine::Screen::SetResolution(0, 100);
        EXPECT_TRUE(log.Has(LogType::Error, "SetResolution"));
    }
    EXPECT_EQ(engine::Screen::width(), 640);
    engine::Screen::SetResolution(768, 1024);
    EXPECT_EQ(engine::Screen::width(), 768);
    EXPECT_EQ(engine::Screen::height(), 1024);
    engine::Screen::SetResolution(640, 1136);
    engine::Screen::set_sleepTimeout(engine::SleepTimeout::SystemSetting);
}

}  // namespace
