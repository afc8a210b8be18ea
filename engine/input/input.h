// Input: touches, the mouse and the keyboard as the game reads them, frame by frame.
//
// Two sides:
//   - Input (read side): the state of this frame. Values are fixed for the whole frame; they
//     change only at the start of the next frame, when the player loop's input stage turns
//     what was fed since into the new state.
//   - InputFeed (write side): the app's window and tests report raw happenings here (a finger
//     pressed, moved, lifted; a mouse button; a key; typed text). They queue until the next
//     frame starts.
//
// Each frame the queue is taken in order, and a finger, a mouse or a key changes at most once
// per frame: a touch that begins and ends before a frame starts is seen as Began in one frame
// and Ended in the next; several moves of one finger in a frame merge into one Moved. The
// first happening that would change something a second time stops the taking; it and
// everything after it wait for the next frame, so order is kept across devices.
//
// Touch phases: Began in the frame a finger lands, Moved in a frame it moved, Stationary in a
// frame it stayed, Ended in the frame it lifted (its last frame in the list), Canceled when
// the system took it away (also its last frame; consumers treat it like Ended).
//
// With simulateMouseWithTouches (on by default, as on a phone), the first finger down also
// drives mouse button 0 and mousePosition. A consumer that reads both touches and the mouse
// (the UI event system) should read the touches while touchCount() > 0 and the mouse
// otherwise.
//
// Positions are screen pixels, origin at the bottom left, y up.
#pragma once

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    // Movement since the previous frame.
    Vector2 deltaPosition;
    // Real seconds since this touch last changed (moved or began).
    float deltaTime = 0.0f;
    // 1 for a single tap; 2 when this touch began near where the previous tap of this finger
    // slot ended, shortly before; and so on.
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

// Key codes; the numbers are the ones stored settings and key bindings use.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,  // the back key of a phone
    Space = 32,
    Quote = 39,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Semicolon = 59,
    Equals = 61,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    BackQuote = 96,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Insert = 277,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    Menu = 319,
    // The mouse buttons, as keys (GetKey(Mouse0) is GetMouseButton(0)).
    Mouse0 = 323, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
};

// The key's name ("A", "Escape", "Alpha1", "UpArrow"), or "None" for an unknown code.
const char* KeyCodeName(KeyCode key);

class Input {
public:
    static constexpr int kMouseButtons = 7;

    // Touches -----------------------------------------------------------------------------
    static int touchCount();
    // The i-th touch of this frame (in the order the fingers landed); out of range throws
    // IndexOutOfRangeError.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported();
    static void set_touchSupported(bool value);
    static bool simulateMouseWithTouches();
    static void set_simulateMouseWithTouches(bool value);
    // The most fingers down at once, as a device reports them (20 unless set): a finger that
    // lands while that many are down is not seen, nor are its moves and its lifting. This
    // also keeps the work of a frame linear in its happenings.
    static constexpr int kDefaultMaxTouches = 20;
    static int maxTouches();
    static void set_maxTouches(int count);

    // Mouse -------------------------------------------------------------------------------
    // Buttons 0 left, 1 right, 2 middle; other indices read false.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Screen pixels (z is 0).
    static Vector3 mousePosition();
    // Wheel movement of this frame (y positive away from the user).
    static Vector2 mouseScrollDelta();

    // Keys --------------------------------------------------------------------------------
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Some key or mouse button is held / went down this frame.
    static bool anyKey();
    static bool anyKeyDown();
    // The text typed this frame (UTF-8); a backspace adds '\b', the return key '\n'.
    static const std::string& inputString();
};

// The write side. Happenings wait in a queue until the next frame begins.
class InputFeed {
public:
    // A finger lands at `position`; a finger id already down is lifted first. Past
    // Input::maxTouches() fingers down it is ignored.
    static void TouchDown(int fingerId, Vector2 position);
    static void TouchMove(int fingerId, Vector2 position);
    static void TouchUp(int fingerId);
    static void TouchUp(int fingerId, Vector2 position);
    static void TouchCancel(int fingerId);

    static void MouseMove(Vector2 position);
    static void MouseDown(int button);
    static void MouseDown(int button, Vector2 position);
    static void MouseUp(int button);
    static void MouseUp(int button, Vector2 position);
    static void MouseScroll(Vector2 delta);

    // A key goes down (a repeat while held changes nothing) or up. Backspace and Return also
    // add '\b' / '\n' to the typed text.
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    // Typed text (UTF-8), as a text-input event of the window gives it.
    static void TypeText(std::string_view text);

    // Lifts every finger, button and key (focus lost): they end in the next frame.
    static void ReleaseAll();
    // Happenings still waiting.
    static int pending();
};

namespace detail {

// The player loop's side.
class InputControl {
public:
    // Starts a frame at real time `now` (seconds): ends last frame's Ended and Canceled
    // touches and one-frame flags, then takes the queue.
    static void BeginFrame(double now);
    // Empties the queue and every state (tests, the loop's reset).
    static void Reset();
};

}  // namespace detail
}  // namespace engine
