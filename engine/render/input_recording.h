// Recording and replaying the input of a session.
//
// What the window gives (touches, the mouse, keys, typed text, wheel turns, pauses, resizes,
// closing) travels as InputEvent values: the window makes them, ApplyInputEvent hands them to
// the engine (the input feed, the player loop's pause and quit, the screen size), and an
// InputRecorder writes them to a file frame by frame with each frame's real duration, so that
// an InputReplay can feed them back in the same frames with the same times, without a window.
//
// The file is text, one statement per line:
//
//   beatwheel-input 1                 header and format version
//   screen 640 1136                   the screen size at the start
//   frame 0.016667                    a frame of that many real seconds begins; the events
//   touch-down 0 320 568              after it are fed just before it runs
//   touch-move 0 321.5 570
//   touch-up 0 321.5 570
//   touch-cancel 3
//   mouse-move 10 20 | mouse-down 1 10 20 | mouse-up 1 10 20 | scroll 0 -1
//   key-down 27 | key-up 27           key codes (27 is Escape, the back key)
//   text h%C3%A9llo                   typed text, UTF-8, bytes outside printable ASCII as %XX
//   pause | resume 12.5               focus lost or minimised; back after 12.5 real seconds
//   resize 720 1280                   the window changed size
//   quit                              the window was closed
//
// Numbers are written and read without regard to the locale.
#pragma once

#include "engine/math/vector2.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

enum class InputEventKind : int {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    MouseMove,
    MouseDown,
    MouseUp,
    Scroll,
    KeyDown,
    KeyUp,
    Text,
    Pause,
    Resume,
    Resize,
    Quit,
};

struct InputEvent {
    InputEventKind kind = InputEventKind::MouseMove;
    int id = 0;          // finger, mouse button or key code
    Vector2 position;    // screen pixels; the scroll amount; the new size for Resize
    double seconds = 0;  // Resume: real time spent in the background
    std::string text;    // Text

    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// Feeds the event to the engine.
void ApplyInputEvent(const InputEvent& event);

// One statement of the file, without its line end.
std::string FormatInputEvent(const InputEvent& event);
// Reads an event statement; false (with `error`) when it is not one.
bool ParseInputEvent(std::string_view line, InputEvent& event, std::string& error);

class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Creates (or truncates) the file and writes the header. False (with `error`) when the
    // file cannot be written or is not a regular file (a FIFO, a device or a folder there is
    // refused at once and left as it was).
    bool Open(const std::string& path, int screenWidth, int screenHeight, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    // A frame of `realSeconds` begins; events recorded from now on belong to it.
    void BeginFrame(double realSeconds);
    void Record(const InputEvent& event);
    // Flushes and closes the file (also on destruction).
    void Close();
    int framesRecorded() const { return frames_; }

private:
    void WriteLine(const std::string& line);

    std::FILE* file_ = nullptr;
    std::string path_;
    int frames_ = 0;
    bool failed_ = false;
};

class InputReplay {
public:
    struct Frame {
        double seconds = 0;
        std::vector<InputEvent> events;
    };

    // A recording is at most this large and this many lines (an hour of frames with a dozen
    // events each is under 3 M), and no line is longer than a few kilobytes.
    static constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;
    static constexpr int kMaxLines = 4'000'000;

    // Reads the whole file, which must be a regular file (opened without blocking, so a FIFO
    // or a device fails at once). False (with `error` naming the line) when it cannot be read,
    // is past a limit, a line is not a statement of the format, or quit was asked (SIGINT,
    // SIGTERM) while it was read; nothing is kept then.
    bool Load(const std::string& path, std::string& error);
    bool Parse(std::string_view text, std::string& error);

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    int frameCount() const { return static_cast<int>(frames_.size()); }
    const std::vector<Frame>& frames() const { return frames_; }

    // Feeds the next frame's events and gives its duration; false once every frame is played.
    bool NextFrame(double& realSeconds);
    int framesPlayed() const { return next_; }

private:
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    std::vector<Frame> frames_;
    int next_ = 0;
};

}  // namespace engine::render
