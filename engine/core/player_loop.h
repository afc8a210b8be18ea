// The player loop: one call of RunFrame is one frame, in this order:
//    1. the clock advances; a level load asked for in the previous frame happens
//    2. input (the input layer's stage), then native messages
//    3. frame hooks: BeforeUpdate
//    4. Start of scripts that have not started, then Update of every active, enabled script
//    5. coroutines waiting for the next frame, for a time or for an operation; then Invokes
//    6. LateUpdate, then frame hooks: AfterUpdate
//    7. OnGUI (through the GUI layer's stage) and drawing (the render layer's stage)
//    8. coroutines waiting for the end of the frame
//    9. destruction of what Destroy marked, then frame hooks: EndOfFrame
// Scripts run in the order they were created (scene order).
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class PlayerLoop {
public:
    // Runs one frame that took `realSeconds` of real time.
    static void RunFrame(float realSeconds);

    // The application goes to the background (true) or comes back (false): every live script
    // gets OnApplicationPause, then the ApplicationPause frame hooks run (on pausing).
    static void SetPaused(bool paused);
    static bool paused();

    // Asks the running driver to stop after the current frame (so does Application::Quit).
    // Safe to call from a signal handler; long loads (a replay) look at it as they go.
    static void RequestQuit();
    static bool quitRequested();
    // OnApplicationQuit on every live script, then the ApplicationQuit frame hooks. Once only.
    static void Quit();

    // Stages that engine layers plug in (one each; an empty function removes it).
    static void SetInputStage(std::function<void()> stage);
    static void SetDrawStage(std::function<void()> stage);
    // The GUI layer runs OnGUI passes by calling `runPass` as often as it needs (default: once).
    static void SetGuiStage(std::function<void(const std::function<void()>& runPass)> stage);
    // One OnGUI pass over every active, enabled, started script.
    static void RunOnGuiPass();

    // Drops every object, coroutine, Invoke and queued message and resets the clock (tests).
    static void ResetForTests();
};

// Steps the loop by a fixed amount of time per frame (tests, headless runs).
class FixedStepDriver {
public:
    explicit FixedStepDriver(float step = 1.0f / 60.0f) : step_(step) {}
    // Runs `frames` frames, or fewer if quit is asked. Returns the frames run.
    int Run(int frames);
    float step() const { return step_; }

private:
    float step_;
};

// Steps the loop by the wall clock, pacing frames to a target rate.
class WallClockDriver {
public:
    // `targetFrameRate` is read every frame (<= 0: 60 frames per second).
    explicit WallClockDriver(std::function<int()> targetFrameRate);
    // Runs until quit is asked, or `maxFrames` frames when >= 0. Returns the frames run.
    int Run(int maxFrames = -1);

private:
    std::function<int()> targetFrameRate_;
};

}  // namespace engine
