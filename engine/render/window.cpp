/*
 * Shows finished frames in an SDL window and turns SDL's events into the engine's input events.
 * Open brings up SDL, the window and a renderer; Pump then drains the event queue through
 * Translate into the caller's sink, and Present uploads a frame as a texture and draws it. That
 * texture is kept, so an uncovered window can be redrawn and ReadBack can read the picture again.
 * SDL counts rows downwards and the engine upwards, so positions and pictures are flipped on the
 * way. The held button, the finger ids and the paused flag carry over from one event to the next.
 */
#include "engine/render/window.h"

#include "engine/input/input.h"
#include "engine/log/log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine::render {

namespace {

// Works on the key symbol, which follows the keyboard layout, not on the physical key. Keys
// without a counterpart give None, which Translate drops.
KeyCode KeyFromSdl(SDL_Keycode k) {
    // Printable keys share their codes with ASCII.
    if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return static_cast<KeyCode>(k);
    switch (k) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        // The Android back button arrives as SDLK_AC_BACK and acts as Escape.
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_QUOTE: return KeyCode::Quote;
        case SDLK_COMMA: return KeyCode::Comma;
        case SDLK_MINUS: return KeyCode::Minus;
        case SDLK_PERIOD: return KeyCode::Period;
        case SDLK_SLASH: return KeyCode::Slash;
        case SDLK_SEMICOLON: return KeyCode::Semicolon;
        case SDLK_EQUALS: return KeyCode::Equals;
        case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
        case SDLK_BACKSLASH: return KeyCode::Backslash;
        case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
        case SDLK_BACKQUOTE: return KeyCode::BackQuote;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_MENU:
        case SDLK_APPLICATION: return KeyCode::Menu;
        default: break;
    }
    // Relies on F1 to F12 being consecutive on both sides: F5 is F1 + 4.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(int(KeyCode::F1) + (k - SDLK_F1));
    return KeyCode::None;
}

// The engine's mouse button for an SDL one (the left button is touch 0, not a button here).
int MouseButton(Uint8 b) {
    // SDL numbers the middle button 2 and the right one 3, the reverse of the engine's order.
    // Unknown buttons give -1, and Translate ignores them.
    switch (b) {
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}

}  // namespace

Window::~Window() { Close(); }

bool Window::DisplayAvailable() {
    // A variable that is set but empty counts as unset. Naming a driver in SDL_VIDEODRIVER is
    // enough by itself, without a desktop session.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

bool Window::Open(const std::string& title, int width, int height, std::string& error) {
    // Opening again replaces the previous window and releases what it held.
    Close();
    // Without a desktop session SDL would pick a driver that draws nowhere; say so instead.
    if (!DisplayAvailable()) {
        error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); run with --headless";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return false;
    }
    // Set as soon as SDL is up, so that Close also shuts it down when a later step fails.
    sdlStarted_ = true;
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    // A window taller or wider than the desktop is made smaller, keeping its shape.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (width > usable.w || height > usable.h)) {
        // The tighter side decides: 1000x2000 on a usable area of 1920x1000 gives a scale of 0.5
        // and a window of 500x1000.
        double scale = std::min(double(usable.w) / width, double(usable.h) / height);
        width = std::max(1, int(width * scale));
        height = std::max(1, int(height * scale));
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window_) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        Close();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    // SDL's first choice can fail where no graphics driver works; the software renderer needs
    // none.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = std::string("cannot draw into the window (") + SDL_GetError() + ")";
        Close();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) rendererName_ = info.name;
    // Sizes are taken in the renderer's output pixels; the window's own size is only the fallback.
    if (SDL_GetRendererOutputSize(renderer_, &width_, &height_) != 0 || width_ <= 0 || height_ <= 0)
        SDL_GetWindowSize(window_, &width_, &height_);
    // SDL sends SDL_TEXTINPUT only while text input is on.
    SDL_StartTextInput();
    const char* driver = SDL_GetCurrentVideoDriver();
    Debug::Log("window: " + std::to_string(width_) + "x" + std::to_string(height_) + " through SDL's " +
               (driver ? driver : "unknown") + " video driver and " + rendererName_ + " renderer");
    // Presses and pauses of an earlier window must not carry over, since their releases will not
    // arrive here.
    paused_ = false;
    leftHeld_ = false;
    fingers_.clear();
    return true;
}

void Window::Close() {
    // Goes from the inside out: a texture belongs to its renderer, and the renderer to its window.
    // The pointers are nulled below, so a second Close, such as the destructor's, does nothing.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    textureWidth_ = textureHeight_ = 0;
    // SDL counts subsystem starts, so this must be called once for each successful Open and not
    // after a failed start.
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlStarted_ = false;
}

Vector2 Window::ToScreen(float windowX, float windowY) const {
    // The last row is height - 1: in a window 720 high, y 0 becomes 719 and y 719 becomes 0.
    return {windowX, float(height_) - 1.0f - windowY};
}

// Gives SDL's arbitrary finger ids small ones, each kept until its finger lifts. A finger not in
// the map gets -1 unless create is set, so moves and lifts of fingers forgotten by a pause are
// dropped.
int Window::FingerSlot(std::int64_t sdlFinger, bool create) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The lowest free id from 1 (0 is the mouse).
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
    // With ids 1 and 3 in use, the new finger gets 2.
    fingers_[sdlFinger] = id;
    return id;
}

void Window::Pump(const std::function<void(const InputEvent&)>& sink, int waitMilliseconds) {
    if (!window_) return;
    SDL_Event e;
    // Waits only for the first event; the rest are taken without waiting. A wait of 0 just empties
    // the queue.
    if (waitMilliseconds > 0 && SDL_WaitEventTimeout(&e, waitMilliseconds)) Translate(e, sink);
    while (SDL_PollEvent(&e)) Translate(e, sink);
}

void Window::Translate(const SDL_Event& e, const std::function<void(const InputEvent&)>& sink) {
    InputEvent out;
    auto emit = [&](InputEventKind kind, int id = 0, Vector2 position = {}) {
        // Starts from a blank event each time, so no text or seconds from an earlier one travel
        // along.
        out = InputEvent{};
        out.kind = kind;
        out.id = id;
        out.position = position;
        sink(out);
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // made up from a real touch
            Vector2 p = ToScreen(float(e.button.x), float(e.button.y));
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) {
                // Drops a press or release that changes nothing, such as the release that arrives
                // after a pause has cleared leftHeld_.
                if (down == leftHeld_) break;
                leftHeld_ = down;
                emit(down ? InputEventKind::TouchDown : InputEventKind::TouchUp, 0, p);
            } else if (int b = MouseButton(e.button.button); b >= 0) {
                emit(down ? InputEventKind::MouseDown : InputEventKind::MouseUp, b, p);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vector2 p = ToScreen(float(e.motion.x), float(e.motion.y));
            // Moving with the left button held is a drag of touch 0; otherwise it is plain
            // hovering.
            emit(leftHeld_ ? InputEventKind::TouchMove : InputEventKind::MouseMove, 0, p);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // SDL reports flipped (natural) scrolling with both signs reversed; this turns them
            // back. The amount travels in the event's position.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            emit(InputEventKind::Scroll, 0, {float(e.wheel.x) * flip, float(e.wheel.y) * flip});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions arrive as fractions of the window from its top: y 0.25 in a height
            // of 720 becomes 540.
            Vector2 p{e.tfinger.x * float(width_), float(height_) - e.tfinger.y * float(height_)};
            std::int64_t finger = std::int64_t(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                emit(InputEventKind::TouchDown, FingerSlot(finger, true), p);
            } else if (int id = FingerSlot(finger, false); id >= 0) {
                if (e.type == SDL_FINGERUP) {
                    // The id was read before the erase, which frees it for the next finger to
                    // touch down.
                    fingers_.erase(finger);
                    emit(InputEventKind::TouchUp, id, p);
                } else {
                    emit(InputEventKind::TouchMove, id, p);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Repeats of a held key are further SDL_KEYDOWN events and go to the sink as KeyDown
            // again.
            KeyCode k = KeyFromSdl(e.key.keysym.sym);
            if (k == KeyCode::None) break;
            emit(e.type == SDL_KEYDOWN ? InputEventKind::KeyDown : InputEventKind::KeyUp, int(k));
            break;
        }
        // Text comes apart from the keys, because layouts and input methods may need several keys
        // for one character or give several characters at once.
        case SDL_TEXTINPUT: {
            out = InputEvent{};
            out.kind = InputEventKind::Text;
            out.text = e.text.text;
            if (!out.text.empty()) sink(out);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Minimising usually brings a focus loss too; the flag lets only the first of
                    // them send Pause.
                    if (!paused_) {
                        paused_ = true;
                        // Releases may happen while the window is away, so held touches are
                        // forgotten. No TouchUp is sent for them; Pause is the sink's only notice.
                        leftHeld_ = false;
                        fingers_.clear();
                        pausedAt_ = std::chrono::steady_clock::now();
                        emit(InputEventKind::Pause);
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    if (paused_) {
                        paused_ = false;
                        out = InputEvent{};
                        out.kind = InputEventKind::Resume;
                        // The time away is measured on the steady clock, so changes to the system
                        // time do not distort it.
                        out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pausedAt_).count();
                        sink(out);
                    }
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    int w = 0, h = 0;
                    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
                        SDL_GetWindowSize(window_, &w, &h);
                    // Sends Resize only for a real change, with the new size in the event's
                    // position. The stored size is updated first, since ToScreen and the finger
                    // positions depend on it.
                    if (w > 0 && h > 0 && (w != width_ || h != height_)) {
                        width_ = w;
                        height_ = h;
                        emit(InputEventKind::Resize, 0, {float(w), float(h)});
                    }
                    break;
                }
                case SDL_WINDOWEVENT_EXPOSED:
                    // Uncovered while no frames run (paused): show the last frame again.
                    if (texture_) {
                        SDL_RenderClear(renderer_);
                        SDL_RenderCopyEx(renderer_, texture_, nullptr, nullptr, 0.0, nullptr, SDL_FLIP_VERTICAL);
                        SDL_RenderPresent(renderer_);
                    }
                    break;
                // SDL normally follows the closing of the last window with SDL_QUIT, so one close
                // can send Quit twice.
                case SDL_WINDOWEVENT_CLOSE: emit(InputEventKind::Quit); break;
                default: break;
            }
            break;
        case SDL_QUIT: emit(InputEventKind::Quit); break;
        default: break;
    }
}

bool Window::ReadBack(FrameBuffer& out) {
    // Needs a frame shown by Present before. On any failure out keeps its old content, because it
    // is resized only after the pixels are read.
    if (!renderer_ || !texture_) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    // The back buffer's content is undefined after a present, so the picture is drawn again before
    // it is read. It has the size of the window's output, not of the frame, and includes any
    // stretching.
    SDL_RenderClear(renderer_);
    SDL_RenderCopyEx(renderer_, texture_, nullptr, nullptr, 0.0, nullptr, SDL_FLIP_VERTICAL);
    std::vector<Color32> rows(std::size_t(w) * std::size_t(h));
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rows.data(), w * 4) != 0) return false;
    out.Resize(w, h);
    // SDL hands rows over from the top, so row 0 of out comes from row h - 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.SetPixel(x, y, rows[std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)]);
    return true;
}

void Window::RequestSize(int width, int height) {
    // The stored size is left alone here; it changes when Pump meets the resulting size event.
    if (window_ && width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

void Window::Present(const FrameBuffer& frame) {
    if (!renderer_) return;
    // The texture follows the frame's size, not the window's; SDL stretches it to fit when
    // drawing.
    if (!texture_ || textureWidth_ != frame.width() || textureHeight_ != frame.height()) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frame.width(),
                                     frame.height());
        // The stored texture size is set only on success, and a null texture_ makes the next
        // Present try again.
        if (!texture_) {
            Debug::LogError(std::string("window: cannot make the frame texture (") + SDL_GetError() + ")");
            return;
        }
        textureWidth_ = frame.width();
        textureHeight_ = frame.height();
    }
    // The pitch is 4 bytes a pixel with no padding between rows. RGBA32 means the byte order R, G,
    // B, A on every machine, which Color32 has to match.
    SDL_UpdateTexture(texture_, nullptr, frame.pixels().data(), frame.width() * 4);
    SDL_RenderClear(renderer_);
    // The frame's rows go up from the bottom; the window's go down from the top.
    SDL_RenderCopyEx(renderer_, texture_, nullptr, nullptr, 0.0, nullptr, SDL_FLIP_VERTICAL);
    SDL_RenderPresent(renderer_);
}

}  // namespace engine::render
