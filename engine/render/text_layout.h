// Lays out lines of text with a font's atlas glyphs, for what the renderer draws as text by
// itself (text meshes in the scene, labels of the immediate-mode GUI).
//
// Lines break at '\n' only. Each line is aligned left, centred or right against the widest
// line. With rich text, <color=#rrggbb[aa]> or <color=name>, <size=N>, <b> and <i> tags (and
// their closing tags) are read and not drawn; bold and italic draw as normal.
#pragma once

#include "engine/graphics/font.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine::render {

enum class LineAlignment : int { Left = 0, Center = 1, Right = 2 };

struct TextLayoutSettings {
    int fontSize = 16;
    Color color = Color::white();
    LineAlignment alignment = LineAlignment::Left;
    float lineSpacing = 1.0f;
    int tabSize = 4;
    bool richText = true;
};

// One glyph: its pixel box and where it lies in the font's atlas.
struct GlyphQuad {
    Rect rect;
    Vector2 uvMin, uvMax;
    Color color;
};

// Pixels with y up, the block's upper left corner at (0, 0): glyphs lie at y <= 0.
struct TextBlock {
    std::vector<GlyphQuad> glyphs;
    float width = 0.0f;   // the widest line's advance
    float height = 0.0f;  // lines times the line height
    int lines = 0;
    std::shared_ptr<Texture2D> atlas;
};

TextBlock LayoutText(Font& font, std::string_view text, const TextLayoutSettings& settings);

// A colour from rich-text tag text: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a name
// (red, green, blue, white, black, yellow, cyan, magenta, grey/gray, orange, ...). False when
// it is neither.
bool ParseTagColor(std::string_view text, Color& out);

}  // namespace engine::render
