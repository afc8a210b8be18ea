/*
 * Turns input events, as the platform reports them, into a picture of touches, mouse, keys and
 * typed text that stays fixed for a whole frame. InputFeed calls drop redundant events by checking
 * their own record of what is down, then append the rest to a queue. Once a frame BeginFrame
 * clears the one-frame results and applies queued events in order until one would change something
 * twice; that one and all behind it wait. The Input getters read only the applied state, so
 * feeding an event shows nothing until the next BeginFrame. Both sides share one state object
 * without locking, so they must run on the same thread.
 */
#include "engine/input/input.h"

#include "engine/core/player_loop.h"
#include "engine/runtime/errors.h"
#include "engine/time/time.h"

#include <algorithm>
#include <bitset>
#include <deque>
#include <string>
#include <unordered_map>

namespace engine {
namespace {

// Exclusive upper bound for key codes and the size of the key bitsets. ValidKey checks against it
// before a code is used as an index.
constexpr int kKeySlots = 512;
// Two taps of one finger count as a double tap when the second lands this soon and this close.
constexpr double kMultiTapSeconds = 0.5;
constexpr float kMultiTapPixels = 50.0f;

enum class Kind : unsigned char {
    TouchDown, TouchMove, TouchUp, TouchCancel,
    MouseMove, MouseDown, MouseUp, MouseScroll,
    KeyDown, KeyUp, Text,
};

// One queued event. Which fields count depends on kind: a scroll carries its delta in position,
// and text is filled only for Text.
struct Happening {
    Kind kind;
    int id = 0;  // finger, button or key code
    // False when the event came without a place; the touch or mouse then keeps its last known
    // position.
    bool hasPosition = false;
    Vector2 position;
    std::string text;
};

// Timing kept beside each Touch, out of the struct that callers see.
struct TouchExtra {
    // When the touch began, last moved or ended, on the clock passed to BeginFrame. Touch
    // deltaTime is measured from here.
    double lastChange = 0.0;
};

// How a finger's last touch ended, used to count repeated taps. The default end time lies so far
// in the past that a first tap never counts as a repeat.
struct TapRecord {
    double endedAt = -1e9;
    Vector2 position;
    int count = 0;
};

// Everything both sides share. The read side changes as events are applied; the write side runs
// ahead of it by whatever is still queued.
struct State {
    // Read side, this frame.
    std::vector<Touch> touches;
    // Must be added to, compacted and resized together with touches, since both are read with the
    // same index.
    std::vector<TouchExtra> extras;  // parallel to touches
    std::unordered_map<int, TapRecord> taps;
    // The finger that drives the simulated mouse, or -1 for none.
    int primaryFinger = -1;
    bool mouseHeld[Input::kMouseButtons] = {};
    bool mouseDown[Input::kMouseButtons] = {};
    bool mouseUp[Input::kMouseButtons] = {};
    Vector2 mousePosition;
    Vector2 scroll;
    std::bitset<kKeySlots> keyHeld, keyDown, keyUp;
    std::string inputString;
    bool touchSupported = true;
    bool simulateMouse = true;
    int maxTouches = Input::kDefaultMaxTouches;

    // Write side.
    std::deque<Happening> queue;
    // What the feed has been told is down, including events not applied yet. Feed calls must test
    // these and not the read side, or a press and release arriving between two frames would lose
    // the release.
    std::vector<int> feedFingers;
    bool feedMouse[Input::kMouseButtons] = {};
    std::bitset<kKeySlots> feedKeys;
};

// Built on first use, so it is ready even for code that runs during static initialisation.
State& S() {
    static State state;
    return state;
}

bool ValidButton(int b) { return b >= 0 && b < Input::kMouseButtons; }
// Code 0 is refused along with negative and too large ones, so it never reads as pressed.
bool ValidKey(KeyCode k) {
    int v = static_cast<int>(k);
    return v > 0 && v < kKeySlots;
}
// Maps a mouse key code to its button number, or -1 for any other key. This lets the key functions
// hand mouse codes over to the mouse functions.
int MouseKeyButton(KeyCode k) {
    int v = static_cast<int>(k) - static_cast<int>(KeyCode::Mouse0);
    return ValidButton(v) ? v : -1;
}

// Finds the finger's live touch. Ended and cancelled touches stay listed for the rest of their
// frame and are skipped here, so a late move or second release cannot alter them.
int FindTouch(int fingerId) {
    auto& t = S().touches;
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].fingerId == fingerId && t[i].phase != TouchPhase::Ended && t[i].phase != TouchPhase::Canceled)
            return static_cast<int>(i);
    return -1;
}

bool FeedFingerDown(int fingerId) {
    auto& f = S().feedFingers;
    return std::find(f.begin(), f.end(), fingerId) != f.end();
}

void Push(Happening h) { S().queue.push_back(std::move(h)); }

// Per-frame bookkeeping of what changed, so nothing changes twice in one frame.
struct FrameChanges {
    std::vector<int> fingers;  // fingers that began, ended or were cancelled
    std::vector<int> movedFingers;
    bool mouseButton = false;
    std::bitset<kKeySlots> keys;

    // Linear searches suffice here, as a frame involves only a handful of fingers.
    bool FingerChanged(int f) const {
        return std::find(fingers.begin(), fingers.end(), f) != fingers.end();
    }
    bool FingerMoved(int f) const {
        return std::find(movedFingers.begin(), movedFingers.end(), f) != movedFingers.end();
    }
};

// Applies one happening; false when it must wait for the next frame.
bool Apply(const Happening& h, double now, FrameChanges& ch) {
    // Returning false must leave the state untouched, because the same event is tried again next
    // frame. So each case does its waiting checks before it changes anything.
    State& s = S();
    switch (h.kind) {
        case Kind::TouchDown: {
            // A finger that lifted this frame must show as Ended first. Waiting also keeps one
            // finger from being listed twice.
            if (ch.FingerChanged(h.id) || ch.FingerMoved(h.id) || FindTouch(h.id) >= 0) return false;
            Touch t;
            t.fingerId = h.id;
            t.position = h.position;
            t.phase = TouchPhase::Began;
            TapRecord& tap = s.taps[h.id];
            // Example: a touch ends at 1.0 s with count 1, and the finger lands 20 pixels away at
            // 1.3 s; 0.3 and 20 are both within the limits, so the new touch has tapCount 2. At
            // 1.6 s it would start again at 1.
            bool again = now - tap.endedAt <= kMultiTapSeconds &&
                         Vector2::Distance(tap.position, h.position) <= kMultiTapPixels;
            t.tapCount = again ? tap.count + 1 : 1;
            s.touches.push_back(t);
            s.extras.push_back(TouchExtra{now});
            ch.fingers.push_back(h.id);
            // Only a touch that begins while there is no primary finger takes over the mouse. When
            // the primary lifts, other fingers already down do not inherit it.
            if (s.simulateMouse && s.primaryFinger < 0) {
                s.primaryFinger = h.id;
                s.mousePosition = h.position;
                // If a real button 0 is already held, no second press is reported.
                if (!s.mouseHeld[0]) {
                    s.mouseHeld[0] = true;
                    s.mouseDown[0] = true;
                }
            }
            return true;
        }
        case Kind::TouchMove: {
            int i = FindTouch(h.id);
            if (i < 0) return true;  // lifted already: nothing to move
            // The finger began this frame, so the move waits and Began stays visible for a full
            // frame.
            if (ch.FingerChanged(h.id)) return false;
            Touch& t = s.touches[static_cast<size_t>(i)];
            // Only the frame's first move sets the phase and time; later ones just add to the
            // delta. From x 10, moves to 12 and then 15 in one frame give a deltaPosition of 5 in
            // x.
            if (!ch.FingerMoved(h.id)) {
                // A move to the same place leaves the touch Stationary and does not restart its
                // clock.
                if (h.position == t.position) return true;
                t.deltaTime = static_cast<float>(now - s.extras[static_cast<size_t>(i)].lastChange);
                s.extras[static_cast<size_t>(i)].lastChange = now;
                t.phase = TouchPhase::Moved;
                ch.movedFingers.push_back(h.id);
            }
            t.deltaPosition += h.position - t.position;
            t.position = h.position;
            if (s.primaryFinger == h.id) s.mousePosition = h.position;
            return true;
        }
        case Kind::TouchUp:
        case Kind::TouchCancel: {
            int i = FindTouch(h.id);
            if (i < 0) return true;
            // Began or Moved must last a full frame before the touch may end, so a quick tap spans
            // two frames: Began, then Ended.
            if (ch.FingerChanged(h.id) || ch.FingerMoved(h.id)) return false;
            Touch& t = s.touches[static_cast<size_t>(i)];
            if (h.hasPosition && !(h.position == t.position)) {
                t.deltaPosition = h.position - t.position;
                t.position = h.position;
            }
            t.deltaTime = static_cast<float>(now - s.extras[static_cast<size_t>(i)].lastChange);
            s.extras[static_cast<size_t>(i)].lastChange = now;
            if (h.kind == Kind::TouchUp) {
                t.phase = TouchPhase::Ended;
                // Stores the count reached, so a third quick tap continues from 2 to 3.
                s.taps[h.id] = TapRecord{now, t.position, t.tapCount};
            } else {
                t.phase = TouchPhase::Canceled;
                // A cancelled touch breaks the tap series; the next touch counts as 1.
                s.taps[h.id] = TapRecord{};
            }
            ch.fingers.push_back(h.id);
            // Tests the finger and not the simulation setting, so a touch that started as the
            // mouse still releases it if the setting is turned off meanwhile.
            if (s.primaryFinger == h.id) {
                s.primaryFinger = -1;
                s.mousePosition = t.position;
                if (s.mouseHeld[0]) {
                    s.mouseHeld[0] = false;
                    s.mouseUp[0] = true;
                }
            }
            return true;
        }
        case Kind::MouseMove:
            // A move after a button change waits, so the position read in that frame is the one
            // where the button changed.
            if (ch.mouseButton) return false;
            s.mousePosition = h.position;
            return true;
        case Kind::MouseDown:
        case Kind::MouseUp: {
            // One button event per frame, whichever the button. A press and release fed together
            // are seen as down in one frame and up in the next.
            if (ch.mouseButton) return false;
            if (h.hasPosition) s.mousePosition = h.position;
            bool down = h.kind == Kind::MouseDown;
            // The button may already be in this state because a touch is simulating it; then no
            // edge is reported.
            if (s.mouseHeld[h.id] != down) {
                s.mouseHeld[h.id] = down;
                (down ? s.mouseDown : s.mouseUp)[h.id] = true;
            }
            ch.mouseButton = true;
            return true;
        }
        case Kind::MouseScroll:
            // Adds up, so several wheel events in one frame are all counted.
            s.scroll += h.position;
            return true;
        case Kind::KeyDown:
        case Kind::KeyUp: {
            // The second change of the same key waits a frame, while different keys may change
            // together.
            if (ch.keys.test(static_cast<size_t>(h.id))) return false;
            bool down = h.kind == Kind::KeyDown;
            if (s.keyHeld.test(static_cast<size_t>(h.id)) != down) {
                s.keyHeld.set(static_cast<size_t>(h.id), down);
                (down ? s.keyDown : s.keyUp).set(static_cast<size_t>(h.id));
                ch.keys.set(static_cast<size_t>(h.id));
            }
            // Backspace and Return also appear as characters in the typed text, in order with the
            // text events around them.
            if (down && h.id == static_cast<int>(KeyCode::Backspace)) s.inputString += '\b';
            if (down && h.id == static_cast<int>(KeyCode::Return)) s.inputString += '\n';
            return true;
        }
        case Kind::Text:
            s.inputString += h.text;
            return true;
    }
    return true;
}

}  // namespace

// Read side ----------------------------------------------------------------------------------

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

// Returns a copy, so the caller may keep it after the frame ends.
Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size()))
        throw IndexOutOfRangeError("Index out of bounds: touch " + std::to_string(index) + " of " +
                                   std::to_string(t.size()));
    return t[static_cast<size_t>(index)];
}

// The live list, not a copy: the next BeginFrame changes it, so do not hold on to it across
// frames.
const std::vector<Touch>& Input::touches() { return S().touches; }
bool Input::touchSupported() { return S().touchSupported; }
void Input::set_touchSupported(bool value) { S().touchSupported = value; }
bool Input::simulateMouseWithTouches() { return S().simulateMouse; }
void Input::set_simulateMouseWithTouches(bool value) { S().simulateMouse = value; }
int Input::maxTouches() { return S().maxTouches; }
// At least one touch is allowed. A lower limit affects new touches only; fingers already down
// stay.
void Input::set_maxTouches(int count) { S().maxTouches = std::max(1, count); }

bool Input::GetMouseButton(int button) { return ValidButton(button) && S().mouseHeld[button]; }
bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && S().mouseDown[button]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && S().mouseUp[button]; }
Vector3 Input::mousePosition() { return Vector3(S().mousePosition); }
Vector2 Input::mouseScrollDelta() { return S().scroll; }

bool Input::GetKey(KeyCode key) {
    if (int b = MouseKeyButton(key); b >= 0) return GetMouseButton(b);
    return ValidKey(key) && S().keyHeld.test(static_cast<size_t>(key));
}
bool Input::GetKeyDown(KeyCode key) {
    if (int b = MouseKeyButton(key); b >= 0) return GetMouseButtonDown(b);
    return ValidKey(key) && S().keyDown.test(static_cast<size_t>(key));
}
bool Input::GetKeyUp(KeyCode key) {
    if (int b = MouseKeyButton(key); b >= 0) return GetMouseButtonUp(b);
    return ValidKey(key) && S().keyUp.test(static_cast<size_t>(key));
}

// Mouse buttons count as keys here, including button 0 when a touch simulates it.
bool Input::anyKey() {
    const State& s = S();
    if (s.keyHeld.any()) return true;
    return std::any_of(std::begin(s.mouseHeld), std::end(s.mouseHeld), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
    const State& s = S();
    if (s.keyDown.any()) return true;
    return std::any_of(std::begin(s.mouseDown), std::end(s.mouseDown), [](bool b) { return b; });
}

const std::string& Input::inputString() { return S().inputString; }

// Write side ---------------------------------------------------------------------------------

void InputFeed::TouchDown(int fingerId, Vector2 position) {
    // The platform reported a second press without a release, so the old touch is ended first and
    // the new one begins a frame after that.
    if (FeedFingerDown(fingerId)) TouchUp(fingerId);
    // A finger over the limit is never recorded, so its later moves and release are dropped as
    // well.
    if (static_cast<int>(S().feedFingers.size()) >= S().maxTouches) return;
    S().feedFingers.push_back(fingerId);
    Push({Kind::TouchDown, fingerId, true, position, {}});
}

void InputFeed::TouchMove(int fingerId, Vector2 position) {
    if (!FeedFingerDown(fingerId)) return;
    Push({Kind::TouchMove, fingerId, true, position, {}});
}

void InputFeed::TouchUp(int fingerId) {
    auto& f = S().feedFingers;
    auto it = std::find(f.begin(), f.end(), fingerId);
    if (it == f.end()) return;
    // Forgotten at once, though the release may still be queued; the same finger may press again
    // straight away.
    f.erase(it);
    Push({Kind::TouchUp, fingerId, false, {}, {}});
}

void InputFeed::TouchUp(int fingerId, Vector2 position) {
    auto& f = S().feedFingers;
    auto it = std::find(f.begin(), f.end(), fingerId);
    if (it == f.end()) return;
    f.erase(it);
    Push({Kind::TouchUp, fingerId, true, position, {}});
}

void InputFeed::TouchCancel(int fingerId) {
    auto& f = S().feedFingers;
    auto it = std::find(f.begin(), f.end(), fingerId);
    if (it == f.end()) return;
    f.erase(it);
    Push({Kind::TouchCancel, fingerId, false, {}, {}});
}

void InputFeed::MouseMove(Vector2 position) { Push({Kind::MouseMove, 0, true, position, {}}); }

void InputFeed::MouseDown(int button) {
    // Repeated presses are dropped here, so each queued press is matched by at most one release.
    if (!ValidButton(button) || S().feedMouse[button]) return;
    S().feedMouse[button] = true;
    Push({Kind::MouseDown, button, false, {}, {}});
}
void InputFeed::MouseDown(int button, Vector2 position) {
    if (!ValidButton(button) || S().feedMouse[button]) return;
    S().feedMouse[button] = true;
    Push({Kind::MouseDown, button, true, position, {}});
}
void InputFeed::MouseUp(int button) {
    if (!ValidButton(button) || !S().feedMouse[button]) return;
    S().feedMouse[button] = false;
    Push({Kind::MouseUp, button, false, {}, {}});
}
void InputFeed::MouseUp(int button, Vector2 position) {
    if (!ValidButton(button) || !S().feedMouse[button]) return;
    S().feedMouse[button] = false;
    Push({Kind::MouseUp, button, true, position, {}});
}

void InputFeed::MouseScroll(Vector2 delta) { Push({Kind::MouseScroll, 0, true, delta, {}}); }

void InputFeed::KeyDown(KeyCode key) {
    // Mouse codes become button events and never enter feedKeys.
    if (int b = MouseKeyButton(key); b >= 0) return MouseDown(b);
    if (!ValidKey(key)) return;
    auto k = static_cast<size_t>(key);
    // Auto-repeat gives no new key-down edge. The first press types its character when applied,
    // and repeats are queued as text.
    if (S().feedKeys.test(k)) {
        // A held key repeating still types.
        if (key == KeyCode::Backspace) TypeText("\b");
        if (key == KeyCode::Return) TypeText("\n");
        return;
    }
    S().feedKeys.set(k);
    Push({Kind::KeyDown, static_cast<int>(key), false, {}, {}});
}

void InputFeed::KeyUp(KeyCode key) {
    if (int b = MouseKeyButton(key); b >= 0) return MouseUp(b);
    if (!ValidKey(key)) return;
    auto k = static_cast<size_t>(key);
    // A release without a recorded press is ignored.
    if (!S().feedKeys.test(k)) return;
    S().feedKeys.reset(k);
    Push({Kind::KeyUp, static_cast<int>(key), false, {}, {}});
}

void InputFeed::TypeText(std::string_view text) {
    if (text.empty()) return;
    Push({Kind::Text, 0, false, {}, std::string(text)});
}

// Queues a cancel for each finger and a release for each button and key still down. They pass
// through the queue like other events, so readers see the normal edges, possibly spread over
// several frames.
void InputFeed::ReleaseAll() {
    State& s = S();
    // A copy, because TouchCancel erases from feedFingers while the loop runs.
    std::vector<int> fingers = s.feedFingers;
    for (int f : fingers) TouchCancel(f);
    for (int b = 0; b < Input::kMouseButtons; ++b) MouseUp(b);
    for (int k = 1; k < kKeySlots; ++k)
        if (s.feedKeys.test(static_cast<size_t>(k))) KeyUp(static_cast<KeyCode>(k));
}

int InputFeed::pending() { return static_cast<int>(S().queue.size()); }

// The loop's side ----------------------------------------------------------------------------

namespace detail {

// Call once per frame before input is read. Held buttons and keys carry over; only the edges,
// scroll and typed text are cleared. The time must be in seconds and from the same clock each
// frame.
void InputControl::BeginFrame(double now) {
    State& s = S();
    // Touches that ended last frame leave; the rest stand still until they move.
    size_t keep = 0;
    // Compacts both lists in place, keeping their order. The write index never passes the read
    // index, so no unread entry is overwritten.
    for (size_t i = 0; i < s.touches.size(); ++i) {
        Touch& t = s.touches[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::zero();
        // Keeps growing while the finger rests, since lastChange is left alone.
        t.deltaTime = static_cast<float>(now - s.extras[i].lastChange);
        s.touches[keep] = t;
        s.extras[keep] = s.extras[i];
        ++keep;
    }
    s.touches.resize(keep);
    s.extras.resize(keep);
    std::fill(std::begin(s.mouseDown), std::end(s.mouseDown), false);
    std::fill(std::begin(s.mouseUp), std::end(s.mouseUp), false);
    s.keyDown.reset();
    s.keyUp.reset();
    s.scroll = Vector2::zero();
    s.inputString.clear();

    FrameChanges changes;
    while (!s.queue.empty()) {
        // Stops at the first event that has to wait and leaves it at the front. Skipping past it
        // would put events out of order.
        if (!Apply(s.queue.front(), now, changes)) break;
        s.queue.pop_front();
    }
}

// Drops queued events and held state without reporting releases, and puts touchSupported, mouse
// simulation and the touch limit back to their defaults.
void InputControl::Reset() {
    State& s = S();
    s = State();
}

}  // namespace detail

namespace {
// The player loop takes the queue at the start of every frame, before anything reads input.
const bool kStageInstalled = [] {
    // Runs during static initialisation; the constant exists only to trigger this call.
    PlayerLoop::SetInputStage([] { detail::InputControl::BeginFrame(Time::realtimeSinceStartup()); });
    return true;
}();
}  // namespace

// Names --------------------------------------------------------------------------------------

const char* KeyCodeName(KeyCode key) {
    static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* const digits[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                         "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
    static const char* const functions[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                            "F7", "F8", "F9", "F10", "F11", "F12"};
    static const char* const mouse[] = {"Mouse0", "Mouse1", "Mouse2", "Mouse3", "Mouse4", "Mouse5", "Mouse6"};
    int v = static_cast<int>(key);
    // The number subtracted has to be the code of the table's first entry, and the codes must run
    // without gaps: 99 gives letters[2], "C". The digit, function and mouse tables below work the
    // same way.
    if (v >= static_cast<int>(KeyCode::A) && v <= static_cast<int>(KeyCode::Z)) return letters[v - 97];
    if (v >= static_cast<int>(KeyCode::Alpha0) && v <= static_cast<int>(KeyCode::Alpha9)) return digits[v - 48];
    if (v >= static_cast<int>(KeyCode::F1) && v <= static_cast<int>(KeyCode::F12)) return functions[v - 282];
    if (v >= static_cast<int>(KeyCode::Mouse0) && v <= static_cast<int>(KeyCode::Mouse6)) return mouse[v - 323];
    switch (key) {
        case KeyCode::Backspace: return "Backspace";
        case KeyCode::Tab: return "Tab";
        case KeyCode::Return: return "Return";
        case KeyCode::Escape: return "Escape";
        case KeyCode::Space: return "Space";
        case KeyCode::Quote: return "Quote";
        case KeyCode::Comma: return "Comma";
        case KeyCode::Minus: return "Minus";
        case KeyCode::Period: return "Period";
        case KeyCode::Slash: return "Slash";
        case KeyCode::Semicolon: return "Semicolon";
        case KeyCode::Equals: return "Equals";
        case KeyCode::LeftBracket: return "LeftBracket";
        case KeyCode::Backslash: return "Backslash";
        case KeyCode::RightBracket: return "RightBracket";
        case KeyCode::BackQuote: return "BackQuote";
        case KeyCode::Delete: return "Delete";
        case KeyCode::UpArrow: return "UpArrow";
        case KeyCode::DownArrow: return "DownArrow";
        case KeyCode::RightArrow: return "RightArrow";
        case KeyCode::LeftArrow: return "LeftArrow";
        case KeyCode::Insert: return "Insert";
        case KeyCode::Home: return "Home";
        case KeyCode::End: return "End";
        case KeyCode::PageUp: return "PageUp";
        case KeyCode::PageDown: return "PageDown";
        case KeyCode::RightShift: return "RightShift";
        case KeyCode::LeftShift: return "LeftShift";
        case KeyCode::RightControl: return "RightControl";
        case KeyCode::LeftControl: return "LeftControl";
        case KeyCode::RightAlt: return "RightAlt";
        case KeyCode::LeftAlt: return "LeftAlt";
        case KeyCode::Menu: return "Menu";
        default: return "None";
    }
}

}  // namespace engine
