/*
 * Turns the GUI's recorded commands into textured and plain quads in a DrawList. For each command
 * the clip is worked out first, then the background (a nine-sliced picture or a flat built-in
 * panel), then the picture and text inside the padding; later quads cover earlier ones. Layout
 * stays in GUI space, y down, and is converted with GuiSpace just before drawing. Draw states hold
 * raw texture pointers while the list is rasterised later, so the textures used are also handed to
 * Retain.
 */
#include "engine/render/gui_pass.h"

#include "engine/graphics/font.h"
#include "engine/graphics/texture2d.h"
#include "engine/gui/gui.h"
#include "engine/ui/text_generator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace engine::render {

namespace {

// GUI rectangles are y down from the top; the frame's y goes up from the bottom.
struct GuiSpace {
    float height;
    // The lower edge in the frame is the height minus the rectangle's GUI bottom. In a frame 600
    // high, y = 10 with height 20 becomes y = 570, covering 570 to 590.
    Rect ToFrame(const Rect& r) const { return Rect(r.x, height - r.y - r.height, r.width, r.height); }
};

// Rounds the edges, not the size, so rectangles sharing an edge still meet without a gap or
// overlap. From x = 10.4 with width 10.4 the edges are 10 and 21.
PixelRect ToPixels(const Rect& r) {
    return {int(std::lround(r.xMin())), int(std::lround(r.yMin())), int(std::lround(r.xMax())),
            int(std::lround(r.yMax()))};
}

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void FillRect(DrawList& list, const Rect& r, Color c, const DrawState& state, const Texture2D* tex = nullptr,
              Rect uv = Rect(0, 0, 1, 1)) {
    // Callers lean on this test: empty slices, strips and check marks are passed in freely and
    // dropped here.
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    DrawState s = state;
    s.texture = tex;
    // Corners go lower left, upper left, upper right, lower right. The lowest v goes with the
    // lowest y, as both texture rows and frame rows start at the bottom.
    RasterVertex a{{r.xMin(), r.yMin()}, {uv.xMin(), uv.yMin()}, c};
    RasterVertex b{{r.xMin(), r.yMax()}, {uv.xMin(), uv.yMax()}, c};
    RasterVertex d{{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}, c};
    RasterVertex e{{r.xMax(), r.yMin()}, {uv.xMax(), uv.yMin()}, c};
    list.DrawQuad(a, b, d, e, s);
}

void Frame(DrawList& list, const Rect& r, Color fill, Color border, const DrawState& state) {
    FillRect(list, r, fill, state);
    if (border.a <= 0 || r.width < 2 || r.height < 2) return;
    FillRect(list, Rect(r.x, r.y, r.width, 1), border, state);
    FillRect(list, Rect(r.x, r.yMax() - 1, r.width, 1), border, state);
    // The side strips stop one pixel short at both ends. The corners belong to the top and bottom
    // strips, and a translucent border would otherwise blend twice there.
    FillRect(list, Rect(r.x, r.y + 1, 1, r.height - 2), border, state);
    FillRect(list, Rect(r.xMax() - 1, r.y + 1, 1, r.height - 2), border, state);
}

// A picture over `r`, its border (left, right, top, bottom in pixels) kept unstretched.
void NineSlice(DrawList& list, const Rect& r, const Texture2D& tex, const RectOffset& border, Color c,
               const DrawState& state) {
    const float tw = float(tex.width()), th = float(tex.height());
    // Opposite borders are capped at half the rectangle so that they cannot cross. With a left
    // border of 10 and a width of 12, l is 6. The texture coordinates below still use the full 10,
    // so the border picture is squeezed, not cut.
    const float l = std::min(float(border.left), r.width / 2), rr = std::min(float(border.right), r.width / 2);
    const float t = std::min(float(border.top), r.height / 2), b = std::min(float(border.bottom), r.height / 2);
    const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
    const float us[4] = {0, float(border.left) / tw, 1 - float(border.right) / tw, 1};
    const float vs[4] = {0, float(border.bottom) / th, 1 - float(border.top) / th, 1};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            FillRect(list, Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]), c, state, &tex,
                     Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1]));
}

const GUIStyleState& StateOf(const GUIStyle& style, const GUIDrawCommand& c) {
    // Several flags can be set at once; active wins over focused, and focused over hover.
    if (c.on)
        return c.active ? style.onActive : c.focused ? style.onFocused : c.hover ? style.onHover : style.onNormal;
    return c.active ? style.active : c.focused ? style.focused : c.hover ? style.hover : style.normal;
}

// The look of a built-in control kind.
void DrawPanel(const GUIDrawCommand& c, const Rect& r, float scale, DrawList& list, const DrawState& state) {
    const Color bg = c.backgroundColor;
    switch (c.kind) {
        case GUIControlKind::Box:
            Frame(list, r, Times(Color(0.08f, 0.08f, 0.1f, 0.75f), bg), Times(Color(0.5f, 0.5f, 0.55f, 0.8f), bg), state);
            break;
        case GUIControlKind::Button:
        case GUIControlKind::RepeatButton: {
            Color fill = c.active ? Color(0.12f, 0.12f, 0.16f, 0.95f)
                         : c.hover ? Color(0.36f, 0.36f, 0.42f, 0.95f)
                                   : Color(0.24f, 0.24f, 0.28f, 0.9f);
            Frame(list, r, Times(fill, bg), Times(Color(0.62f, 0.62f, 0.68f, 0.9f), bg), state);
            break;
        }
        case GUIControlKind::TextField:
        case GUIControlKind::TextArea:
            Frame(list, r, Times(Color(0.03f, 0.03f, 0.04f, 0.88f), bg),
                  Times(c.focused ? Color(0.95f, 0.75f, 0.3f, 1.0f) : Color(0.45f, 0.45f, 0.5f, 0.9f), bg), state);
            break;
        case GUIControlKind::Toggle: {
            // A check box at the left of the label.
            float side = std::min(12.0f, r.height);
            // `r` is in frame space here, so yMax() is its top edge and the box hangs 3 pixels
            // below it. A side of 12 leaves a 6 pixel mark inside; a side of 6 or less leaves no
            // mark.
            Rect box(r.x + 1, r.yMax() - 3 - side, side, side);
            Frame(list, box, Times(Color(0.05f, 0.05f, 0.06f, 0.9f), bg), Times(Color(0.62f, 0.62f, 0.68f, 1), bg), state);
            if (c.on) FillRect(list, Rect(box.x + 3, box.y + 3, side - 6, side - 6), Times(Color(0.95f, 0.75f, 0.3f, 1), bg), state);
            break;
        }
        case GUIControlKind::Window: {
            Frame(list, r, Times(Color(0.1f, 0.1f, 0.12f, 0.92f), bg), Times(Color(0.5f, 0.5f, 0.55f, 0.9f), bg), state);
            // The same height, 18 * scale limited to the control, is used for the title in
            // DrawGuiCommand. Change both together or the title leaves its bar.
            float bar = std::min(18.0f * scale, r.height);
            FillRect(list, Rect(r.x + 1, r.yMax() - bar, r.width - 2, bar - 1), Times(Color(0.22f, 0.22f, 0.3f, 0.95f), bg),
                     state);
            break;
        }
        case GUIControlKind::ScrollBar: {
            bool thumb = c.style.find("thumb") != std::string::npos;
            FillRect(list, r, Times(thumb ? Color(0.55f, 0.55f, 0.6f, 0.9f) : Color(0.08f, 0.08f, 0.1f, 0.6f), bg), state);
            break;
        }
        default: break;
    }
}

void DrawText(const GUIDrawCommand& c, const GUIStyle* style, const Rect& inner, float scale, GuiSpace space,
              DrawList& list, const DrawState& state) {
    (void)scale;
    const bool field = c.kind == GUIControlKind::TextField || c.kind == GUIControlKind::TextArea;
    // Empty text normally draws nothing, but a focused field goes on so that its caret is still
    // shown.
    if ((c.text.empty() && !(field && c.focused)) || c.textColor.a <= 0) return;
    std::shared_ptr<Font> font = style && style->font ? style->font : GUI::skin().font;
    if (!font) font = Font::Default();
    if (!font || inner.width <= 0 || inner.height <= 0) return;
    TextGenerationSettings settings;
    settings.font = font;
    settings.color = c.textColor;
    settings.fontSize = std::max(1, c.fontSize);
    settings.richText = c.richText;
    settings.textAnchor = c.alignment;
    settings.horizontalOverflow = c.wordWrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.generationExtents = {inner.width, inner.height};
    settings.pivot = {0.0f, 0.0f};  // the rect's lower left corner is the origin
    TextGenerator generator;
    if (!generator.Populate(c.text, settings)) return;
    const Rect box = space.ToFrame(inner);
    DrawState s = state;
    s.texture = font->texture().get();
    list.Retain(font->texture());
    const std::vector<UIVertex>& verts = generator.verts();
    // Four vertices make one glyph; the condition i + 3 < size() leaves out an incomplete group at
    // the end.
    for (std::size_t i = 0; i + 3 < verts.size(); i += 4) {
        if (verts[i].position.x == verts[i + 1].position.x) continue;  // no picture
        // Glyphs sit on whole pixels, so their pictures land texel for texel (crisp).
        const float dx = std::round(box.x + verts[i].position.x) - (box.x + verts[i].position.x);
        // The shift is measured at the glyph's first vertex and added to all four, so the glyph
        // moves without changing size. With box.y = 100.25 and a vertex at 3.5, 103.75 rounds to
        // 104 and dy is 0.25.
        const float dy = std::round(box.y + verts[i].position.y) - (box.y + verts[i].position.y);
        RasterVertex q[4];
        for (int k = 0; k < 4; ++k) {
            const UIVertex& v = verts[i + std::size_t(k)];
            q[k] = {{box.x + v.position.x + dx, box.y + v.position.y + dy}, v.uv0, Color(v.color)};
        }
        list.DrawQuad(q[0], q[1], q[2], q[3], s);
    }
    if (field && c.focused) {
        // The caret after the last character.
        float x = 0, top = box.height;
        const float lineHeight = std::round(font->lineHeight(settings.fontSize));
        if (!generator.characters().empty()) {
            const UICharInfo& last = generator.characters().back();
            x = last.cursorPos.x + last.charWidth;
            top = last.cursorPos.y;
        } else {
            // With no character to follow, the caret goes where the alignment would put an empty
            // line. For a box 30 high, a line of 16 and a row fraction of 0.5, top is 30 - 14 *
            // 0.5 = 23, so the caret spans 7 to 23.
            const float column = AnchorColumnFraction(c.alignment), row = AnchorRowFraction(c.alignment);
            x = box.width * column;
            top = box.height - (box.height - lineHeight) * row;
        }
        FillRect(list, Rect(box.x + x + 1, box.y + top - lineHeight, 1, lineHeight), c.textColor, state);
    }
}

}  // namespace

void DrawGuiCommand(const GUIDrawCommand& c, DrawList& list) {
    const GuiSpace space{float(list.height())};
    DrawState state;
    // Limited to the frame as well, so a control wholly outside its clip or the screen ends at the
    // next test, before any style lookup.
    state.clip = ToPixels(space.ToFrame(c.clip)).Intersect(list.bounds());
    if (state.clip.empty()) return;
    const Rect r = space.ToFrame(c.rect);
    const GUIStyle* style = c.style.empty() ? nullptr : GUI::skin().FindStyle(c.style);
    // How much larger the command's font is than the style's: 26 against 13 gives 2. Padding,
    // title bar and picture size grow with it; without a usable style or font size it stays 1.
    const float scale = style && style->effectiveFontSize() > 0 && c.fontSize > 0
                            ? float(c.fontSize) / float(style->effectiveFontSize())
                            : 1.0f;

    if (c.kind == GUIControlKind::Texture) {
        auto tex = std::dynamic_pointer_cast<Texture2D>(c.image);
        list.Retain(tex);
        if (tex) FillRect(list, r, c.backgroundColor, state, tex.get());
        return;
    }
    // A background picture of the style's state, else the built-in look.
    std::shared_ptr<Texture2D> background;
    // A background that is not a Texture2D casts to null and so falls back to the built-in panel,
    // as does a missing style.
    if (style) background = std::dynamic_pointer_cast<Texture2D>(StateOf(*style, c).background);
    list.Retain(background);
    if (background)
        NineSlice(list, r, *background, style->border, c.backgroundColor, state);
    else
        DrawPanel(c, r, scale, list, state);

    // The content inside the padding (in GUI space, y down).
    Rect inner = c.rect;
    if (style) {
        const RectOffset& p = style->padding;
        inner = Rect(c.rect.x + float(p.left) * scale, c.rect.y + float(p.top) * scale,
                     c.rect.width - float(p.horizontal()) * scale, c.rect.height - float(p.vertical()) * scale);
        // The clip is narrowed only after the background has been recorded, so it limits the
        // content and leaves the panel or picture whole. Recorded quads carry their own copy of
        // the state.
        if (style->clipping == TextClipping::Clip)
            state.clip = state.clip.Intersect(ToPixels(space.ToFrame(inner)));
    }
    if (c.kind == GUIControlKind::Window) {
        // The title sits in the bar along the top.
        GUIDrawCommand title = c;
        // Changed on a copy, since the command itself is const and belongs to the caller's list.
        title.alignment = TextAnchor::MiddleCenter;
        title.wordWrap = false;
        DrawText(title, style, Rect(c.rect.x, c.rect.y, c.rect.width, std::min(18.0f * scale, c.rect.height)), scale,
                 space, list, state);
        return;
    }
    if (auto image = std::dynamic_pointer_cast<Texture2D>(c.image)) {
        // The picture at the left of the text (or alone), fitted to the content's height.
        list.Retain(image);
        float h = std::min(inner.height, float(image->height()) * scale);
        // Keeps the picture's proportions: 64 by 32 in a content height of 16 at scale 1 gives h =
        // 16 and w = 32. The lower limit of 1 prevents a division by zero.
        float w = h * float(image->width()) / std::max(1.0f, float(image->height()));
        float x = c.text.empty() ? inner.x + (inner.width - w) / 2 : inner.x;
        FillRect(list, space.ToFrame(Rect(x, inner.y + (inner.height - h) / 2, w, h)), c.backgroundColor, state,
                 image.get());
        if (!c.text.empty()) {
            // Moves the text past the picture with a gap of 2 pixels. If that leaves no width,
            // DrawText returns without drawing.
            inner.x += w + 2;
            inner.width -= w + 2;
        }
    }
    DrawText(c, style, inner, scale, space, list, state);
}

int DrawGui(DrawList& list) {
    const auto& commands = GUIDrawList::commands();
    for (const GUIDrawCommand& c : commands) DrawGuiCommand(c, list);
    // Counts the commands walked through, including those DrawGuiCommand left out because their
    // clip was empty.
    return int(commands.size());
}

}  // namespace engine::render
