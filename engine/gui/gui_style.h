// The look of immediate-mode GUI controls: contents (text and picture), styles (font, size,
// alignment, padding, margins, colours per state, fixed sizes, stretching, wrapping) and skins
// (a named set of styles). Styles measure their contents with the font they draw with (the
// bundled font unless set; a fixed width per character if no font can be loaded).
#pragma once

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/rect_offset.h"
#include "engine/math/vector2.h"
#include "engine/ui/text_anchor.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font;
class Texture;
enum class FontStyle : int;

struct GUIContent {
    std::string text;
    std::shared_ptr<Texture> image;
    std::string tooltip;

    GUIContent() = default;
    GUIContent(std::string text_) : text(std::move(text_)) {}
    GUIContent(const char* text_) : text(text_ ? text_ : "") {}
    GUIContent(std::string_view text_) : text(text_) {}
    GUIContent(std::shared_ptr<Texture> image_) : image(std::move(image_)) {}
    GUIContent(std::string text_, std::shared_ptr<Texture> image_, std::string tooltip_ = {})
        : text(std::move(text_)), image(std::move(image_)), tooltip(std::move(tooltip_)) {}

    static const GUIContent& none();
};

// How a control looks in one state.
struct GUIStyleState {
    Color textColor = Color::black();
    std::shared_ptr<Texture> background;
};

enum class TextClipping : int { Overflow = 0, Clip = 1 };
enum class ImagePosition : int { ImageLeft = 0, ImageAbove = 1, ImageOnly = 2, TextOnly = 3 };

class GUIStyle {
public:
    GUIStyle() = default;
    explicit GUIStyle(std::string name_) : name(std::move(name_)) {}

    // A style with no padding, margins or background.
    static const GUIStyle& none();

    std::string name;
    // Normal; under the mouse; pressed; with keyboard focus; and the same when a toggle is on.
    GUIStyleState normal, hover, active, focused, onNormal, onHover, onActive, onFocused;
    RectOffset border, margin, padding, overflow;
    std::shared_ptr<Font> font;
    // 0: the skin's (then 14).
    int fontSize = 0;
    FontStyle fontStyle{};  // Normal
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = true;
    TextClipping clipping = TextClipping::Overflow;
    ImagePosition imagePosition = ImagePosition::ImageLeft;
    Vector2 contentOffset;
    // Non-zero: the control's size in that direction, whatever its content.
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    // In layouts: takes the room its group has to spare.
    bool stretchWidth = true;
    bool stretchHeight = false;

    // The height of one line of text.
    float lineHeight() const;
    // The size the content takes on one line (padding included).
    Vector2 CalcSize(const GUIContent& content) const;
    // The height the content takes at `width` (padding included), wrapping when wordWrap.
    float CalcHeight(const GUIContent& content, float width) const;
    // The smallest and largest widths (padding included): with wordWrap the longest word and
    // the whole text on one line.
    void CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const;

    // The lines of text the content is laid out in at `width` (rich-text tags removed from
    // what is measured, kept in the lines).
    std::vector<std::string> WrapLines(const std::string& text, float width) const { return WrapLines(text, width, wordWrap); }
    std::vector<std::string> WrapLines(const std::string& text, float width, bool wrap) const;
    // The width of one line of text (tags left out when richText).
    float TextWidth(std::string_view text) const;
    int effectiveFontSize() const;
};

class GUISkin {
public:
    // The built-in styles.
    GUISkin();

    std::shared_ptr<Font> font;
    GUIStyle box, label, textField, textArea, button, toggle, window, horizontalSlider, horizontalSliderThumb,
        verticalSlider, verticalSliderThumb, horizontalScrollbar, horizontalScrollbarThumb, horizontalScrollbarLeftButton,
        horizontalScrollbarRightButton, verticalScrollbar, verticalScrollbarThumb, verticalScrollbarUpButton,
        verticalScrollbarDownButton, scrollView;
    // Further styles, found by name.
    std::vector<GUIStyle> customStyles;

    // The style of that name (built-in or custom, case ignored), or null.
    const GUIStyle* FindStyle(std::string_view name) const;
    GUIStyle* FindStyle(std::string_view name);
    // The same; a missing one is logged and the empty style given.
    const GUIStyle& GetStyle(std::string_view name) const;

private:
    std::vector<GUIStyle*> Builtins();
};

}  // namespace engine
