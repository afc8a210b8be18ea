/*
 * Measures text and images for GUI styles and sets up the default skin. Sizes rest on TextWidth,
 * which adds up glyph advances from a cache shared by the styles; WrapLines breaks lines with it,
 * and the Calc methods add images, padding and fixed sizes. To lay out wrapped text, a caller gets
 * the width range from CalcMinMaxWidth, settles on a width and asks CalcHeight for the height at
 * that width. GUISkin fills its built-in styles in the constructor and finds styles by name.
 */
#include "engine/gui/gui_style.h"

#include "engine/graphics/font.h"
#include "engine/graphics/texture2d.h"
#include "engine/log/log.h"
#include "engine/runtime/text.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_map>

namespace engine {
namespace {

constexpr int kDefaultFontSize = 14;

// Compares byte by byte. The casts are needed because std::tolower is undefined for negative
// values, which bytes above 127 become where char is signed.
bool IEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The length of a rich-text tag starting at text[i] ('<'), or 0 when it is not one.
size_t TagLength(std::string_view text, size_t i) {
    // Listed without the leading '<', which the + 1 below adds back, so "<b>" gives 3. Case
    // matters here.
    static constexpr std::string_view kTags[] = {"b>", "/b>", "i>", "/i>", "/color>", "/size>", "/material>"};
    static constexpr std::string_view kValued[] = {"color=", "size=", "material="};
    std::string_view rest = text.substr(i + 1);
    for (auto t : kTags)
        if (rest.starts_with(t)) return t.size() + 1;
    for (auto t : kValued) {
        if (!rest.starts_with(t)) continue;
        size_t close = rest.find('>');
        // An empty value is refused: in "color=>" the '>' is at 6, the length of the prefix. For
        // "<color=red>" close is 9, and counting the '>' itself and the '<' gives 11.
        if (close != std::string_view::npos && close > t.size()) return close + 2;
    }
    return 0;
}

// Advances of one font at one size, measured once: text is measured several times a frame.
class Advances {
public:
    struct Table {
        const Font* font = nullptr;
        int size = 0;
        // A negative entry means not measured yet; TableFor fills the array with -1.
        float ascii[128];
        std::unordered_map<char32_t, float> other;

        float Of(char32_t c) {
            if (c < 128) {
                float& a = ascii[c];
                if (a < 0.0f) a = font->GetGlyph(c, size).advance;
                return a;
            }
            auto it = other.find(c);
            if (it != other.end()) return it->second;
            float a = font->GetGlyph(c, size).advance;
            other.emplace(c, a);
            return a;
        }
    };
    // Finds or makes the table for a font and size. The reference survives growth of the list,
    // because the tables sit behind unique_ptr, but a later call may drop that table, so finish
    // with it before asking for another.
    Table& TableFor(const Font& font, int size) {
        // Repeated calls with the same font and size skip the search.
        if (last_ && last_->font == &font && last_->size == size) return *last_;
        for (auto& t : tables_)
            if (t->font == &font && t->size == size) return *(last_ = t.get());
        // A handful of sizes are in use at once; the oldest table makes way.
        if (tables_.size() >= 16) {
            tables_.erase(tables_.begin());
            // The table just removed may be the one last_ points to.
            last_ = nullptr;
        }
        auto t = std::make_unique<Table>();
        t->font = &font;
        t->size = size;
        std::fill(std::begin(t->ascii), std::end(t->ascii), -1.0f);
        tables_.push_back(std::move(t));
        return *(last_ = tables_.back().get());
    }

private:
    std::vector<std::unique_ptr<Table>> tables_;
    Table* last_ = nullptr;
};

Advances& AdvanceCache() {
    static Advances cache;
    return cache;
}

// Callers must allow for an empty pointer: lineHeight and TextWidth then estimate from the font
// size.
const std::shared_ptr<Font>& FontOf(const GUIStyle& s) {
    if (s.font) return s.font;
    return Font::Default();
}

}  // namespace

const GUIContent& GUIContent::none() {
    static const GUIContent empty;
    return empty;
}

// One shared object, which GUILayout::BeginArea recognises by address and GetStyle returns for
// unknown names.
const GUIStyle& GUIStyle::none() {
    static const GUIStyle style = [] {
        GUIStyle s("none");
        s.stretchWidth = false;
        return s;
    }();
    return style;
}

int GUIStyle::effectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }

float GUIStyle::lineHeight() const {
    const auto& f = FontOf(*this);
    int size = effectiveFontSize();
    // Without a font, size 14 gives 1.2 * 14 = 16.8.
    return f ? f->lineHeight(size) : 1.2f * static_cast<float>(size);
}

// Width of a single line. A line feed would be measured like any other character, so the callers
// here split the text first. Without a font, a character counts as half the font size.
float GUIStyle::TextWidth(std::string_view text) const {
    const auto& f = FontOf(*this);
    int size = effectiveFontSize();
    Advances::Table* table = f ? &AdvanceCache().TableFor(*f, size) : nullptr;
    float w = 0.0f;
    for (size_t i = 0; i < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        // Plain ASCII needs no decoding. '<' is kept off this path because it may open a tag.
        if (b < 0x80 && b != '<') {
            w += table ? table->Of(b) : 0.5f * static_cast<float>(size);
            ++i;
            continue;
        }
        if (richText && text[i] == '<') {
            // A tag adds no width. When this finds none, the '<' falls through and is measured as
            // a character.
            if (size_t n = TagLength(text, i)) {
                i += n;
                continue;
            }
        }
        // Has to move i forward, since nothing else on this path does and the loop would not end.
        char32_t c = DecodeUtf8At(text, i);
        w += table ? table->Of(c) : 0.5f * static_cast<float>(size);
    }
    return w;
}

// Splits at line feeds, then wraps each paragraph that is too wide. There is at least one line:
// empty text gives one empty line, and a trailing line feed adds one more, so CalcHeight leaves
// room for it.
std::vector<std::string> GUIStyle::WrapLines(const std::string& text, float width, bool wrap) const {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para = std::string_view(text).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!wrap || TextWidth(para) <= width) {
            lines.emplace_back(para);
        } else {
            // Greedy: as many words as fit on each line; a word longer than the line stands alone.
            std::string line;
            size_t i = 0;
            while (i < para.size()) {
                size_t sp = para.find(' ', i);
                std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
                // With no font and size 10, a character is 5 wide. In a width of 30, "aa bb cc"
                // (40) then becomes "aa bb" (25) and "cc" (10).
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                // The check for an empty line accepts a word that is too long by itself, instead
                // of putting an empty line before it.
                if (!line.empty() && TextWidth(candidate) > width) {
                    lines.push_back(line);
                    line = std::string(word);
                } else {
                    line = std::move(candidate);
                }
                // Must leave before the next step: npos + 1 wraps round to 0 and would start the
                // paragraph again.
                if (sp == std::string_view::npos) break;
                i = sp + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// The natural size, without wrapping. With no font, size 14 and a padding of 3 on each side, "OK"
// is 14 + 6 = 20 wide and 16.8 + 6 = 22.8 high.
Vector2 GUIStyle::CalcSize(const GUIContent& content) const {
    float w = 0.0f, h = 0.0f;
    if (!content.text.empty() && imagePosition != ImagePosition::ImageOnly) {
        // One line per line feed.
        const std::string& t = content.text;
        int lines = 0;
        for (std::size_t start = 0;;) {
            std::size_t nl = t.find('\n', start);
            w = std::max(w, TextWidth(std::string_view(t).substr(start, nl == std::string::npos ? std::string::npos : nl - start)));
            ++lines;
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        h = lineHeight() * static_cast<float>(lines);
    } else if (content.image == nullptr) {
        // Empty content still gets the height of one line, so an empty text field does not
        // collapse.
        h = lineHeight();
    }
    if (content.image && imagePosition != ImagePosition::TextOnly) {
        float iw = static_cast<float>(content.image->width()), ih = static_cast<float>(content.image->height());
        // Above the text, the image adds to the height and the wider of the two sets the width.
        // Otherwise it adds to the width and the taller one sets the height.
        if (imagePosition == ImagePosition::ImageAbove) {
            w = std::max(w, iw);
            h += ih;
        } else {
            w += iw;
            h = std::max(h, ih);
        }
    }
    w += static_cast<float>(padding.horizontal());
    h += static_cast<float>(padding.vertical());
    // A fixed size replaces the result outright, padding included.
    if (fixedWidth > 0.0f) w = fixedWidth;
    if (fixedHeight > 0.0f) h = fixedHeight;
    return {w, h};
}

// `width` is the outer width, so the padding and an image on the left come off before wrapping:
// 100 with a padding of 3 on each side leaves 94 for the lines.
float GUIStyle::CalcHeight(const GUIContent& content, float width) const {
    if (fixedHeight > 0.0f) return fixedHeight;
    if (!wordWrap || content.text.empty()) return CalcSize(content).y;
    float inner = width - static_cast<float>(padding.horizontal());
    if (content.image && imagePosition == ImagePosition::ImageLeft) inner -= static_cast<float>(content.image->width());
    float h = lineHeight() * static_cast<float>(WrapLines(content.text, inner).size());
    if (content.image && imagePosition != ImagePosition::TextOnly) {
        float ih = static_cast<float>(content.image->height());
        h = imagePosition == ImagePosition::ImageAbove ? h + ih : std::max(h, ih);
    }
    return h + static_cast<float>(padding.vertical());
}

// The minimum is the widest single word, so that WrapLines has no word longer than its line; the
// maximum is the unwrapped width. Both are the same when the style does not wrap or has a fixed
// width.
void GUIStyle::CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const {
    Vector2 size = CalcSize(content);
    maxWidth = size.x;
    minWidth = size.x;
    if (fixedWidth > 0.0f || !wordWrap) return;
    float longest = 0.0f;
    const std::string& t = content.text;
    size_t i = 0;
    // The test includes t.size() so that empty text runs once and yields a width of zero. After
    // the last word i becomes size + 1, which ends the loop.
    while (i <= t.size()) {
        size_t end = t.find_first_of(" \n", i);
        if (end == std::string::npos) end = t.size();
        longest = std::max(longest, TextWidth(std::string_view(t).substr(i, end - i)));
        i = end + 1;
    }
    minWidth = longest + static_cast<float>(padding.horizontal());
    if (content.image && imagePosition == ImagePosition::ImageLeft) minWidth += static_cast<float>(content.image->width());
}

// Skin -----------------------------------------------------------------------------------------

GUISkin::GUISkin() {
    const Color light(0.9f, 0.9f, 0.9f, 1.0f);
    const Color white = Color::white();
    // Overwrites the fields the built-in styles have in common. Hover and active text turns white,
    // while focused text keeps the light colour.
    auto base = [&](GUIStyle& s, const char* n, RectOffset pad, RectOffset mar, TextAnchor align) {
        s.name = n;
        s.padding = pad;
        s.margin = mar;
        s.alignment = align;
        for (GUIStyleState* st : {&s.normal, &s.hover, &s.active, &s.focused, &s.onNormal, &s.onHover, &s.onActive,
                                  &s.onFocused})
            st->textColor = light;
        s.hover.textColor = s.onHover.textColor = white;
        s.active.textColor = s.onActive.textColor = white;
    };
    base(box, "box", {4, 4, 4, 4}, {4, 4, 4, 4}, TextAnchor::UpperCenter);
    base(label, "label", {3, 3, 3, 3}, {4, 4, 4, 4}, TextAnchor::UpperLeft);
    // Wrapping lets the layout narrow a label down to its longest word.
    label.wordWrap = true;
    base(textField, "textfield", {3, 3, 3, 3}, {4, 4, 4, 4}, TextAnchor::UpperLeft);
    textField.clipping = TextClipping::Clip;
    base(textArea, "textarea", {3, 3, 3, 3}, {4, 4, 4, 4}, TextAnchor::UpperLeft);
    textArea.wordWrap = true;
    textArea.clipping = TextClipping::Clip;
    base(button, "button", {6, 6, 3, 3}, {4, 4, 4, 4}, TextAnchor::MiddleCenter);
    base(toggle, "toggle", {15, 0, 3, 0}, {4, 4, 4, 4}, TextAnchor::UpperLeft);
    toggle.stretchWidth = false;
    base(window, "window", {8, 8, 20, 8}, {0, 0, 0, 0}, TextAnchor::UpperCenter);
    window.stretchHeight = true;
    base(scrollView, "scrollview", {0, 0, 0, 0}, {0, 0, 0, 0}, TextAnchor::UpperLeft);
    scrollView.stretchHeight = true;
    // Fixes the thickness across the bar at 15 and leaves its length open. BeginScrollViewImpl
    // reads the vertical scrollbar's fixedWidth to know how much room to reserve.
    auto bar = [&](GUIStyle& s, const char* n, bool vertical) {
        base(s, n, {0, 0, 0, 0}, {0, 0, 0, 0}, TextAnchor::UpperLeft);
        if (vertical) {
            s.fixedWidth = 15.0f;
            s.stretchWidth = false;
            s.stretchHeight = true;
        } else {
            s.fixedHeight = 15.0f;
        }
    };
    bar(horizontalSlider, "horizontalslider", false);
    bar(horizontalSliderThumb, "horizontalsliderthumb", false);
    bar(verticalSlider, "verticalslider", true);
    bar(verticalSliderThumb, "verticalsliderthumb", true);
    bar(horizontalScrollbar, "horizontalscrollbar", false);
    bar(horizontalScrollbarThumb, "horizontalscrollbarthumb", false);
    bar(horizontalScrollbarLeftButton, "horizontalscrollbarleftbutton", false);
    bar(horizontalScrollbarRightButton, "horizontalscrollbarrightbutton", false);
    bar(verticalScrollbar, "verticalscrollbar", true);
    bar(verticalScrollbarThumb, "verticalscrollbarthumb", true);
    bar(verticalScrollbarUpButton, "verticalscrollbarupbutton", true);
    bar(verticalScrollbarDownButton, "verticalscrollbardownbutton", true);
    // Has to follow the calls above, which gave these end buttons a thickness of 15. Zero means no
    // fixed size in CalcSize.
    horizontalScrollbarLeftButton.fixedHeight = horizontalScrollbarRightButton.fixedHeight = 0.0f;
    verticalScrollbarUpButton.fixedWidth = verticalScrollbarDownButton.fixedWidth = 0.0f;
}

// The pointers lead into this skin's own members, so they last no longer than the skin. FindStyle
// searches in this order.
std::vector<GUIStyle*> GUISkin::Builtins() {
    return {&box,
            &label,
            &textField,
            &textArea,
            &button,
            &toggle,
            &window,
            &horizontalSlider,
            &horizontalSliderThumb,
            &verticalSlider,
            &verticalSliderThumb,
            &horizontalScrollbar,
            &horizontalScrollbarThumb,
            &horizontalScrollbarLeftButton,
            &horizontalScrollbarRightButton,
            &verticalScrollbar,
            &verticalScrollbarThumb,
            &verticalScrollbarUpButton,
            &verticalScrollbarDownButton,
            &scrollView};
}

// Case is ignored. Built-in styles are tried first, so a custom style that shares a built-in name
// is not found. Returns null when nothing matches.
GUIStyle* GUISkin::FindStyle(std::string_view name) {
    for (GUIStyle* s : Builtins())
        if (IEquals(s->name, name)) return s;
    for (GUIStyle& s : customStyles)
        if (IEquals(s.name, name)) return &s;
    return nullptr;
}

// The other overload does not change the skin, so the cast merely reuses its search.
const GUIStyle* GUISkin::FindStyle(std::string_view name) const { return const_cast<GUISkin*>(this)->FindStyle(name); }

// Gives a usable style even for an unknown name, with a warning on each such call; use FindStyle
// to test whether a style exists.
const GUIStyle& GUISkin::GetStyle(std::string_view name) const {
    if (const GUIStyle* s = FindStyle(name)) return *s;
    Debug::LogWarning("Unable to find style '" + std::string(name) + "' in skin");
    return GUIStyle::none();
}

}  // namespace engine
