/*
 * Runs the game's frames against a window, a replay file or plain memory. Open fixes the screen
 * size and installs a draw stage that renders into frame_; each frame is then BeginFrame,
 * PlayerLoop::RunFrame and EndFrame, in the order Run shows. Window events pass through
 * OnWindowEvent, which applies them at once and queues them in pending_ until BeginFrame hands
 * them to the recorder. Close takes the draw stage out again.
 */
#include "engine/render/app_display.h"

#include "engine/graphics/texture2d.h"

#include "engine/core/application.h"
#include "engine/core/player_loop.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include <algorithm>
#include <charconv>
#include <thread>

namespace engine::render {

namespace {

bool QuitAsked() { return PlayerLoop::quitRequested() || Application::quitRequested(); }

}  // namespace

// Both parts must be read to their last character, so "640x", "640x11a" and "1x2x3" fail; width
// and height are written only on success.
bool ParseScreenSize(std::string_view text, int& width, int& height) {
    std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    auto read = [](std::string_view part, int& out) {
        auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return ec == std::errc() && p == part.data() + part.size() && !part.empty();
    };
    if (!read(text.substr(0, x), w) || !read(text.substr(x + 1), h)) return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

AppDisplay::AppDisplay() = default;
AppDisplay::~AppDisplay() { Close(); }

bool AppDisplay::Open(const DisplayOptions& options, std::string& error) {
    Close();
    options_ = options;
    if (options.width < 1 || options.height < 1 || options.width > 16384 || options.height > 16384) {
        error = "the screen size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                " is out of range";
        return false;
    }
    if (!options.recordFile.empty() && !options.replayFile.empty()) {
        error = "a session cannot be recorded while another is replayed";
        return false;
    }
    int width = options.width, height = options.height;
    replaying_ = !options.replayFile.empty();
    if (replaying_) {
        if (!replay_.Load(options.replayFile, error)) return false;
        if (replay_.screenWidth() > 0) {
            width = replay_.screenWidth();
            height = replay_.screenHeight();
        }
    }
    if (!options.headless && !replaying_) {
        if (!window_.Open(options.title, width, height, error)) return false;
        // The window's size may differ from the one asked for, and the screen, frame and recording
        // must agree.
        width = window_.width();
        height = window_.height();
    }
    if (!options.recordFile.empty() && !recorder_.Open(options.recordFile, width, height, error)) {
        // Close would do nothing here, since open_ is still false.
        window_.Close();
        return false;
    }
    Screen::SetResolution(width, height);
    frame_.Resize(width, height);
    // Real time follows the wall clock where a person watches; replays and fixed steps count
    // only the frames' own times, so they come out the same on every run.
    detail::TimeControl::UseWallClock(window_.isOpen() || (!replaying_ && !options.fixedStep));
    // The stage captures this and publishes a pointer to frame_'s pixels, so Close has to withdraw
    // both before the display goes away.
    PlayerLoop::SetDrawStage([this] {
        renderer_.Render(frame_);
        Texture2D::set_ScreenFrame({&frame_.pixels(), frame_.width(), frame_.height()});
    });
    pending_.clear();
    firstFrame_ = true;
    resumed_ = false;
    open_ = true;
    return true;
}

void AppDisplay::Close() {
    if (!open_) return;
    open_ = false;
    PlayerLoop::SetDrawStage({});
    Texture2D::set_ScreenFrame({});
    recorder_.Close();
    window_.Close();
    replaying_ = false;
}

void AppDisplay::OnWindowEvent(const InputEvent& event) {
    // The copy is changed before it is applied and queued, so the recording holds the same seconds
    // the game was given.
    InputEvent e = event;
    if (e.kind == InputEventKind::Resume) {
        // Frames that ran in the background have counted that time already.
        if (Application::runInBackground())
            e.seconds = 0.0;
        else
            resumed_ = true;
    }
    ApplyInputEvent(e);
    if (e.kind == InputEventKind::Resize) frame_.Resize(int(e.position.x), int(e.position.y));
    pending_.push_back(e);
}

bool AppDisplay::BeginFrame(double& realSeconds) {
    realSeconds = 0.0;
    if (!open_ || QuitAsked()) return false;
    // A replay brings its own frame times, so window, clock and recorder are left out.
    if (replaying_) return replay_.NextFrame(realSeconds);

    auto sink = [this](const InputEvent& e) { OnWindowEvent(e); };
    if (window_.isOpen()) {
        window_.Pump(sink);
        // In the background no frames run; wait for the window to come back (or close).
        while (PlayerLoop::paused() && !Application::runInBackground() && !QuitAsked()) window_.Pump(sink, 100);
        if (QuitAsked()) return false;
    }

    Clock::time_point now = Clock::now();
    // fixedStep is ignored while a window is open. The clock branch below measures from frame
    // start to frame start, so it includes the sleep in EndFrame.
    if (!window_.isOpen() && options_.fixedStep) {
        realSeconds = kFixedStep;
    } else if (firstFrame_) {
        realSeconds = 0.0;
    } else if (resumed_) {
        // The time spent in the background was counted by the resume itself.
        realSeconds = 0.0;
    } else {
        realSeconds = std::chrono::duration<double>(now - lastFrameStart_).count();
    }
    firstFrame_ = false;
    resumed_ = false;
    lastFrameStart_ = now;
    frameStart_ = now;

    if (recorder_.isOpen()) {
        recorder_.BeginFrame(realSeconds);
        for (const InputEvent& e : pending_) recorder_.Record(e);
    }
    // Cleared without a recorder too, or the queue would grow for the whole session.
    pending_.clear();
    return true;
}

void AppDisplay::EndFrame() {
    if (!open_) return;
    if (window_.isOpen()) window_.Present(frame_);
    bool paced = window_.isOpen() || (!replaying_ && !options_.fixedStep);
    if (!paced) return;
    int rate = Application::targetFrameRate();
    if (rate <= 0) rate = 60;
    // The deadline counts from the frame's start: at a rate of 60, a frame that took 10 ms sleeps
    // about 6.7 ms more, and a late one does not sleep.
    auto next = frameStart_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    std::this_thread::sleep_until(next);
}

int AppDisplay::Run(int maxFrames) {
    int run = 0;
    double seconds = 0.0;
    // The count is tested first, so no input is taken for a frame that will not run.
    while ((maxFrames < 0 || run < maxFrames) && BeginFrame(seconds)) {
        PlayerLoop::RunFrame(static_cast<float>(seconds));
        EndFrame();
        ++run;
    }
    return run;
}

// Close leaves frame_ alone, so the last frame can still be saved after it.
bool AppDisplay::SaveScreenshot(const std::string& path, std::string& error) const {
    return frame_.SavePNG(path, error);
}

}  // namespace engine::render
