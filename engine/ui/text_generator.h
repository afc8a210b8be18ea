// TextGenerator: lays text out in a rect with a font's metrics and makes its vertices.
//
// Every character of the text (each code point, line feeds and rich-text tags included) gets
// one quad of four vertices (upper left, upper right, lower right, lower left) in the rect's
// local space; characters without a picture (spaces, line feeds, tags) get a quad of no size
// at the pen. Lines wrap at spaces (a word longer than the line breaks between characters)
// when horizontal wrapping is on; with vertical truncation, lines that do not fit the rect's
// height get no quads.
//
// Rich text: <b> </b> <i> </i> (one face here: no change of glyphs), <color=#rrggbb[aa]> or
// <color=name> </color>, <size=N> </size>. A '<' that starts no such tag is a plain character.
#pragma once

#include "engine/graphics/font.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/ui/text_anchor.h"
#include "engine/ui/ui_vertex.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class HorizontalWrapMode : int { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    std::shared_ptr<Font> font;
    Color color = Color::white();
    int fontSize = 14;
    float lineSpacing = 1.0f;
    bool richText = true;
    float scaleFactor = 1.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    // The rect's size; a width of 0 never wraps.
    Vector2 generationExtents;
    Vector2 pivot{0.5f, 0.5f};
    // Texture coordinates come from the font's atlas (characters are put into it).
    bool useAtlas = true;
};

struct UILineInfo {
    int startCharIdx = 0;
    float height = 0.0f;
    float topY = 0.0f;
};

struct UICharInfo {
    Vector2 cursorPos;  // pen position on the line's top
    float charWidth = 0.0f;
};

class TextGenerator {
public:
    // Lays out `text` (UTF-8) and makes its vertices. Returns false without a font.
    bool Populate(std::string_view text, const TextGenerationSettings& settings);
    void Invalidate();

    const std::vector<UIVertex>& verts() const { return verts_; }
    const std::vector<UICharInfo>& characters() const { return chars_; }
    const std::vector<UILineInfo>& lines() const { return lines_; }
    int vertexCount() const { return static_cast<int>(verts_.size()); }
    int characterCount() const { return static_cast<int>(chars_.size()); }
    // Characters that got quads (the rest were cut off by truncation).
    int characterCountVisible() const { return visible_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    // The box around the laid out text, in the rect's local space.
    Rect rectExtents() const { return extents_; }
    int fontSizeUsedForBestFit() const { return sizeUsed_; }

    // The width of the widest line, unwrapped.
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    // The height of every line, wrapped at the settings' width, never truncated.
    // Both remember their last question: asked again with the same text, font, size, line
    // spacing, rich-text flag (and, for the height, wrap width), they answer without laying
    // the text out again, as a layout pass asks every frame of every text it stacks.
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

private:
    // One remembered size question and its answer. The font is held weakly: a font freed
    // since never matches, even when a new one takes its address.
    struct SizeQuery {
        bool valid = false;
        std::string text;
        std::weak_ptr<Font> font;
        int size = 0;
        float lineSpacing = 0.0f;
        bool richText = false;
        float wrapWidth = 0.0f;
        float answer = 0.0f;

        bool Matches(std::string_view t, const TextGenerationSettings& s, int sz, float wrap) const;
        void Store(std::string_view t, const TextGenerationSettings& s, int sz, float wrap, float value);
    };
    SizeQuery widthQuery_;
    SizeQuery heightQuery_;

    std::vector<UIVertex> verts_;
    std::vector<UICharInfo> chars_;
    std::vector<UILineInfo> lines_;
    int visible_ = 0;
    Rect extents_;
    int sizeUsed_ = 0;
};

}  // namespace engine
