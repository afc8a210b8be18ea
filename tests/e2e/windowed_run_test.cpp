// The program in a real window, on a virtual X display (Xvfb): it draws the main screen and
// answers a click that comes through the X server (xdotool), and records it.
#include "e2e/app_process.h"
#include "engine/graphics/texture2d.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>

namespace {

using namespace std::chrono_literals;

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command with DISPLAY set; its exit status.
int X(const std::string& display, const std::string& command) {
    return std::system(("export DISPLAY=" + display + "; " + command + " >/dev/null 2>&1").c_str());
}

// A virtual X display for the length of a test, on the first free number from 120.
class VirtualDisplay {
public:
    VirtualDisplay() {
        for (int n = 120; n < 220 && name_.empty(); ++n) {
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (std::filesystem::exists(lock) || std::filesystem::exists(socket)) continue;
            pid_ = ::fork();
            if (pid_ == 0) {
                std::freopen("/dev/null", "w", stdout);
                std::freopen("/dev/null", "w", stderr);
                const std::string display = ":" + std::to_string(n);
                ::execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "800x1280x24", "-nolisten", "tcp",
                         static_cast<char*>(nullptr));
                ::_exit(127);
            }
            const std::string display = ":" + std::to_string(n);
            for (int i = 0; i < 200; ++i) {
                if (X(display, "xdotool getdisplaygeometry") == 0) {
                    name_ = display;
                    break;
                }
                std::this_thread::sleep_for(25ms);
            }
            if (name_.empty()) Stop();
        }
    }
    ~VirtualDisplay() { Stop(); }
    const std::string& name() const { return name_; }

private:
    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    pid_t pid_ = -1;
    std::string name_;
};

TEST(WindowedRun, DrawsTheMainScreenAndAnswersAClickThroughTheXServer) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed for a windowed run (scripts/deps.sh installs them)";
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";

    bwtest::ScratchDir dir;
    const std::string data = dir / "data";
    const std::string shot = dir / "shot.png";
    const std::string recording = dir / "click.input";
    bwtest::AppProcess app({"--data", data, "--seed", "5", "--screenshot", shot, "--record", recording},
                           // Under the sanitizers: the window's system libraries (D-Bus, the
                           // X client's loaded modules) keep allocations past exit.
                           {"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=none",
                            "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    auto logged = [&](const char* text) { return bwtest::LogHas(bwtest::LogMessages(data), text); };
    ASSERT_TRUE(app.WaitFor([&] { return logged("Tutorial: step 0"); }, 40s))
        << "the first tutorial step never showed\n" << app.Output();
    // The step's continue target covers the screen, once the mascot's greeting is in: a
    // click every two seconds until the next step shows.
    const std::string window = "$(xdotool search --onlyvisible --name Beatwheel | head -n 1)";
    bool answered = false;
    for (int i = 0; i < 10 && !answered; ++i) {
        ASSERT_EQ(X(display.name(), "xdotool mousemove --window " + window + " 320 860 mousedown 1 sleep 0.1 mouseup 1"), 0);
        answered = app.WaitFor([&] { return logged("Tutorial: step 1"); }, 2s);
    }
    EXPECT_TRUE(answered) << "the clicks did not reach the game\n" << app.Output();

    app.Signal(SIGTERM);
    auto r = app.Wait(30s);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("ALSA"), std::string::npos) << "the sound libraries wrote to the terminal:\n" << r.output;

    // The last frame the window showed: the screen's size, and a drawn scene (many colours).
    const std::string png = bwtest::ReadWholeFile(shot);
    engine::Texture2D picture(2, 2);
    ASSERT_TRUE(picture.LoadImage(std::vector<std::uint8_t>(png.begin(), png.end()))) << "no screenshot";
    EXPECT_EQ(picture.width(), 640);
    EXPECT_EQ(picture.height(), 1136);
    std::set<std::uint32_t> colours;
    const std::vector<engine::Color32> pixels = picture.GetPixels32();
    for (std::size_t i = 0; i < pixels.size(); i += 97) {
        const engine::Color32 c = pixels[i];
        colours.insert(std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b);
    }
    EXPECT_GT(colours.size(), 50u) << "the window shows hardly anything";

    // The click went into the recording as a touch.
    const std::string recorded = bwtest::ReadWholeFile(recording);
    EXPECT_NE(recorded.find("touch-down 0 320 275"), std::string::npos) << recorded.substr(0, 400);
}

}  // namespace
