// What the app shows a frame on: a window (SDL2), or nothing (headless), optionally recording
// the window's input to a file or playing such a file back headless.
//
//   engine::render::AppDisplay display;
//   engine::render::DisplayOptions o;
//   o.headless = true;  o.fixedStep = true;  o.width = 640;  o.height = 1136;
//   if (!display.Open(o, error)) { ... }
//   display.Run(frames);                      // or BeginFrame / PlayerLoop::RunFrame / EndFrame
//   display.SaveScreenshot("shot.png", error);
//   engine::PlayerLoop::Quit();
//   display.Close();
//
// While open, the player loop's drawing stage renders the scene into the display's frame at
// the screen's size (Screen::width x height), which the window's size follows.
#pragma once

#include "engine/render/frame_buffer.h"
#include "engine/render/input_recording.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/window.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

struct DisplayOptions {
    // No window: frames are drawn into memory only (for screenshots).
    bool headless = false;
    // Headless frames step by exactly 1/60 s as fast as they run; otherwise they follow the
    // wall clock at the target frame rate.
    bool fixedStep = true;
    // The screen (and window) size in pixels.
    int width = 640;
    int height = 1136;
    // Writes the session's input to this file (windowed).
    std::string recordFile;
    // Plays this recorded input back, headless, in its frames and with its frame times; the
    // run ends with its last frame.
    std::string replayFile;
    std::string title = "Beatwheel";
};

// Reads a screen size written "WxH" (for example "640x1136"); false unless both are 1..16384.
bool ParseScreenSize(std::string_view text, int& width, int& height);

class AppDisplay {
public:
    static constexpr float kFixedStep = 1.0f / 60.0f;

    AppDisplay();
    ~AppDisplay();
    AppDisplay(const AppDisplay&) = delete;
    AppDisplay& operator=(const AppDisplay&) = delete;

    // Sets the screen size, opens the window (unless headless or replaying), the recording or
    // the replay, and installs the drawing stage. False (with `error`) when any of them fails;
    // nothing stays open then.
    bool Open(const DisplayOptions& options, std::string& error);
    void Close();
    bool isOpen() const { return open_; }
    bool windowed() const { return window_.isOpen(); }

    // Before a frame: feeds the input that came since the last one (the window's, or the
    // replay's next frame) and gives the frame's real duration. While the game is paused in
    // the window (and Application::runInBackground is off) it waits here for it to come back.
    // False when no frame should run: quit was asked, or the replay is over.
    bool BeginFrame(double& realSeconds);
    // After a frame: shows it in the window, then waits out the rest of the frame's time at
    // Application::targetFrameRate (60 when not set) unless frames run as fast as they can.
    void EndFrame();
    // BeginFrame, PlayerLoop::RunFrame, EndFrame until BeginFrame says no or `maxFrames`
    // frames ran (< 0: no limit). Returns the frames run.
    int Run(int maxFrames = -1);

    // Writes the last frame drawn as a PNG.
    bool SaveScreenshot(const std::string& path, std::string& error) const;
    const FrameBuffer& frame() const { return frame_; }
    SceneRenderer& renderer() { return renderer_; }
    Window& window() { return window_; }
    const InputReplay& replay() const { return replay_; }

private:
    void OnWindowEvent(const InputEvent& e);

    using Clock = std::chrono::steady_clock;

    DisplayOptions options_;
    bool open_ = false;
    bool replaying_ = false;
    Window window_;
    InputRecorder recorder_;
    InputReplay replay_;
    FrameBuffer frame_;
    SceneRenderer renderer_;
    std::vector<InputEvent> pending_;  // fed, not yet written to the recording
    bool firstFrame_ = true;
    Clock::time_point frameStart_;
    Clock::time_point lastFrameStart_;
    bool resumed_ = false;
};

}  // namespace engine::render
