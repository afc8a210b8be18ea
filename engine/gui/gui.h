// The immediate-mode GUI that scripts draw from OnGUI (developer overlays and consoles).
//
//   void OnGUI() override {
//       engine::GUI::Label(engine::Rect(10, 10, 300, 40), "Coins: " + coins);
//       if (engine::GUI::Button(engine::Rect(10, 500, 100, 50), "Reset")) Reset();
//       name = engine::GUI::TextField(engine::Rect(10, 60, 200, 30), name);
//   }
//
// See gui_event.h for the passes and coordinates. The state set through GUI (colour, depth,
// matrix, enabled, skin) goes back to its defaults at the start of every pass.
//
// Drawing is recorded, not rasterised: the repaint pass leaves a draw list (GUIDrawList)
// of every box, label, button, field, toggle and window with its screen rectangle, text,
// style and colours, which the renderer draws and tests read (to find a control by its text
// and click it through the input feed).
#pragma once

#include "engine/gui/gui_event.h"
#include "engine/gui/gui_style.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture;

class GUI {
public:
    using WindowFunction = std::function<void(int windowId)>;

    // State -------------------------------------------------------------------------------
    static GUISkin& skin();
    // Null: the built-in skin.
    static void set_skin(std::shared_ptr<GUISkin> skin);
    // Tints everything (multiplies the style colours).
    static Color color();
    static void set_color(Color value);
    static Color backgroundColor();
    static void set_backgroundColor(Color value);
    static Color contentColor();
    static void set_contentColor(Color value);
    // Controls drawn while disabled show dimmed and take no input.
    static bool enabled();
    static void set_enabled(bool value);
    // Set when a control changed its value in this pass.
    static bool changed();
    static void set_changed(bool value);
    // Controls of a lower depth draw above those of a higher one.
    static int depth();
    static void set_depth(int value);
    // Maps GUI coordinates to the screen (scaling: Matrix4x4::Scale); rotation is not drawn.
    static Matrix4x4 matrix();
    static void set_matrix(const Matrix4x4& value);

    // Controls ----------------------------------------------------------------------------
    static void Label(const Rect& position, const GUIContent& content);
    static void Label(const Rect& position, const GUIContent& content, const GUIStyle& style);
    static void Box(const Rect& position, const GUIContent& content);
    static void Box(const Rect& position, const GUIContent& content, const GUIStyle& style);
    static void DrawTexture(const Rect& position, std::shared_ptr<Texture> image);
    // True in the pass of a click: pressed and released over the button.
    static bool Button(const Rect& position, const GUIContent& content);
    static bool Button(const Rect& position, const GUIContent& content, const GUIStyle& style);
    // True while held down over the button (once per frame, and in the press's pass).
    static bool RepeatButton(const Rect& position, const GUIContent& content);
    static bool RepeatButton(const Rect& position, const GUIContent& content, const GUIStyle& style);
    // A click takes keyboard focus; typed text goes in at the cursor (arrows, Home and End
    // move it; Backspace and Delete remove; Escape or a click elsewhere ends editing). The
    // text is cut to maxLength code points (-1: no limit). A field keeps to one line; an
    // area takes Return as a new line.
    static std::string TextField(const Rect& position, const std::string& text, int maxLength = -1);
    static std::string TextField(const Rect& position, const std::string& text, int maxLength, const GUIStyle& style);
    static std::string TextField(const Rect& position, const std::string& text, const GUIStyle& style) {
        return TextField(position, text, -1, style);
    }
    static std::string TextArea(const Rect& position, const std::string& text, int maxLength = -1);
    static std::string TextArea(const Rect& position, const std::string& text, int maxLength, const GUIStyle& style);
    // The value, flipped in the pass of a click.
    static bool Toggle(const Rect& position, bool value, const GUIContent& content);
    static bool Toggle(const Rect& position, bool value, const GUIContent& content, const GUIStyle& style);

    // Groups and views --------------------------------------------------------------------
    // Draws inside `position`: coordinates from its corner, clipped to it.
    static void BeginGroup(const Rect& position);
    static void EndGroup();
    // Shows `viewRect` (content coordinates) scrolled to `scrollPosition` inside `position`,
    // with a vertical scrollbar when the content is taller; the wheel, dragging the bar and
    // dragging the content scroll it. Returns the scroll position.
    static Vector2 BeginScrollView(const Rect& position, Vector2 scrollPosition, const Rect& viewRect,
                                   bool alwaysShowHorizontal = false, bool alwaysShowVertical = false);
    static void EndScrollView();
    // A window: draws its frame and title, then calls `func` with coordinates from the
    // window's corner. Returns the window's rectangle (moved by DragWindow).
    static Rect Window(int id, const Rect& clientRect, const WindowFunction& func, const GUIContent& title);
    static Rect Window(int id, const Rect& clientRect, const WindowFunction& func, const GUIContent& title,
                       const GUIStyle& style);
    // Inside a window function: pressing in `position` (default the whole window) and
    // dragging moves the window.
    static void DragWindow();
    static void DragWindow(const Rect& position);
};

enum class GUIControlKind : int { Box, Label, Button, RepeatButton, TextField, TextArea, Toggle, Window, Texture, ScrollBar };

// One drawn control, in screen pixels with the origin at the upper left (y down).
struct GUIDrawCommand {
    GUIControlKind kind = GUIControlKind::Box;
    Rect rect;
    // The area drawing is clipped to (the screen, a group, a scroll view or a window).
    Rect clip;
    std::string text;
    std::shared_ptr<Texture> image;
    std::string style;  // the style's name
    Color textColor = Color::white();
    Color backgroundColor = Color::white();
    int fontSize = 0;  // after the matrix's scale
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = true;
    int depth = 0;
    int layer = 0;  // windows (1) draw above the other controls of their depth
    int controlId = 0;
    bool hover = false;
    bool active = false;   // pressed
    bool focused = false;  // has keyboard focus
    bool on = false;       // a toggle that is on
    bool enabled = true;
};

// The controls of the last repaint pass in drawing order (back to front).
class GUIDrawList {
public:
    static const std::vector<GUIDrawCommand>& commands();
    // The frontmost drawn control with this text (of this kind), or null.
    static const GUIDrawCommand* Find(std::string_view text);
    static const GUIDrawCommand* Find(std::string_view text, GUIControlKind kind);
    // The frontmost text field or area, or the n-th (0 first) in drawing order.
    static const GUIDrawCommand* FindField(int index = 0);
    // The centre of a command's visible part in input coordinates (pixels from the lower
    // left, y up), for feeding a press on it.
    static Vector2 InputPoint(const GUIDrawCommand& command);
    // Empties the list and forgets focus and presses (a new test world).
    static void Reset();
};

}  // namespace engine
