/*
 * Sizes and places GUI controls with a tree of entries kept in the shared State. In the layout
 * pass the GUILayout calls measure controls and append entries to the group on top of groupStack,
 * and FinishLayout then turns the tree into rectangles. In later passes the same calls walk the
 * tree with cursors and hand the stored rectangles to the matching GUI functions. Entries and
 * calls are paired by order alone. ResetLayout has to run before entries are added, and
 * FinishLayout before rectangles are read.
 */
#include "engine/gui/gui_layout.h"

#include "engine/core/application.h"
#include "engine/gui/gui_internal.h"
#include "engine/log/log.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace gui_detail {
namespace {

// A preferred size no real group can meet, for FlexibleSpace. A quarter of the float maximum lets
// SumAlong add a few of them and still get a finite number.
constexpr float kUnbounded = std::numeric_limits<float>::max() / 4;

// Sizes along one axis of a child, so the horizontal and vertical passes share the code.
struct Axis {
    bool horizontal;
    float Min(const LayoutEntry& e) const { return horizontal ? e.minWidth : e.minHeight; }
    float Max(const LayoutEntry& e) const { return horizontal ? e.maxWidth : e.maxHeight; }
    bool Stretch(const LayoutEntry& e) const { return horizontal ? e.stretchWidth : e.stretchHeight; }
    float Before(const LayoutEntry& e) const { return float(horizontal ? e.margin.left : e.margin.top); }
    float After(const LayoutEntry& e) const { return float(horizontal ? e.margin.right : e.margin.bottom); }
    // Goes through the entry's own setters, so a nested group or scroll view places its children
    // as soon as it gets its own place.
    void Set(LayoutEntry& e, float pos, float size) const {
        if (horizontal) {
            e.SetHorizontal(pos, size);
        } else {
            e.SetVertical(pos, size);
        }
    }
};

// Along the group's direction: the sum of the children with the larger of touching margins.
void SumAlong(const LayoutGroup& g, Axis a, float& mn, float& mx) {
    // Margins collapse between neighbours but not at the group's ends. With spacing 2, a child of
    // 20 with margins 4 and 6 followed by one of 20 with margins 3 and 5 gives 4 + 20 + max(6, 3)
    // + 2 + 20 + 5 = 57. An empty group gives zero.
    mn = mx = 0.0f;
    float prevAfter = 0.0f;
    bool first = true;
    for (auto& c : g.children) {
        float gap = first ? a.Before(*c) : std::max(prevAfter, a.Before(*c)) + g.spacing;
        mn += gap + a.Min(*c);
        // A maximum below the minimum counts as the minimum, so mx does not fall below mn and
        // Place can share out the difference.
        mx += gap + std::max(a.Min(*c), a.Max(*c));
        prevAfter = a.After(*c);
        first = false;
    }
    mn += prevAfter;
    mx += prevAfter;
}

// Across the group: the widest child with its margins.
void MaxAcross(const LayoutGroup& g, Axis a, float& mn, float& mx) {
    // Children do not touch each other on this axis, so both margins of a child count in full.
    mn = mx = 0.0f;
    for (auto& c : g.children) {
        float m = a.Before(*c) + a.After(*c);
        mn = std::max(mn, a.Min(*c) + m);
        mx = std::max(mx, std::max(a.Min(*c), a.Max(*c)) + m);
    }
}

// Derives a group's limits on one axis from its children, whose own sizes must be ready. A fixed
// size stays as it is. Limits from other size options are kept but raised until the contents fit:
// MinWidth 100 around contents of 140 gives 140.
void Measure(LayoutGroup& g, Axis a) {
    float mn, mx;
    // True when this is the axis the group stacks on: height for a vertical group, width for a
    // horizontal one.
    bool along = g.vertical != a.horizontal;
    if (along) {
        SumAlong(g, a, mn, mx);
    } else {
        MaxAcross(g, a, mn, mx);
    }
    float pad = float(a.horizontal ? g.padding.horizontal() : g.padding.vertical());
    bool user = a.horizontal ? g.userWidth : g.userHeight;
    bool stretch = false;
    for (auto& c : g.children) stretch = stretch || a.Stretch(*c);
    float& outMin = a.horizontal ? g.minWidth : g.minHeight;
    float& outMax = a.horizontal ? g.maxWidth : g.maxHeight;
    bool& outStretch = a.horizontal ? g.stretchWidth : g.stretchHeight;
    bool fixed = a.horizontal ? g.fixedWidth : g.fixedHeight;
    if (!fixed) {
        if (user) {
            outMin = std::max(outMin, mn + pad);
            outMax = std::max(outMax, outMin);
        } else {
            outMin = mn + pad;
            outMax = mx + pad;
            // Stretching passes up from the children, so a flexible space in a nested group also
            // claims room in the group around it. With a size option, the group's own flag decides
            // alone.
            outStretch = outStretch || stretch;
        }
    }
}

// Gives the children their final place on one axis; pos and size are the group's outer bounds. It
// reads the children's limits, so these must have been measured for the same axis.
void Place(LayoutGroup& g, Axis a, float pos, float size) {
    float padBefore = float(a.horizontal ? g.padding.left : g.padding.top);
    float pad = float(a.horizontal ? g.padding.horizontal() : g.padding.vertical());
    float start = pos + padBefore, room = size - pad;
    bool along = g.vertical != a.horizontal;
    if (!along) {
        for (auto& c : g.children) {
            float avail = room - a.Before(*c) - a.After(*c);
            // std::clamp needs a lower bound that does not exceed the upper one, hence the inner
            // max. The max on the next line keeps a stretching child at its minimum when the room
            // is too small.
            float s = a.Stretch(*c) ? avail : std::clamp(avail, a.Min(*c), std::max(a.Min(*c), a.Max(*c)));
            a.Set(*c, start + a.Before(*c), std::max(s, a.Min(*c)));
        }
        return;
    }
    float mn, mx;
    SumAlong(g, a, mn, mx);
    std::size_t n = g.children.size();
    std::vector<float> sizes(n);
    // Everyone starts at the minimum. If the room is smaller than the sum, nothing below shrinks
    // them and they run past the group's end.
    for (std::size_t i = 0; i < n; ++i) sizes[i] = a.Min(*g.children[i]);
    float extra = room - mn;
    if (extra > 0.0f) {
        // First towards each child's preferred size, then what is left to the stretching ones.
        float want = mx - mn;
        // The share is how far each child can go from minimum to preferred size. Without margins,
        // minimums 50 and 50, maximums 100 and 50 and a room of 300 give extra 200, want 50 and
        // share 1: the sizes become 100 and 50, and 150 is left. If the second child stretches, it
        // ends at 200.
        float share = want > 0.0f ? std::min(1.0f, extra / want) : 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            auto& c = *g.children[i];
            sizes[i] += (std::max(a.Min(c), a.Max(c)) - a.Min(c)) * share;
        }
        extra -= std::min(extra, want);
        // An ExpandWidth option given after Width sets the stretch flag again, so the fixed flag
        // is tested too. This count and the loop below must use the same test, or the shares would
        // not add up to extra.
        int stretchers = 0;
        for (auto& c : g.children)
            if (a.Stretch(*c) && !(a.horizontal ? c->fixedWidth : c->fixedHeight)) ++stretchers;
        if (stretchers > 0 && extra > 0.0f) {
            for (std::size_t i = 0; i < n; ++i) {
                auto& c = *g.children[i];
                if (a.Stretch(c) && !(a.horizontal ? c.fixedWidth : c.fixedHeight)) sizes[i] += extra / float(stretchers);
            }
        }
    }
    float cur = start;
    float prevAfter = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        auto& c = *g.children[i];
        // The gaps must follow the rule of SumAlong, because the room to share was computed from
        // its sums.
        cur += i == 0 ? a.Before(c) : std::max(prevAfter, a.Before(c)) + g.spacing;
        a.Set(c, cur, sizes[i]);
        cur += sizes[i];
        prevAfter = a.After(c);
    }
}

// A shared spare group, so that callers without a matching entry still get a usable one. Each call
// empties it, which destroys entries added to it earlier.
LayoutGroup& DummyGroup() {
    static LayoutGroup dummy;
    dummy.children.clear();
    dummy.cursor = 0;
    return dummy;
}

// Warns once per layout, since one differing control can put the calls after it out of step as
// well. ResetLayout clears the flag.
void LogMismatch() {
    State& s = S();
    if (s.layoutMismatchLogged) return;
    s.layoutMismatchLogged = true;
    Debug::LogWarning("GUILayout: the controls drawn differ from those of the layout pass");
}

LayoutGroup* CurrentGroup() {
    State& s = S();
    if (s.groupStack.empty()) return &DummyGroup();
    return s.groupStack.back();
}

}  // namespace

void LayoutEntry::ApplyOptions(GUILayout::Options options) {
    using T = GUILayoutOption::Type;
    // Options apply in the order given, and the limits drag each other along so that the minimum
    // stays at or below the maximum. A control of 80 to 80 with MaxWidth 50 becomes 50 to 50, and
    // a MinWidth 120 after that makes it 120 to 120.
    for (const auto& o : options) {
        switch (o.type) {
            case T::FixedWidth:
                minWidth = maxWidth = o.value;
                fixedWidth = true;
                stretchWidth = false;
                break;
            case T::FixedHeight:
                minHeight = maxHeight = o.value;
                fixedHeight = true;
                stretchHeight = false;
                break;
            case T::MinWidth:
                minWidth = o.value;
                maxWidth = std::max(maxWidth, o.value);
                break;
            case T::MaxWidth:
                maxWidth = o.value;
                minWidth = std::min(minWidth, o.value);
                stretchWidth = false;
                break;
            case T::MinHeight:
                minHeight = o.value;
                maxHeight = std::max(maxHeight, o.value);
                break;
            case T::MaxHeight:
                maxHeight = o.value;
                minHeight = std::min(minHeight, o.value);
                stretchHeight = false;
                break;
            case T::StretchWidth: stretchWidth = o.value != 0.0f; break;
            case T::StretchHeight: stretchHeight = o.value != 0.0f; break;
        }
    }
}

void LayoutEntry::SetHorizontal(float x, float width) {
    rect.x = x;
    rect.width = width;
}

void LayoutEntry::CalcHeight() {
    if (!wraps || fixedHeight) return;
    minHeight = maxHeight = style.CalcHeight(content, rect.width);
}

void LayoutEntry::SetVertical(float y, float height) {
    rect.y = y;
    rect.height = height;
}

void LayoutGroup::CalcWidth() {
    // Children go first because Measure reads their results.
    for (auto& c : children) c->CalcWidth();
    Measure(*this, Axis{true});
}

void LayoutGroup::SetHorizontal(float x, float width) {
    LayoutEntry::SetHorizontal(x, width);
    Place(*this, Axis{true}, x, width);
}

void LayoutGroup::CalcHeight() {
    for (auto& c : children) c->CalcHeight();
    Measure(*this, Axis{false});
}

void LayoutGroup::SetVertical(float y, float height) {
    LayoutEntry::SetVertical(y, height);
    Place(*this, Axis{false}, y, height);
}

// Counts the bar's width only when the bar is always shown. Whether it is needed otherwise depends
// on heights that are not known yet, so SetVertical takes that room from the content later.
void LayoutScroll::CalcWidth() {
    content.CalcWidth();
    if (!fixedWidth) {
        minWidth = userWidth ? minWidth : content.minWidth + (alwaysVertical ? barWidth : 0.0f);
        maxWidth = std::max(minWidth, content.maxWidth + (alwaysVertical ? barWidth : 0.0f));
        if (!userWidth) stretchWidth = true;
    }
}

void LayoutScroll::SetHorizontal(float x, float width) {
    LayoutEntry::SetHorizontal(x, width);
    needsVertical = alwaysVertical;
    // The content has coordinates of its own that start at zero. It is not squeezed below its
    // minimum: in a view of 200, content that needs 260 stays 260 wide.
    content.SetHorizontal(0.0f, std::max(content.minWidth, width - (needsVertical ? barWidth : 0.0f)));
}

void LayoutScroll::CalcHeight() {
    content.CalcHeight();
    if (!fixedHeight && !userHeight) {
        // A minimum of zero lets the view shrink to whatever its group has left, as the content
        // can scroll. The content's height is only the preferred size.
        minHeight = 0.0f;
        maxHeight = content.minHeight;
        stretchHeight = true;
    }
}

void LayoutScroll::SetVertical(float y, float height) {
    LayoutEntry::SetVertical(y, height);
    if (!needsVertical && content.minHeight > height) {
        // Taller than the view: the scrollbar takes its room and the content is laid out again.
        needsVertical = true;
        // A view 300 wide with a bar of 15 leaves 285 for the content. Wrapped text may need more
        // lines at that width, so the heights are measured again before the content is placed.
        content.SetHorizontal(0.0f, std::max(content.minWidth, rect.width - barWidth));
        content.CalcHeight();
    }
    content.SetVertical(0.0f, std::max(content.minHeight, height));
}

// Starts a new tree and drops the old one, along with every pointer into it. The screen's root is
// index 0 and stays at the bottom of groupStack; rootCursor starts at 1 because BeginLayoutRoot
// hands out the roots added after it.
void ResetLayout() {
    State& s = S();
    s.roots.clear();
    auto root = std::make_unique<LayoutGroup>();
    root->vertical = true;
    root->rect = Rect(0, 0, float(Screen::width()), float(Screen::height()));
    s.roots.push_back(std::move(root));
    s.groupStack.assign(1, s.roots.front().get());
    s.rootCursor = 1;
    s.layoutMismatchLogged = false;
}

void FinishLayout() {
    for (auto& root : S().roots) {
        // Widths have to be final before heights are measured, because of wrapped text. The root's
        // rect is saved and put back, as the setters replace its position with the origin. Its
        // size comes from the area, whatever the contents need.
        Rect area = root->rect;
        root->CalcWidth();
        root->SetHorizontal(root->origin.x, area.width);
        root->CalcHeight();
        root->SetVertical(root->origin.y, area.height);
        root->rect = area;
    }
}

// Opens a separate tree for an area; its children start from `origin`. The new root is not a child
// of the group open at the time, so it takes no room there. Later passes get the roots back in the
// order they were added.
void BeginLayoutRoot(const Rect& area, Vector2 origin) {
    State& s = S();
    LayoutGroup* root;
    if (InLayoutPass()) {
        auto g = std::make_unique<LayoutGroup>();
        g->vertical = true;
        g->rect = area;
        g->origin = origin;
        s.roots.push_back(std::move(g));
        root = s.roots.back().get();
    } else if (s.rootCursor < s.roots.size()) {
        root = s.roots[s.rootCursor++].get();
        // Starts again at the first child, so one layout can serve several passes.
        root->cursor = 0;
    } else {
        LogMismatch();
        root = &DummyGroup();
    }
    s.groupStack.push_back(root);
}

void EndLayoutRoot() {
    State& s = S();
    // The screen's root must stay, so that controls outside any area have a group.
    if (s.groupStack.size() > 1) s.groupStack.pop_back();
}

// The group takes ownership. The returned pointer survives growth of the list, because the entries
// sit behind unique_ptr.
LayoutEntry* AddLayoutEntry(std::unique_ptr<LayoutEntry> entry) {
    LayoutGroup* g = CurrentGroup();
    g->children.push_back(std::move(entry));
    return g->children.back().get();
}

// Steps past one entry, so a call that adds an entry in the layout pass must come here exactly
// once in later passes. Past the end it returns the dummy group, not null.
LayoutEntry* NextLayoutEntry() {
    LayoutGroup* g = CurrentGroup();
    if (g->cursor < g->children.size()) return g->children[g->cursor++].get();
    LogMismatch();
    return &DummyGroup();
}

// Reserves room for one control. The layout pass records its size and returns a 1 by 1
// placeholder; later passes return the computed rectangle and remember it for lastRect.
Rect LayoutRect(const GUIContent& content, const GUIStyle& style, GUILayout::Options options) {
    State& s = S();
    if (InLayoutPass()) {
        auto e = std::make_unique<LayoutEntry>();
        Vector2 size = style.CalcSize(content);
        if (style.wordWrap && style.fixedWidth <= 0.0f) {
            style.CalcMinMaxWidth(content, e->minWidth, e->maxWidth);
            e->wraps = true;
            // Kept for LayoutEntry::CalcHeight, which measures the text again once its width is
            // settled.
            e->content = content;
            e->style = style;
        } else {
            e->minWidth = e->maxWidth = size.x;
        }
        e->minHeight = e->maxHeight = size.y;
        e->stretchWidth = style.stretchWidth;
        e->stretchHeight = style.stretchHeight;
        // CalcSize has already put the style's fixed sizes into `size`, so just the flags remain
        // to be set.
        e->fixedWidth = style.fixedWidth > 0.0f;
        e->fixedHeight = style.fixedHeight > 0.0f;
        if (e->fixedWidth) e->stretchWidth = false;
        if (e->fixedHeight) e->stretchHeight = false;
        e->margin = style.margin;
        // Comes last so that the caller's options override the style.
        e->ApplyOptions(options);
        AddLayoutEntry(std::move(e));
        return Rect(0, 0, 1, 1);
    }
    LayoutEntry* e = NextLayoutEntry();
    s.lastRect = e->rect;
    return e->rect;
}

}  // namespace gui_detail

using namespace gui_detail;

void GUILayout::BeginArea(const Rect& screenRect) { BeginArea(screenRect, GUIContent::none(), GUIStyle::none()); }

void GUILayout::BeginArea(const Rect& screenRect, const GUIContent& content, const GUIStyle& style) {
    // GUIStyle::none() is recognised by its address, so a copy of it counts as a style of its own
    // and gets a box.
    if (!content.text.empty() || content.image || &style != &GUIStyle::none()) GUI::Box(screenRect, content, style);
    GUI::BeginGroup(screenRect);
    BeginLayoutRoot(Rect(0, 0, screenRect.width, screenRect.height), Vector2::zero());
    if (!InLayoutPass()) return;
    // Padding is needed while the tree is computed; afterwards it is already part of the
    // children's rectangles.
    S().groupStack.back()->padding = style.padding;
}

void GUILayout::EndArea() {
    // A size of 1 means that just the screen's root is open. Returning early also keeps
    // GUI::EndGroup paired with the BeginGroup in BeginArea.
    if (S().groupStack.size() <= 1) {
        Debug::LogWarning("GUILayout: EndArea without BeginArea");
        return;
    }
    EndLayoutRoot();
    GUI::EndGroup();
}

// Adds a group to the current one, or in later passes reopens the one at the same place in the
// order. Either way one group is pushed, so EndGroupImpl can pop without asking which pass it is.
void GUILayout::BeginGroupImpl(bool vertical, const GUIStyle* style, Options options) {
    State& s = S();
    LayoutGroup* g;
    if (InLayoutPass()) {
        auto made = std::make_unique<LayoutGroup>();
        made->vertical = vertical;
        if (style) {
            made->padding = style->padding;
            made->margin = style->margin;
        }
        made->ApplyOptions(options);
        using T = GUILayoutOption::Type;
        for (const auto& o : options) {
            // Tells Measure to keep the limits on this axis instead of replacing them with the
            // size of the contents.
            if (o.type == T::FixedWidth || o.type == T::MinWidth || o.type == T::MaxWidth) made->userWidth = true;
            if (o.type == T::FixedHeight || o.type == T::MinHeight || o.type == T::MaxHeight) made->userHeight = true;
        }
        g = static_cast<LayoutGroup*>(AddLayoutEntry(std::move(made)));
    } else {
        LayoutEntry* e = NextLayoutEntry();
        g = e->isGroup() ? static_cast<LayoutGroup*>(e) : &DummyGroup();
        if (g->vertical != vertical && g != &DummyGroup()) LogMismatch();
        g->cursor = 0;
        s.lastRect = g->rect;
        if (style) GUI::Box(g->rect, GUIContent::none(), *style);
    }
    s.groupStack.push_back(g);
}

void GUILayout::EndGroupImpl(bool) {
    State& s = S();
    if (s.groupStack.size() <= 1) {
        Debug::LogWarning("GUILayout: a group ended that was not begun");
        return;
    }
    s.groupStack.pop_back();
}

// The view is the entry in the current group, but its content group goes on the stack, so the
// controls that follow land inside the content and not beside the view.
Vector2 GUILayout::BeginScrollViewImpl(Vector2 scroll, bool alwaysH, bool alwaysV, Options options) {
    State& s = S();
    LayoutScroll* view;
    if (InLayoutPass()) {
        auto made = std::make_unique<LayoutScroll>();
        made->alwaysHorizontal = alwaysH;
        made->alwaysVertical = alwaysV;
        made->content.vertical = true;
        const GUIStyle& bar = GUI::skin().verticalScrollbar;
        made->barWidth = bar.fixedWidth > 0.0f ? bar.fixedWidth : 15.0f;
        made->ApplyOptions(options);
        using T = GUILayoutOption::Type;
        for (const auto& o : options) {
            if (o.type == T::FixedWidth || o.type == T::MinWidth || o.type == T::MaxWidth) made->userWidth = true;
            if (o.type == T::FixedHeight || o.type == T::MinHeight || o.type == T::MaxHeight) made->userHeight = true;
        }
        view = static_cast<LayoutScroll*>(AddLayoutEntry(std::move(made)));
        // Sizes are not known yet: the position passes through unclamped.
        GUI::BeginScrollView(Rect(0, 0, 1, 1), scroll, Rect(0, 0, 1, 1), alwaysH, alwaysV);
    } else {
        LayoutEntry* e = NextLayoutEntry();
        // Null for any other kind of entry, including the dummy group that NextLayoutEntry gives
        // when it runs out.
        view = dynamic_cast<LayoutScroll*>(e);
        if (!view) {
            LogMismatch();
            static LayoutScroll dummy;
            dummy.content.children.clear();
            view = &dummy;
        }
        view->content.cursor = 0;
        s.lastRect = view->rect;
        Rect viewRect(0, 0, view->content.rect.width, view->content.rect.height);
        // needsVertical must show the bar, because the layout has already narrowed the content to
        // make room for it.
        scroll = GUI::BeginScrollView(view->rect, scroll, viewRect, alwaysH, view->needsVertical || alwaysV);
    }
    s.groupStack.push_back(&view->content);
    return scroll;
}

void GUILayout::EndScrollView() {
    State& s = S();
    if (s.groupStack.size() <= 1) {
        Debug::LogWarning("GUILayout: EndScrollView without BeginScrollView");
        return;
    }
    // Undoes both parts of BeginScrollViewImpl. The GUI scroll view is begun in the layout pass
    // too, so it is ended in each pass.
    s.groupStack.pop_back();
    GUI::EndScrollView();
}

void GUILayout::LabelImpl(const GUIContent& content, const GUIStyle* style, Options options) {
    // One style serves both measuring and drawing, so the reserved rectangle suits what is drawn.
    // The controls below follow the same pattern.
    const GUIStyle& st = style ? *style : GUI::skin().label;
    GUI::Label(LayoutRect(content, st, options), content, st);
}

void GUILayout::BoxImpl(const GUIContent& content, const GUIStyle* style, Options options) {
    const GUIStyle& st = style ? *style : GUI::skin().box;
    GUI::Box(LayoutRect(content, st, options), content, st);
}

bool GUILayout::ButtonImpl(const GUIContent& content, const GUIStyle* style, bool repeat, Options options) {
    const GUIStyle& st = style ? *style : GUI::skin().button;
    Rect r = LayoutRect(content, st, options);
    return repeat ? GUI::RepeatButton(r, content, st) : GUI::Button(r, content, st);
}

std::string GUILayout::FieldImpl(const std::string& text, int maxLength, const GUIStyle* style, bool multiline,
                                 Options options) {
    const GUIStyle& st = style ? *style : (multiline ? GUI::skin().textArea : GUI::skin().textField);
    // Measured from the text passed in, so an edit made in this call affects the size when the new
    // text reaches a later layout pass.
    Rect r = LayoutRect(GUIContent(text), st, options);
    return multiline ? GUI::TextArea(r, text, maxLength, st) : GUI::TextField(r, text, maxLength, st);
}

bool GUILayout::ToggleImpl(bool value, const GUIContent& content, const GUIStyle* style, Options options) {
    const GUIStyle& st = style ? *style : GUI::skin().toggle;
    return GUI::Toggle(LayoutRect(content, st, options), value, content, st);
}

void GUILayout::FlexibleSpace() {
    if (InLayoutPass()) {
        auto e = std::make_unique<LayoutEntry>();
        bool vertical = CurrentGroup()->vertical;
        // The huge maximum makes Place give this entry nearly the whole surplus in its first step.
        // Beside two fixed labels of 50 in a room of 300, the share is 200 / kUnbounded and the
        // space gets about 200. Siblings that could still grow towards their maximum get next to
        // nothing.
        e->maxWidth = vertical ? 0.0f : kUnbounded;
        e->maxHeight = vertical ? kUnbounded : 0.0f;
        e->stretchWidth = !vertical;
        e->stretchHeight = vertical;
        AddLayoutEntry(std::move(e));
    } else {
        // The rectangle is not used, but the entry must be stepped over or the next control would
        // receive it.
        NextLayoutEntry();
    }
}

void GUILayout::Space(float pixels) {
    if (InLayoutPass()) {
        auto e = std::make_unique<LayoutEntry>();
        if (CurrentGroup()->vertical) {
            e->minHeight = e->maxHeight = pixels;
        } else {
            e->minWidth = e->maxWidth = pixels;
        }
        AddLayoutEntry(std::move(e));
    } else {
        NextLayoutEntry();
    }
}

Rect GUILayout::lastRect() { return S().lastRect; }

}  // namespace engine
