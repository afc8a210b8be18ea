// State shared by the GUI sources (not for game code).
#pragma once

#include "engine/gui/gui.h"
#include "engine/gui/gui_layout.h"

#include <map>
#include <memory>
#include <vector>

namespace engine::gui_detail {

// Where drawing happens now: an offset from the GUI origin (before the matrix) and the
// area it is clipped to, in the same coordinates.
struct Frame {
    Vector2 offset;
    Rect clip;
};

// One placed item of a layout.
struct LayoutEntry {
    virtual ~LayoutEntry() = default;
    float minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
    bool stretchWidth = false, stretchHeight = false;
    bool fixedWidth = false, fixedHeight = false;
    RectOffset margin;
    Rect rect;
    // A content whose height depends on its width (wrapped text).
    bool wraps = false;
    GUIContent content;
    GUIStyle style;

    void ApplyOptions(GUILayout::Options options);
    virtual bool isGroup() const { return false; }
    virtual void CalcWidth() {}
    virtual void SetHorizontal(float x, float width);
    virtual void CalcHeight();
    virtual void SetVertical(float y, float height);
};

struct LayoutGroup : LayoutEntry {
    bool vertical = true;
    float spacing = 0.0f;
    RectOffset padding;
    std::vector<std::unique_ptr<LayoutEntry>> children;
    std::size_t cursor = 0;  // next child to hand out while replaying
    bool userWidth = false, userHeight = false;  // sizes from options
    Vector2 origin;  // a root's children are placed from here

    bool isGroup() const override { return true; }
    void CalcWidth() override;
    void SetHorizontal(float x, float width) override;
    void CalcHeight() override;
    void SetVertical(float y, float height) override;
};

// A scroll view: its own rectangle, and its content laid out as a vertical group of the
// content's full size.
struct LayoutScroll : LayoutGroup {
    LayoutGroup content;
    bool alwaysVertical = false, alwaysHorizontal = false;
    bool needsVertical = false;
    float barWidth = 15.0f;

    void CalcWidth() override;
    void SetHorizontal(float x, float width) override;
    void CalcHeight() override;
    void SetVertical(float y, float height) override;
};

struct WindowState {
    Rect rect;
    bool seen = false;
};

struct ScrollDrag {
    int id = 0;            // the scroll view being dragged
    bool byThumb = false;  // dragging the bar's thumb, else the content
    float startMouse = 0;
    float startScroll = 0;
    // A press on the content waits to see whether it drags (then the view takes it from the
    // control pressed) or not (the control keeps it).
    bool active = false;
};

struct ScrollInfo {
    int id = 0;
    Rect position;  // the view in its parent's coordinates
    Rect visible;   // less the scrollbar
    Rect viewRect;  // the content, in content coordinates
    Vector2 scroll;
};

struct State {
    // Per pass.
    GuiEvent event;
    bool used = false;  // some GUI call happened in this pass
    int nextId = 1;
    Color color = Color::white(), backgroundColor = Color::white(), contentColor = Color::white();
    bool enabled = true;
    bool changed = false;
    int depth = 0;
    Matrix4x4 matrix = Matrix4x4::identity();
    bool matrixIsIdentity = true;
    std::vector<Frame> frames;
    int windowNesting = 0;
    int currentWindow = 0;  // id of the window whose function runs, or 0
    Rect* currentWindowRect = nullptr;
    std::vector<ScrollInfo> scrolls;
    int drawOrder = 0;

    // Layout: roots built in the layout pass, replayed in the next.
    std::vector<std::unique_ptr<LayoutGroup>> roots;
    std::vector<LayoutGroup*> groupStack;
    std::size_t rootCursor = 0;
    bool layoutMismatchLogged = false;
    Rect lastRect;

    // Across passes and frames.
    std::shared_ptr<GUISkin> skin;
    std::shared_ptr<GUISkin> defaultSkin;
    int hotControl = 0;
    int keyboardControl = 0;
    std::size_t cursor = 0;  // byte offset of the caret in the focused field
    bool cursorPlaced = false;
    std::map<int, WindowState> windows;
    ScrollDrag scrollDrag;
    int repeatFrame = -1;
    std::vector<GUIDrawCommand> building;
    std::vector<GUIDrawCommand> published;
    int lastFrame = 0;
    Vector2 lastMouse;
    Matrix4x4 inverseMatrix = Matrix4x4::identity();
};

State& S();
inline void MarkUsed() { S().used = true; }

bool InLayoutPass();
bool InRepaintPass();
// The offset and clip of where drawing happens now.
const Frame& CurrentFrame();
void PushFrame(const Rect& localRect, Vector2 contentOffset = Vector2::zero());
void PopFrame();
// The mouse in current drawing coordinates; whether it is over `rect` and not clipped away.
Vector2 LocalMouse();
bool MouseOver(const Rect& localRect);
// Records a control in the repaint pass.
void Record(GUIControlKind kind, const Rect& localRect, const GUIContent& content, const GUIStyle& style, int id,
            bool on = false);

// Layout builder and replayer.
LayoutEntry* AddLayoutEntry(std::unique_ptr<LayoutEntry> entry);  // layout pass
LayoutEntry* NextLayoutEntry();                                     // other passes
Rect LayoutRect(const GUIContent& content, const GUIStyle& style, GUILayout::Options options);
void ResetLayout();
void FinishLayout();
// A layout root of `area`'s size, its children placed from `origin` (areas and windows).
void BeginLayoutRoot(const Rect& area, Vector2 origin);
void EndLayoutRoot();

// The state's defaults at the start of a pass.
void BeginPass(const GuiEvent& event);
void EndPass();

}  // namespace engine::gui_detail
