/*
 * Runs an immediate-mode GUI: the script's GUI code is called several times a frame, once per
 * pass, and each control answers the event of that pass. GuiStage turns input into events and runs
 * a layout pass before each of them and before the final repaint. Controls get their ids by call
 * order, so they must be called in the same order in all of these passes. A stack of frames
 * carries the origin and clip of open groups. In the repaint pass controls append draw commands,
 * which EndPass sorts and publishes for GUIDrawList. All of it shares the single State returned by
 * S().
 */
#include "engine/gui/gui.h"

#include "engine/core/application.h"
#include "engine/core/player_loop.h"
#include "engine/graphics/texture2d.h"
#include "engine/gui/gui_internal.h"
#include "engine/log/log.h"
#include "engine/runtime/text.h"
#include "engine/time/time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace gui_detail {

// Pixels a press must move on a scroll view's content before it scrolls.
constexpr float kDragThreshold = 8.0f;

State& S() {
    static State state;
    return state;
}

bool InLayoutPass() { return S().event.rawType() == EventType::Layout; }
bool InRepaintPass() { return S().event.rawType() == EventType::Repaint; }

namespace {

// The root clip reaches this far each way: wide enough to hide nothing, yet finite, so the clip
// arithmetic stays ordinary.
constexpr float kHuge = 1e7f;

// Rectangles that do not meet give zero size, never a negative one: 0..10 and 20..30 give x0 = 20
// and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// A rectangle before the matrix to screen GUI coordinates (the box around its corners).
Rect ToScreen(const Rect& r) {
    const State& s = S();
    if (s.matrixIsIdentity) return r;
    Vector3 a = s.matrix.MultiplyPoint3x4(Vector3(r.xMin(), r.yMin(), 0));
    Vector3 b = s.matrix.MultiplyPoint3x4(Vector3(r.xMax(), r.yMax(), 0));
    Vector3 c = s.matrix.MultiplyPoint3x4(Vector3(r.xMin(), r.yMax(), 0));
    Vector3 d = s.matrix.MultiplyPoint3x4(Vector3(r.xMax(), r.yMin(), 0));
    // All four corners count because a rotation can make any of them the extreme one: a 10 x 20
    // box turned by 90 degrees needs a box 20 x 10.
    float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
    float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Takes the mouse back through the matrix so that hit tests can use the same coordinates as frame
// offsets and clips. Under a scale of 2, a mouse at (100, 40) reads as (50, 20).
Vector2 MouseBeforeMatrix() {
    const State& s = S();
    Vector2 m = s.event.screenMousePosition();
    if (s.matrixIsIdentity) return m;
    Vector3 p = s.inverseMatrix.MultiplyPoint3x4(Vector3(m.x, m.y, 0));
    return {p.x, p.y};
}

// The length of the matrix's second column, which is how long one unit of y becomes. A pure
// rotation therefore gives 1.
float MatrixScaleY() {
    const State& s = S();
    return s.matrixIsIdentity ? 1.0f : Vector3(s.matrix.m01, s.matrix.m11, s.matrix.m21).magnitude();
}

Color Mul(Color a, Color b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

}  // namespace

// The reference points into the frame vector, so it must not be kept across PushFrame, which may
// reallocate it.
const Frame& CurrentFrame() { return S().frames.back(); }

// The content offset moves the origin of what is inside but not the clip. A view at (10, 20) with
// offset (0, -50) puts its origin at (10, -30), while the clip still begins at y = 20.
void PushFrame(const Rect& localRect, Vector2 contentOffset) {
    State& s = S();
    s.used = true;
    const Frame& cur = s.frames.back();
    Rect abs(cur.offset.x + localRect.x, cur.offset.y + localRect.y, localRect.width, localRect.height);
    Frame f;
    f.offset = Vector2(abs.x, abs.y) + contentOffset;
    f.clip = Intersect(cur.clip, abs);
    s.frames.push_back(f);
}

void PopFrame() {
    State& s = S();
    // The root frame is never popped, so CurrentFrame has one to return even after unbalanced
    // ends.
    if (s.frames.size() > 1) {
        s.frames.pop_back();
    } else {
        Debug::LogWarning("GUI: more groups ended than begun");
    }
}

Vector2 LocalMouse() { return MouseBeforeMatrix() - CurrentFrame().offset; }

bool MouseOver(const Rect& localRect) {
    Vector2 abs = MouseBeforeMatrix();
    const Frame& f = CurrentFrame();
    Vector2 local = abs - f.offset;
    // Both tests are needed: a row scrolled out of its view still contains the point in its own
    // rectangle, but the clip does not.
    return localRect.Contains(local) && f.clip.Contains(abs);
}

void Record(GUIControlKind kind, const Rect& localRect, const GUIContent& content, const GUIStyle& style, int id,
            bool on) {
    State& s = S();
    const Frame& f = CurrentFrame();
    Rect abs(localRect.x + f.offset.x, localRect.y + f.offset.y, localRect.width, localRect.height);
    // What its clip hides entirely is not drawn (the rows of a long scroll view out of view).
    if (abs.xMax() < f.clip.xMin() || abs.xMin() > f.clip.xMax() || abs.yMax() < f.clip.yMin() ||
        abs.yMin() > f.clip.yMax())
        return;
    GUIDrawCommand c;
    c.kind = kind;
    c.rect = ToScreen(abs);
    c.clip = Intersect(ToScreen(f.clip), Rect(0, 0, float(Screen::width()), float(Screen::height())));
    c.text = content.text;
    c.image = content.image;
    c.style = style.name;
    c.controlId = id;
    c.hover = MouseOver(localRect);
    // Zero means no control in hotControl and keyboardControl. Without the id test, labels and
    // boxes, recorded with id 0, would look active whenever nothing is held.
    c.active = id != 0 && s.hotControl == id;
    c.focused = id != 0 && s.keyboardControl == id;
    c.on = on;
    c.enabled = s.enabled;
    const GUIStyleState* state = &style.normal;
    if (on) {
        // Active wins over focused, focused over hover, and hover over normal, so a held button
        // keeps its pressed look while the mouse is over it.
        state = c.active ? &style.onActive : c.focused ? &style.onFocused : c.hover ? &style.onHover : &style.onNormal;
    } else {
        state = c.active ? &style.active : c.focused ? &style.focused : c.hover ? &style.hover : &style.normal;
    }
    c.textColor = Mul(Mul(state->textColor, s.color), s.contentColor);
    c.backgroundColor = Mul(s.color, s.backgroundColor);
    if (!s.enabled) {
        c.textColor.a *= 0.5f;
        c.backgroundColor.a *= 0.5f;
    }
    // Rectangles are already in screen units here, so the font size follows the vertical scale: 14
    // under a scale of 1.5 becomes 21.
    c.fontSize = static_cast<int>(std::lround(static_cast<float>(style.effectiveFontSize()) * MatrixScaleY()));
    c.alignment = style.alignment;
    c.wordWrap = style.wordWrap;
    c.richText = style.richText;
    c.depth = s.depth;
    // Whatever is recorded inside a window gets layer 1, which EndPass sorts after layer 0 at
    // equal depth.
    c.layer = s.windowNesting > 0 ? 1 : 0;
    s.building.push_back(std::move(c));
}

// Resets what a script may set during a pass, so colours, matrix, skin and depth never leak into
// the next one. hotControl, keyboardControl, the scroll drag and the window table are left alone,
// because a press or focus has to last across passes and frames.
void BeginPass(const GuiEvent& event) {
    State& s = S();
    s.event = event;
    s.used = false;
    // Ids start at 1, as 0 stands for none, and restart with each pass. The held or focused
    // control is recognised only by getting the same number again.
    s.nextId = 1;
    s.color = s.backgroundColor = s.contentColor = Color::white();
    s.enabled = true;
    s.changed = false;
    s.depth = 0;
    s.matrix = s.inverseMatrix = Matrix4x4::identity();
    s.matrixIsIdentity = true;
    s.frames.assign(1, Frame{Vector2::zero(), Rect(-kHuge, -kHuge, 2 * kHuge, 2 * kHuge)});
    s.windowNesting = 0;
    s.currentWindow = 0;
    s.currentWindowRect = nullptr;
    s.scrolls.clear();
    s.skin = nullptr;
    s.lastRect = Rect();
    if (event.rawType() == EventType::Layout) {
        ResetLayout();
    } else {
        // Passes other than layout rewind and replay the groups the last layout pass made. Root 0
        // goes straight onto the group stack, so further roots are counted from 1.
        s.rootCursor = 1;
        s.groupStack.clear();
        for (auto& r : s.roots) r->cursor = 0;
        if (!s.roots.empty()) s.groupStack.push_back(s.roots.front().get());
    }
    if (event.rawType() == EventType::Repaint) s.building.clear();
}

void EndPass() {
    State& s = S();
    EventType raw = s.event.rawType();
    if (raw == EventType::Layout) FinishLayout();
    // A release nobody took ends any press, so a control that went away leaves nothing held.
    if (raw == EventType::MouseUp && s.event.type() == EventType::MouseUp) s.hotControl = 0;
    if (raw == EventType::Repaint) {
        // Larger depths come first in the list, then layer 0 before layer 1. The sort is stable,
        // so commands with equal depth and layer keep the order in which the script called them.
        std::stable_sort(s.building.begin(), s.building.end(), [](const GUIDrawCommand& a, const GUIDrawCommand& b) {
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.layer < b.layer;
        });
        // Swapping at the end means readers see the previous complete list until the new one is
        // finished.
        s.published.swap(s.building);
        s.building.clear();
    }
}

}  // namespace gui_detail

using namespace gui_detail;

// Events -------------------------------------------------------------------------------------------

GuiEvent& GuiEvent::current() { return S().event; }

Vector2 GuiEvent::mousePosition() const {
    // Only the event being processed knows the open group, so it reports the mouse relative to
    // that group. A copy of it reports the screen position.
    if (this == &S().event) return LocalMouse();
    return screenMouse_;
}

bool GuiEvent::isMouse() const {
    return type_ == EventType::MouseDown || type_ == EventType::MouseUp || type_ == EventType::MouseMove ||
           type_ == EventType::MouseDrag || type_ == EventType::ScrollWheel;
}

void GuiEvent::Use() {
    // Layout and repaint cannot be used up, since every control has to see them.
    if (type_ == EventType::Repaint || type_ == EventType::Layout) return;
    type_ = EventType::Used;
}

int GUIUtility::hotControl() { return S().hotControl; }
void GUIUtility::set_hotControl(int id) { S().hotControl = id; }
int GUIUtility::keyboardControl() { return S().keyboardControl; }
void GUIUtility::set_keyboardControl(int id) {
    State& s = S();
    // A change of focus makes the caret stale, so EditField puts it at the end of the text on the
    // next key. Setting the same id again keeps the caret where it is.
    if (s.keyboardControl != id) s.cursorPlaced = false;
    s.keyboardControl = id;
}
// Call it in every pass, whatever the event: a control that skips it in one pass shifts the ids of
// those after it, and a press would then belong to the wrong one.
int GUIUtility::GetControlID(FocusType) {
    State& s = S();
    s.used = true;
    return s.nextId++;
}
int GUIUtility::GetControlID(int, FocusType focus) { return GetControlID(focus); }

// Adds the group offset first and applies the matrix second; ScreenToGUIPoint undoes the two in
// reverse order.
Vector2 GUIUtility::GUIToScreenPoint(Vector2 p) {
    const State& s = S();
    Vector2 abs = p + CurrentFrame().offset;
    if (s.matrixIsIdentity) return abs;
    Vector3 q = s.matrix.MultiplyPoint3x4(Vector3(abs.x, abs.y, 0));
    return {q.x, q.y};
}

Vector2 GUIUtility::ScreenToGUIPoint(Vector2 p) {
    const State& s = S();
    Vector2 abs = p;
    if (!s.matrixIsIdentity) {
        Vector3 q = s.inverseMatrix.MultiplyPoint3x4(Vector3(p.x, p.y, 0));
        abs = Vector2(q.x, q.y);
    }
    return abs - CurrentFrame().offset;
}

// State ------------------------------------------------------------------------------------------

GUISkin& GUI::skin() {
    State& s = S();
    // A skin set by a script lasts until the next BeginPass clears it. The default one is made on
    // first need and kept.
    if (s.skin) return *s.skin;
    if (!s.defaultSkin) s.defaultSkin = std::make_shared<GUISkin>();
    return *s.defaultSkin;
}
void GUI::set_skin(std::shared_ptr<GUISkin> skin) { S().skin = std::move(skin); }
Color GUI::color() { return S().color; }
void GUI::set_color(Color value) { S().color = value; }
Color GUI::backgroundColor() { return S().backgroundColor; }
void GUI::set_backgroundColor(Color value) { S().backgroundColor = value; }
Color GUI::contentColor() { return S().contentColor; }
void GUI::set_contentColor(Color value) { S().contentColor = value; }
bool GUI::enabled() { return S().enabled; }
void GUI::set_enabled(bool value) { S().enabled = value; }
bool GUI::changed() { return S().changed; }
void GUI::set_changed(bool value) { S().changed = value; }
int GUI::depth() { return S().depth; }
void GUI::set_depth(int value) { S().depth = value; }
Matrix4x4 GUI::matrix() { return S().matrix; }
void GUI::set_matrix(const Matrix4x4& value) {
    State& s = S();
    s.matrix = value;
    s.matrixIsIdentity = value.isIdentity();
    // The inverse is worked out once here, so each hit test only has to multiply by it. Offsets
    // and clips are kept in coordinates before the matrix, so a new matrix also applies to groups
    // already open.
    s.inverseMatrix = s.matrixIsIdentity ? Matrix4x4::identity() : value.inverse();
}

// Controls -----------------------------------------------------------------------------------------

void GUI::Label(const Rect& position, const GUIContent& content) { Label(position, content, skin().label); }
void GUI::Label(const Rect& position, const GUIContent& content, const GUIStyle& style) {
    // Marked in all passes, not just when drawing: GuiStage decides after the first layout pass
    // whether the frame needs any more.
    MarkUsed();
    if (InRepaintPass()) Record(GUIControlKind::Label, position, content, style, 0);
}

void GUI::Box(const Rect& position, const GUIContent& content) { Box(position, content, skin().box); }
void GUI::Box(const Rect& position, const GUIContent& content, const GUIStyle& style) {
    MarkUsed();
    if (InRepaintPass()) Record(GUIControlKind::Box, position, content, style, 0);
}

void GUI::DrawTexture(const Rect& position, std::shared_ptr<Texture> image) {
    MarkUsed();
    if (InRepaintPass()) Record(GUIControlKind::Texture, position, GUIContent(std::move(image)), GUIStyle::none(), 0);
}

namespace {

// The press-and-release logic of buttons and toggles: true in the pass of a click.
bool Clickable(int id, const Rect& position, bool& pressedNow) {
    State& s = S();
    GuiEvent& e = s.event;
    pressedNow = false;
    // A press over the control makes it hot, and the release counts as a click only if the mouse
    // is still over it. Releasing elsewhere frees hotControl and returns false. Since the checks
    // use e.type(), an event another control has used is ignored.
    switch (e.type()) {
        case EventType::MouseDown:
            if (s.enabled && MouseOver(position)) {
                s.hotControl = id;
                pressedNow = true;
                e.Use();
            }
            break;
        case EventType::MouseDrag:
            if (s.hotControl == id) e.Use();
            break;
        case EventType::MouseUp:
            if (s.hotControl == id) {
                s.hotControl = 0;
                e.Use();
                return MouseOver(position);
            }
            break;
        default: break;
    }
    return false;
}

}  // namespace

bool GUI::Button(const Rect& position, const GUIContent& content) { return Button(position, content, skin().button); }
bool GUI::Button(const Rect& position, const GUIContent& content, const GUIStyle& style) {
    int id = GUIUtility::GetControlID(FocusType::Passive);
    bool pressed;
    bool clicked = Clickable(id, position, pressed);
    if (InRepaintPass()) Record(GUIControlKind::Button, position, content, style, id);
    return clicked;
}

bool GUI::RepeatButton(const Rect& position, const GUIContent& content) {
    return RepeatButton(position, content, skin().button);
}
bool GUI::RepeatButton(const Rect& position, const GUIContent& content, const GUIStyle& style) {
    State& s = S();
    int id = GUIUtility::GetControlID(FocusType::Passive);
    bool pressed;
    Clickable(id, position, pressed);
    // True in the pass of the press, then again in each repaint pass while the button is held with
    // the mouse over it. A frame that has both passes can therefore return true twice.
    if (pressed) return true;
    if (InRepaintPass()) {
        Record(GUIControlKind::RepeatButton, position, content, style, id);
        return s.hotControl == id && MouseOver(position);
    }
    return false;
}

bool GUI::Toggle(const Rect& position, bool value, const GUIContent& content) {
    return Toggle(position, value, content, skin().toggle);
}
bool GUI::Toggle(const Rect& position, bool value, const GUIContent& content, const GUIStyle& style) {
    int id = GUIUtility::GetControlID(FocusType::Passive);
    bool pressed;
    if (Clickable(id, position, pressed)) {
        // The new value exists only in the return value. The caller must pass it back in, or the
        // repaint pass draws the old one.
        value = !value;
        S().changed = true;
    }
    if (InRepaintPass()) Record(GUIControlKind::Toggle, position, content, style, id, value);
    return value;
}

namespace {

std::size_t CodePoints(const std::string& t) {
    std::size_t n = 0;
    // DecodeUtf8At moves i past one character, so a two-byte letter counts once.
    for (std::size_t i = 0; i < t.size();) {
        DecodeUtf8At(t, i);
        ++n;
    }
    return n;
}

std::size_t PrevBoundary(const std::string& t, std::size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) --i;
    return i;
}

// Relies on the decoder advancing its local copy of i; at the end of the text it stays put.
std::size_t NextBoundary(const std::string& t, std::size_t i) {
    if (i >= t.size()) return t.size();
    DecodeUtf8At(t, i);
    return i;
}

// Edits a copy of the text and returns it, so the caller owns the text and must hand the result
// back in the next pass. One caret is shared by all fields and belongs to whichever has
// keyboardControl.
std::string EditField(const Rect& position, std::string text, int maxLength, const GUIStyle& style, bool multiline) {
    State& s = S();
    GuiEvent& e = s.event;
    int id = GUIUtility::GetControlID(FocusType::Keyboard);
    bool focused = s.keyboardControl == id;
    switch (e.type()) {
        case EventType::MouseDown:
            if (s.enabled && MouseOver(position)) {
                GUIUtility::set_keyboardControl(id);
                s.hotControl = id;
                // The caret goes to the end of the text wherever in the field the press lands.
                s.cursor = text.size();
                s.cursorPlaced = true;
                e.Use();
            } else if (focused) {
                GUIUtility::set_keyboardControl(0);  // a press elsewhere ends editing
            }
            break;
        case EventType::MouseUp:
            if (s.hotControl == id) {
                s.hotControl = 0;
                e.Use();
            }
            break;
        case EventType::KeyDown: {
            if (!focused || !s.enabled) break;
            // The script may have shortened the text since the last key, which would leave the
            // caret past its end.
            if (!s.cursorPlaced || s.cursor > text.size()) {
                s.cursor = text.size();
                s.cursorPlaced = true;
            }
            // A reference, so each edit below moves the shared caret itself.
            std::size_t& at = s.cursor;
            std::string before = text;
            char32_t ch = e.character();
            switch (e.keyCode()) {
                case KeyCode::Backspace:
                    if (at > 0) {
                        std::size_t from = PrevBoundary(text, at);
                        text.erase(from, at - from);
                        at = from;
                    }
                    break;
                case KeyCode::Delete:
                    if (at < text.size()) text.erase(at, NextBoundary(text, at) - at);
                    break;
                case KeyCode::LeftArrow: at = PrevBoundary(text, at); break;
                case KeyCode::RightArrow: at = NextBoundary(text, at); break;
                case KeyCode::Home: at = 0; break;
                case KeyCode::End: at = text.size(); break;
                case KeyCode::Escape: GUIUtility::set_keyboardControl(0); break;
                case KeyCode::Return:
                    if (multiline) ch = U'\n';
                    break;
                default: break;
            }
            // A line break is accepted only in a multiline field. Other characters below 0x20, and
            // 0x7F, are refused, so a tab (0x09) adds nothing.
            bool typable = ch == U'\n' ? multiline : (ch >= 0x20 && ch != 0x7F);
            // The limit counts characters, not bytes, and a negative limit means none. A full
            // field still allows deleting and moving the caret.
            if (ch != 0 && typable && (maxLength < 0 || CodePoints(text) < static_cast<std::size_t>(maxLength))) {
                std::string add;
                AppendUtf8(add, ch);
                text.insert(at, add);
                at += add.size();
            }
            // Comparing with the copy means that caret moves, or Backspace at the start, do not
            // report a change.
            if (text != before) s.changed = true;
            e.Use();
            break;
        }
        default: break;
    }
    // Also trims text the script passed in too long, in any pass. The cut falls between
    // characters: a limit of 2 on a one-byte, a two-byte and a one-byte character keeps 3 bytes.
    // Such a trim does not set changed.
    if (maxLength >= 0 && CodePoints(text) > static_cast<std::size_t>(maxLength)) {
        std::size_t i = 0;
        for (int n = 0; n < maxLength; ++n) DecodeUtf8At(text, i);
        text.resize(i);
        if (s.cursor > text.size()) s.cursor = text.size();
    }
    if (InRepaintPass())
        Record(multiline ? GUIControlKind::TextArea : GUIControlKind::TextField, position, GUIContent(text), style, id);
    return text;
}

}  // namespace

std::string GUI::TextField(const Rect& position, const std::string& text, int maxLength) {
    return EditField(position, text, maxLength, skin().textField, false);
}
std::string GUI::TextField(const Rect& position, const std::string& text, int maxLength, const GUIStyle& style) {
    return EditField(position, text, maxLength, style, false);
}
std::string GUI::TextArea(const Rect& position, const std::string& text, int maxLength) {
    return EditField(position, text, maxLength, skin().textArea, true);
}
std::string GUI::TextArea(const Rect& position, const std::string& text, int maxLength, const GUIStyle& style) {
    return EditField(position, text, maxLength, style, true);
}

// Groups, scroll views, windows ----------------------------------------------------------------

void GUI::BeginGroup(const Rect& position) { PushFrame(position); }
// Must match a BeginGroup; an extra call is logged by PopFrame and otherwise ignored.
void GUI::EndGroup() { PopFrame(); }

Vector2 GUI::BeginScrollView(const Rect& position, Vector2 scroll, const Rect& viewRect, bool alwaysShowHorizontal,
                             bool alwaysShowVertical) {
    (void)alwaysShowHorizontal;
    State& s = S();
    GuiEvent& e = s.event;
    int id = GUIUtility::GetControlID(FocusType::Passive);
    const GUIStyle& barStyle = skin().verticalScrollbar;
    float barWidth = barStyle.fixedWidth > 0.0f ? barStyle.fixedWidth : 15.0f;
    bool needV = alwaysShowVertical || viewRect.height > position.height;
    Rect visible(position.x, position.y, position.width - (needV ? barWidth : 0.0f), position.height);
    // With 500 of content in a view 200 high, maxY is 300. The width range uses what the bar
    // leaves: content as wide as the whole view can still scroll sideways by the bar's width.
    float maxY = std::max(0.0f, viewRect.height - visible.height);
    float maxX = std::max(0.0f, viewRect.width - visible.width);
    Rect bar(visible.xMax(), position.y, barWidth, position.height);
    // The thumb takes the share of the bar that the view takes of the content: 200 of 500 gives 80
    // on a bar 200 high. It never gets shorter than the bar is wide, so it can still be grabbed in
    // very long content.
    float thumbH = viewRect.height > 0.0f ? std::max(barWidth, position.height * std::min(1.0f, visible.height / viewRect.height))
                                          : position.height;
    auto clampScroll = [&] {
        scroll.x = std::clamp(scroll.x, 0.0f, maxX);
        scroll.y = std::clamp(scroll.y, 0.0f, maxY);
    };
    // The caller's value may be out of range, for instance after the content shrank, so it is
    // clamped before any event uses it.
    clampScroll();
    Vector2 mouse = LocalMouse();
    switch (e.type()) {
        case EventType::ScrollWheel:
            if (MouseOver(position)) {
                scroll.y += e.delta().y * 20.0f;
                scroll.x += e.delta().x * 20.0f;
                clampScroll();
                e.Use();
            }
            break;
        case EventType::MouseDown:
            if (needV && s.enabled && MouseOver(bar)) {
                // A press anywhere on the bar starts a drag at once and takes the press, without
                // jumping to that point.
                s.scrollDrag = ScrollDrag{id, true, mouse.y, scroll.y, true};
                s.hotControl = id;
                e.Use();
            } else if (s.enabled && MouseOver(visible) && viewRect.height > visible.height) {
                // On the content the drag is only armed: the event is not used, so a button inside
                // can still take the press.
                s.scrollDrag = ScrollDrag{id, false, mouse.y, scroll.y, false};
            }
            break;
        case EventType::MouseDrag:
            if (s.scrollDrag.id == id) {
                float moved = mouse.y - s.scrollDrag.startMouse;
                // A move of 5 leaves the press with the control under it; a move of 8 or more
                // turns it into scrolling.
                if (!s.scrollDrag.active && std::fabs(moved) >= kDragThreshold) {
                    s.scrollDrag.active = true;
                    s.hotControl = id;  // taken from the control pressed: it will not click
                }
                if (!s.scrollDrag.active) break;
                float track = position.height - thumbH;
                if (s.scrollDrag.byThumb) {
                    // Mouse movement is scaled from the free track to the scroll range: with a
                    // track of 120 and maxY of 300, moving by 12 scrolls by 30. Measuring from the
                    // start of the drag keeps clamped moves from adding up to an error.
                    scroll.y = s.scrollDrag.startScroll + (track > 0.0f ? moved * maxY / track : 0.0f);
                } else {
                    // Content follows the pointer, so the sign is opposite to the thumb's:
                    // dragging up by 12 scrolls down by 12.
                    scroll.y = s.scrollDrag.startScroll - moved;
                }
                clampScroll();
                e.Use();
            }
            break;
        case EventType::MouseUp:
            if (s.scrollDrag.id == id) {
                bool active = s.scrollDrag.active;
                s.scrollDrag = ScrollDrag{};
                // A drag that never passed the threshold leaves the release unused, so the control
                // that was pressed can still click.
                if (active) {
                    if (s.hotControl == id) s.hotControl = 0;
                    e.Use();
                }
            }
            break;
        default: break;
    }
    if (InRepaintPass() && needV) {
        // Recorded before PushFrame below, so the bar does not scroll away with the content.
        Record(GUIControlKind::ScrollBar, bar, GUIContent::none(), barStyle, id);
        float thumbY = position.y + (maxY > 0.0f ? (position.height - thumbH) * scroll.y / maxY : 0.0f);
        Record(GUIControlKind::ScrollBar, Rect(bar.x, thumbY, barWidth, thumbH), GUIContent::none(),
               skin().verticalScrollbarThumb, id);
    }
    s.scrolls.push_back(ScrollInfo{id, position, visible, viewRect, scroll});
    // Subtracting the origin of viewRect puts that corner of the content at the view's corner when
    // the scroll is zero.
    PushFrame(visible, Vector2(-scroll.x - viewRect.x, -scroll.y - viewRect.y));
    return scroll;
}

void GUI::EndScrollView() {
    State& s = S();
    if (s.scrolls.empty()) {
        Debug::LogWarning("GUI: EndScrollView without BeginScrollView");
        return;
    }
    ScrollInfo info = s.scrolls.back();
    s.scrolls.pop_back();
    // Comes before the hit test because info.visible is in the coordinates of the group around the
    // view. LocalMouse then also matches the start position BeginScrollView would have stored.
    PopFrame();
    // A press on the content that no control inside took starts dragging the content.
    GuiEvent& e = s.event;
    if (e.type() == EventType::MouseDown && s.enabled && MouseOver(info.visible) &&
        info.viewRect.height > info.visible.height) {
        // Active from the start, with no threshold, since no control inside claimed the press. It
        // replaces the drag that BeginScrollView armed.
        s.scrollDrag = ScrollDrag{info.id, false, LocalMouse().y, info.scroll.y, true};
        s.hotControl = info.id;
        e.Use();
    }
}

Rect GUI::Window(int id, const Rect& clientRect, const WindowFunction& func, const GUIContent& title) {
    return Window(id, clientRect, func, title, skin().window);
}

Rect GUI::Window(int id, const Rect& clientRect, const WindowFunction& func, const GUIContent& title,
                 const GUIStyle& style) {
    State& s = S();
    Rect r = clientRect;
    s.windows[id].seen = true;
    ++s.windowNesting;
    int outerWindow = s.currentWindow;
    Rect* outerRect = s.currentWindowRect;
    s.currentWindow = id;
    // Points at the local r, so DragWindow inside the function moves the very rectangle that is
    // returned. The caller has to pass that result back in for the move to last.
    s.currentWindowRect = &r;
    // Recorded before the window function runs, so the surface comes ahead of its own controls in
    // the list.
    if (InRepaintPass()) Record(GUIControlKind::Window, r, title, style, 0);
    PushFrame(r);
    Rect inner(float(style.padding.left), float(style.padding.top), r.width - float(style.padding.horizontal()),
               r.height - float(style.padding.vertical()));
    BeginLayoutRoot(inner, Vector2(inner.x, inner.y));
    // The destructor puts the outer window back even if the function throws; otherwise
    // currentWindowRect would keep pointing at a local that is gone. Saving the outer values also
    // lets windows nest.
    struct Restore {
        State& s;
        int outerWindow;
        Rect* outerRect;
        ~Restore() {
            s.currentWindow = outerWindow;
            s.currentWindowRect = outerRect;
            --s.windowNesting;
        }
    } restore{s, outerWindow, outerRect};
    if (func) func(id);
    EndLayoutRoot();
    PopFrame();
    // The window's own surface takes the presses its controls left.
    GuiEvent& e = s.event;
    // Runs after PopFrame because r is in the outer coordinates. Using the press keeps it from
    // controls called after the window.
    if (e.type() == EventType::MouseDown && MouseOver(r)) e.Use();
    s.windows[id].rect = r;
    return r;
}

void GUI::DragWindow() {
    State& s = S();
    if (!s.currentWindowRect) {
        Debug::LogWarning("GUI: DragWindow outside a window function");
        return;
    }
    // Covers the whole window, so call it after the window's controls: a press it takes first
    // would not reach them.
    DragWindow(Rect(0, 0, s.currentWindowRect->width, s.currentWindowRect->height));
}

void GUI::DragWindow(const Rect& position) {
    State& s = S();
    // Taken before the window test, so the id count does not depend on whether the call is valid.
    int id = GUIUtility::GetControlID(FocusType::Passive);
    if (!s.currentWindowRect) {
        Debug::LogWarning("GUI: DragWindow outside a window function");
        return;
    }
    GuiEvent& e = s.event;
    switch (e.type()) {
        case EventType::MouseDown:
            if (MouseOver(position)) {
                s.hotControl = id;
                e.Use();
            }
            break;
        case EventType::MouseDrag:
            if (s.hotControl == id) {
                // Mouse deltas are in screen units and the window's position is not, so each axis
                // is divided by its scale: under a scale of 2, dragging by 10 moves the window by
                // 5. A zero scale counts as 1 to avoid dividing by zero.
                float sx = s.matrixIsIdentity ? 1.0f : Vector3(s.matrix.m00, s.matrix.m10, s.matrix.m20).magnitude();
                float sy = MatrixScaleY();
                s.currentWindowRect->x += e.delta().x / (sx > 0 ? sx : 1.0f);
                s.currentWindowRect->y += e.delta().y / (sy > 0 ? sy : 1.0f);
                e.Use();
            }
            break;
        case EventType::MouseUp:
            if (s.hotControl == id) {
                s.hotControl = 0;
                e.Use();
            }
            break;
        default: break;
    }
}

// The draw list --------------------------------------------------------------------------------

const std::vector<GUIDrawCommand>& GUIDrawList::commands() { return S().published; }

// Searches from the back, so of several equal texts the one sorted last is returned. The pointer
// is good only until the next repaint pass or Reset replaces the list.
const GUIDrawCommand* GUIDrawList::Find(std::string_view text) {
    auto& list = S().published;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->text == text) return &*it;
    return nullptr;
}

const GUIDrawCommand* GUIDrawList::Find(std::string_view text, GUIControlKind kind) {
    auto& list = S().published;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->kind == kind && it->text == text) return &*it;
    return nullptr;
}

// Counts in the published order, which depth and windows can make different from call order. A
// negative or too large index gives null.
const GUIDrawCommand* GUIDrawList::FindField(int index) {
    int n = 0;
    for (auto& c : S().published) {
        if (c.kind != GUIControlKind::TextField && c.kind != GUIControlKind::TextArea) continue;
        if (n++ == index) return &c;
    }
    return nullptr;
}

Vector2 GUIDrawList::InputPoint(const GUIDrawCommand& command) {
    Rect v = Intersect(command.rect, command.clip);
    // Takes the middle of the part left visible by the clip and flips y to input coordinates,
    // which start at the bottom: on a screen 600 high, y 100 with height 40 gives 480.
    return Vector2(v.x + v.width * 0.5f, static_cast<float>(Screen::height()) - (v.y + v.height * 0.5f));
}

// Clears what BeginPass leaves standing between passes, such as holds, focus, windows and layout
// groups.
void GUIDrawList::Reset() {
    State& s = S();
    s.published.clear();
    s.building.clear();
    s.hotControl = 0;
    s.keyboardControl = 0;
    s.cursorPlaced = false;
    s.windows.clear();
    s.scrollDrag = ScrollDrag{};
    s.roots.clear();
    s.groupStack.clear();
}

// The frame's passes -----------------------------------------------------------------------------

namespace {

// Presses come first, then a drag, releases, the wheel and keys. A button pressed and released
// within one frame therefore still gives a press followed by a release, which makes a click.
std::vector<GuiEvent> CollectEvents() {
    State& s = S();
    std::vector<GuiEvent> events;
    Vector3 m = Input::mousePosition();
    Vector2 gui(m.x, static_cast<float>(Screen::height()) - m.y);
    auto make = [&](EventType t) {
        GuiEvent e(t);
        e.set_mousePosition(gui);
        e.set_delta(gui - s.lastMouse);
        return e;
    };
    bool anyDown = false, anyHeld = false;
    for (int b = 0; b < 3; ++b) {
        if (Input::GetMouseButtonDown(b)) {
            GuiEvent e = make(EventType::MouseDown);
            e.set_button(b);
            e.set_clickCount(1);
            events.push_back(e);
            anyDown = true;
        }
        anyHeld = anyHeld || Input::GetMouseButton(b);
    }
    // A frame with a new press gives no drag, and neither does a mouse that has not moved.
    if (anyHeld && !anyDown && !(gui == s.lastMouse)) events.push_back(make(EventType::MouseDrag));
    for (int b = 0; b < 3; ++b) {
        if (Input::GetMouseButtonUp(b)) {
            GuiEvent e = make(EventType::MouseUp);
            e.set_button(b);
            events.push_back(e);
        }
    }
    Vector2 wheel = Input::mouseScrollDelta();
    if (wheel.x != 0.0f || wheel.y != 0.0f) {
        GuiEvent e = make(EventType::ScrollWheel);
        // The sign is turned, so a wheel value of -1 increases the scroll position.
        e.set_delta(Vector2(-wheel.x, -wheel.y));
        events.push_back(e);
    }
    // Typed text, one event per character; editing keys by their codes.
    const std::string& typed = Input::inputString();
    for (std::size_t i = 0; i < typed.size();) {
        char32_t c = DecodeUtf8At(typed, i);
        GuiEvent e = make(EventType::KeyDown);
        if (c == U'\b') {
            e.set_keyCode(KeyCode::Backspace);
        } else if (c == U'\n' || c == U'\r') {
            e.set_keyCode(KeyCode::Return);
            e.set_character(U'\n');
        } else {
            e.set_character(c);
        }
        events.push_back(e);
    }
    // Backspace and Return are left out because they arrive through the typed text above; listing
    // them would handle each twice.
    static constexpr KeyCode kEditKeys[] = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow,
                                            KeyCode::Home,      KeyCode::End,        KeyCode::Delete,  KeyCode::Escape,
                                            KeyCode::Tab,       KeyCode::PageUp,     KeyCode::PageDown};
    for (KeyCode k : kEditKeys) {
        if (!Input::GetKeyDown(k)) continue;
        GuiEvent e = make(EventType::KeyDown);
        e.set_keyCode(k);
        events.push_back(e);
    }
    // Set last, since make measures each delta from the previous position.
    s.lastMouse = gui;
    return events;
}

void RunPass(const GuiEvent& e, const std::function<void()>& runPass) {
    BeginPass(e);
    runPass();
    EndPass();
}

void GuiStage(const std::function<void()>& runPass) {
    State& s = S();
    // The frame count starts again with a fresh world: nothing pressed or focused carries over.
    int frame = Time::frameCount();
    if (frame <= s.lastFrame) GUIDrawList::Reset();
    s.lastFrame = frame;
    Vector3 m = Input::mousePosition();
    Vector2 mouse(m.x, static_cast<float>(Screen::height()) - m.y);
    std::vector<GuiEvent> events = CollectEvents();
    // The first layout pass also finds out whether any script draws GUI at all; when none
    // does, that one pass is the frame's only OnGUI call.
    GuiEvent layout(EventType::Layout);
    layout.set_mousePosition(events.empty() ? mouse : events.front().screenMousePosition());
    RunPass(layout, runPass);
    // Any control or group sets this flag. If none did, the events are dropped and the old draw
    // list is cleared, so GUI from an earlier frame does not linger.
    if (!s.used) {
        s.published.clear();
        s.event = GuiEvent(EventType::Repaint);
        return;
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        // An event can change what the script draws, so the layout is redone before the next one;
        // the first event uses the layout pass above. Two events make six passes: layout, event,
        // layout, event, layout, repaint.
        if (i > 0) {
            layout.set_mousePosition(events[i].screenMousePosition());
            RunPass(layout, runPass);
        }
        RunPass(events[i], runPass);
    }
    if (!events.empty()) {
        layout.set_mousePosition(mouse);
        RunPass(layout, runPass);
    }
    GuiEvent repaint(EventType::Repaint);
    repaint.set_mousePosition(mouse);
    RunPass(repaint, runPass);
    // Outside of passes, GuiEvent::current() reads as a repaint with nothing in it.
    s.event = GuiEvent(EventType::Repaint);
}

// The initialiser registers the stage while the program's globals are being set up, so no other
// code has to call it. The bool exists only to give that call a place to run.
const bool kStageInstalled = [] {
    PlayerLoop::SetGuiStage(&GuiStage);
    return true;
}();

}  // namespace
}  // namespace engine
