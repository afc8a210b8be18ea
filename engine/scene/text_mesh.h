// TextMesh: text placed in the scene (labels over sprites), drawn by the game object's
// renderer. The anchor is the point of the text's block that sits at the transform.
#pragma once

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/ui/text_anchor.h"

#include <memory>
#include <string>

namespace engine {

class Font;
enum class FontStyle : int;

// How the lines of a block of text line up with each other.
enum class TextAlignment : int { Left = 0, Center = 1, Right = 2 };

class TextMesh : public Component {
    BW_OBJECT(TextMesh, Component)
public:
    TextMesh() = default;
    TextMesh(const TextMesh&) = default;

    const std::string& text() const { return text_; }
    void set_text(std::string value) { text_ = std::move(value); }
    Color color() const { return color_; }
    void set_color(Color value) { color_ = value; }
    // Pixels of the em square; 0 means the font's own size.
    int fontSize() const { return fontSize_; }
    void set_fontSize(int value) { fontSize_ = value; }
    FontStyle fontStyle() const { return fontStyle_; }
    void set_fontStyle(FontStyle value) { fontStyle_ = value; }
    TextAnchor anchor() const { return anchor_; }
    void set_anchor(TextAnchor value) { anchor_ = value; }
    TextAlignment alignment() const { return alignment_; }
    void set_alignment(TextAlignment value) { alignment_ = value; }
    // World units of one pixel of the font, divided by ten (1: a size-10 line is one unit).
    float characterSize() const { return characterSize_; }
    void set_characterSize(float value) { characterSize_ = value; }
    float lineSpacing() const { return lineSpacing_; }
    void set_lineSpacing(float value) { lineSpacing_ = value; }
    float offsetZ() const { return offsetZ_; }
    void set_offsetZ(float value) { offsetZ_ = value; }
    int tabSize() const { return tabSize_; }
    void set_tabSize(int value) { tabSize_ = value; }
    bool richText() const { return richText_; }
    void set_richText(bool value) { richText_ = value; }
    // Null: the bundled font.
    const std::shared_ptr<Font>& font() const { return font_; }
    void set_font(std::shared_ptr<Font> value) { font_ = std::move(value); }

private:
    std::string text_;
    Color color_ = Color::white();
    int fontSize_ = 0;
    FontStyle fontStyle_{};  // Normal
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    TextAlignment alignment_ = TextAlignment::Left;
    float characterSize_ = 1.0f;
    float lineSpacing_ = 1.0f;
    float offsetZ_ = 0.0f;
    int tabSize_ = 4;
    bool richText_ = true;
    std::shared_ptr<Font> font_;
};

}  // namespace engine
