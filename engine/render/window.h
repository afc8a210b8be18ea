// The game's window on a desktop (SDL2): shows the frames the renderer draws and turns what
// the user does into InputEvents.
//
//   - The left mouse button is touch 0 (and so, through the input layer, mouse button 0 and
//     the pointer); the other buttons are mouse buttons; moving the mouse moves the pointer.
//   - Real touches (a touch screen) are touches 1, 2, ...; the mouse events the system makes
//     up from them are ignored.
//   - Keys give key codes; typed text comes as text; Escape is the back key.
//   - Losing the focus or being minimised gives Pause, coming back Resume; closing gives Quit.
//   - The window can be resized; its size in pixels is the screen size (Resize events).
//
// Positions are screen pixels with the origin at the lower left corner, y up.
#pragma once

#include "engine/render/frame_buffer.h"
#include "engine/render/input_recording.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace engine::render {

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Whether a display is there to open a window on (an X11 or Wayland session).
    static bool DisplayAvailable();

    // Opens a resizable window whose inside is width x height pixels (made smaller, keeping
    // the shape, when the desktop is smaller). False (with `error`) without a display.
    bool Open(const std::string& title, int width, int height, std::string& error);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // Takes every waiting event of the window, giving the input ones to `sink` in order.
    // With a timeout, waits up to that long for the first one (a paused game idles here).
    void Pump(const std::function<void(const InputEvent&)>& sink, int waitMilliseconds = 0);
    // Shows the frame, scaled to the window if their sizes differ.
    void Present(const FrameBuffer& frame);
    // Draws the last frame shown into the window's back buffer again and reads it back as the
    // window shows it (for checking what reaches the screen). False when it cannot.
    bool ReadBack(FrameBuffer& out);
    // Asks for a new inside size; the Resize event follows once the desktop has done it.
    void RequestSize(int width, int height);

    // The inside of the window in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    // The name of the drawing back end SDL chose ("software", "opengl", ...).
    const std::string& rendererName() const { return rendererName_; }

private:
    void Translate(const SDL_Event& e, const std::function<void(const InputEvent&)>& sink);
    Vector2 ToScreen(float windowX, float windowY) const;
    int FingerSlot(std::int64_t sdlFinger, bool create);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    int width_ = 0, height_ = 0;
    bool paused_ = false;
    bool leftHeld_ = false;
    std::chrono::steady_clock::time_point pausedAt_;
    std::unordered_map<std::int64_t, int> fingers_;
    std::string rendererName_;
    bool sdlStarted_ = false;
};

}  // namespace engine::render
