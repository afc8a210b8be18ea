// The events an OnGUI pass handles. Each frame the GUI runs OnGUI once per event: for every
// input event of the frame a layout pass and the event's pass, then a layout pass and the
// repaint pass. A control acts in the pass of its event (a button reports its click only in
// the mouse-up pass) and draws in the repaint pass. A control that takes an event calls Use(),
// and later controls see it as Used.
//
// GUI coordinates: pixels from the upper left corner of the screen, y down, before GUI::matrix.
#pragma once

#include "engine/input/input.h"
#include "engine/math/vector2.h"

namespace engine {

enum class EventType : int {
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    Used = 12,
    Ignore = 11,
};

enum class FocusType : int { Native = 0, Keyboard = 1, Passive = 2 };

class GuiEvent {
public:
    GuiEvent() = default;
    GuiEvent(EventType type) : type_(type), rawType_(type) {}

    // The event of the pass being run (a Repaint outside of passes).
    static GuiEvent& current();

    EventType type() const { return type_; }
    void set_type(EventType type) { type_ = type; }
    EventType rawType() const { return rawType_; }
    // The mouse in the coordinates of where the GUI is drawing now (groups, scroll views,
    // windows and GUI::matrix taken into account).
    Vector2 mousePosition() const;
    void set_mousePosition(Vector2 guiPosition) { screenMouse_ = guiPosition; }
    // The mouse in GUI coordinates of the screen (no matrix, no groups).
    Vector2 screenMousePosition() const { return screenMouse_; }
    // Movement since the last mouse event, or the wheel's movement.
    Vector2 delta() const { return delta_; }
    void set_delta(Vector2 value) { delta_ = value; }
    int button() const { return button_; }
    void set_button(int value) { button_ = value; }
    int clickCount() const { return clickCount_; }
    void set_clickCount(int value) { clickCount_ = value; }
    KeyCode keyCode() const { return keyCode_; }
    void set_keyCode(KeyCode value) { keyCode_ = value; }
    // The typed character (a code point), 0 for keys that type none.
    char32_t character() const { return character_; }
    void set_character(char32_t value) { character_ = value; }

    bool isMouse() const;
    bool isKey() const { return type_ == EventType::KeyDown || type_ == EventType::KeyUp; }
    // Marks the event taken: its type reads Used from now on.
    void Use();

private:
    EventType type_ = EventType::Repaint;
    EventType rawType_ = EventType::Repaint;
    Vector2 screenMouse_;
    Vector2 delta_;
    int button_ = 0;
    int clickCount_ = 0;
    KeyCode keyCode_ = KeyCode::None;
    char32_t character_ = 0;
};

class GUIUtility {
public:
    // The control being pressed or dragged (0: none), and the one with keyboard focus.
    static int hotControl();
    static void set_hotControl(int id);
    static int keyboardControl();
    static void set_keyboardControl(int id);
    // Ids are handed out in call order within a pass, so the same control gets the same id
    // in every pass of every frame while the GUI is drawn the same way.
    static int GetControlID(FocusType focus);
    static int GetControlID(int hint, FocusType focus);
    // Between the current drawing coordinates and GUI coordinates of the screen.
    static Vector2 GUIToScreenPoint(Vector2 guiPoint);
    static Vector2 ScreenToGUIPoint(Vector2 screenPoint);
};

}  // namespace engine
