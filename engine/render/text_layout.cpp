/*
 * Turns a string into positioned glyph quads in three passes. The first decodes the text and its
 * tags into lines of styled characters, with stacks of colours and sizes whose top is the style in
 * force. The second requests every character from the font, and only then does the third read the
 * metrics back, move a pen along each line and emit quads. Alignment comes last, since it needs
 * the width of the widest line.
 */
#include "engine/render/text_layout.h"

#include "engine/runtime/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace engine::render {

namespace {

// A character with the style in force where it was read, so the later passes need no tags.
struct Glyph {
    char32_t code;
    int size;
    Color color;
};

struct Line {
    std::vector<Glyph> glyphs;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a tag at text[i] == '<'; on success moves i past it and updates the style stacks.
bool ReadTag(std::string_view text, std::size_t& i, std::vector<Color>& colors, std::vector<int>& sizes) {
    // On failure neither i nor the stacks have changed, so LayoutText draws the '<' and what
    // follows as plain text.
    std::size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos) return false;
    std::string_view body = text.substr(i + 1, close - i - 1);
    bool closing = !body.empty() && body[0] == '/';
    if (closing) body.remove_prefix(1);
    // Without '=' find gives npos and the whole body is the name; "size=20" splits into "size" and
    // "20".
    std::string_view name = body.substr(0, body.find('='));
    std::string_view value = body.size() > name.size() ? body.substr(name.size() + 1) : std::string_view{};
    if (name == "b" || name == "i") {
        if (!value.empty()) return false;
    } else if (name == "color") {
        if (closing) {
            // The bottom entry is the base style and stays, so back() remains valid; a surplus
            // closing tag is swallowed without effect.
            if (colors.size() > 1) colors.pop_back();
        } else {
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            Color c;
            if (!ParseTagColor(value, c)) return false;
            colors.push_back(c);
        }
    } else if (name == "size") {
        if (closing) {
            if (sizes.size() > 1) sizes.pop_back();
        } else {
            int n = 0;
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // The number must fill the whole value: "20" passes, "20px" makes the tag plain text.
            if (ec != std::errc() || p != value.data() + value.size() || n <= 0 || n > 1000) return false;
            sizes.push_back(n);
        }
    } else {
        return false;
    }
    i = close + 1;
    return true;
}

}  // namespace

bool ParseTagColor(std::string_view text, Color& out) {
    if (!text.empty() && text[0] == '#') {
        std::string_view hex = text.substr(1);
        int n = int(hex.size());
        if (n != 3 && n != 4 && n != 6 && n != 8) return false;
        int v[8];
        for (int k = 0; k < n; ++k)
            if ((v[k] = HexDigit(hex[std::size_t(k)])) < 0) return false;
        // Alpha stays 1 for the forms with three or six digits.
        float ch[4] = {1, 1, 1, 1};
        // A single digit stands for itself doubled: 'a' is 10, and 10 * 17 = 170 = 0xaa.
        if (n <= 4)
            for (int k = 0; k < n; ++k) ch[k] = float(v[k] * 17) / 255.0f;
        else
            for (int k = 0; k < n / 2; ++k) ch[k] = float(v[2 * k] * 16 + v[2 * k + 1]) / 255.0f;
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    struct Named {
        const char* name;
        Color color;
    };
    // Names are compared exactly, in lower case, so "Red" is not found. As in CSS, "green" is the
    // half-bright one and "lime" the full one.
    static const Named names[] = {
        {"red", {1, 0, 0, 1}},          {"green", {0, 0.5f, 0, 1}},  {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},        {"black", {0, 0, 0, 1}},     {"yellow", {1, 1, 0, 1}},
        {"cyan", {0, 1, 1, 1}},         {"magenta", {1, 0, 1, 1}},   {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.647f, 0, 1}}, {"purple", {0.5f, 0, 0.5f, 1}},
        {"brown", {0.647f, 0.165f, 0.165f, 1}}, {"lime", {0, 1, 0, 1}}, {"navy", {0, 0, 0.5f, 1}},
        {"silver", {0.75f, 0.75f, 0.75f, 1}}, {"teal", {0, 0.5f, 0.5f, 1}}, {"maroon", {0.5f, 0, 0, 1}},
        {"olive", {0.5f, 0.5f, 0, 1}},  {"aqua", {0, 1, 1, 1}},      {"fuchsia", {1, 0, 1, 1}},
    };
    for (const Named& n : names)
        if (text == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

TextBlock LayoutText(Font& font, std::string_view text, const TextLayoutSettings& settings) {
    TextBlock block;
    const int baseSize = settings.fontSize > 0 ? settings.fontSize : font.fontSize();
    std::vector<Color> colors{settings.color};
    std::vector<int> sizes{baseSize};
    // Starting with one line gives empty text a height of one line step and keeps lines.back()
    // valid.
    std::vector<Line> lines(1);
    for (std::size_t i = 0; i < text.size();) {
        // The loop has no increment: either ReadTag moves i past the tag, or DecodeUtf8At has to
        // move it past a character.
        if (settings.richText && text[i] == '<' && ReadTag(text, i, colors, sizes)) continue;
        char32_t c = DecodeUtf8At(text, i);
        if (c == U'\n') {
            lines.emplace_back();
            continue;
        }
        // Dropping '\r' lets "\r\n" break the line once.
        if (c == U'\r') continue;
        lines.back().glyphs.push_back({c, sizes.back(), colors.back()});
    }

    // Every glyph goes into the atlas before any is read back: a request may rebuild it.
    for (const Line& line : lines)
        for (const Glyph& g : line.glyphs)
            if (g.code != U'\t') font.RequestCharacter(g.code, g.size);
    // Needed for the tab width even when the text holds no space.
    font.RequestCharacter(U' ', baseSize);
    block.atlas = font.texture();

    // The step follows the base size alone, so a larger <size> run does not push the lines apart.
    // Rounding keeps baselines on whole pixels.
    const float lineStep = std::round(font.lineHeight(baseSize) * settings.lineSpacing);
    const float ascent = std::round(font.ascent(baseSize));
    std::vector<float> widths(lines.size(), 0.0f);
    std::vector<std::size_t> firstGlyph(lines.size(), 0);
    CharacterInfo space;
    const int spaceAdvance = font.GetCharacterInfo(U' ', space, baseSize) ? space.advance : baseSize / 3;

    for (std::size_t li = 0; li < lines.size(); ++li) {
        // Spaces, tabs and missing characters add no quad, so a line's range in block.glyphs has
        // to be noted here for the alignment below.
        firstGlyph[li] = block.glyphs.size();
        float pen = 0.0f;
        // With an ascent of 13 and a step of 19 the baselines lie at -13, -32 and -51.
        const float baseline = -ascent - lineStep * float(li);
        for (const Glyph& g : lines[li].glyphs) {
            if (g.code == U'\t') {
                float tab = float(std::max(settings.tabSize, 1) * spaceAdvance);
                // Goes to the next stop counted from the line's start: with stops 20 apart, 27
                // goes to 40, and 40 itself to 60.
                pen = (std::floor(pen / tab) + 1.0f) * tab;
                continue;
            }
            CharacterInfo info;
            // A character the font cannot supply takes no room.
            if (!font.GetCharacterInfo(g.code, info, g.size)) continue;
            if (info.glyphWidth > 0 && info.glyphHeight > 0) {
                GlyphQuad q;
                q.rect = Rect::MinMaxRect(pen + float(info.minX), baseline + float(info.minY), pen + float(info.maxX),
                                          baseline + float(info.maxY));
                q.uvMin = info.uvBottomLeft;
                q.uvMax = info.uvTopRight;
                q.color = g.color;
                block.glyphs.push_back(q);
            }
            pen += float(info.advance);
        }
        widths[li] = pen;
    }
    block.width = lines.empty() ? 0.0f : *std::max_element(widths.begin(), widths.end());
    block.lines = int(lines.size());
    block.height = lineStep * float(lines.size());

    if (settings.alignment != LineAlignment::Left) {
        for (std::size_t li = 0; li < lines.size(); ++li) {
            float shift = block.width - widths[li];
            // Rounded to keep glyphs on whole pixels: 25 spare pixels shift the line by 13.
            if (settings.alignment == LineAlignment::Center) shift = std::round(shift / 2.0f);
            // A line without quads has the same start and end, so nothing moves.
            std::size_t end = li + 1 < lines.size() ? firstGlyph[li + 1] : block.glyphs.size();
            for (std::size_t k = firstGlyph[li]; k < end; ++k) block.glyphs[k].rect.x += shift;
        }
    }
    return block;
}

}  // namespace engine::render
