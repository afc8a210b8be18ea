/*
 * Turns a string and its settings into positioned quads, per-character and per-line records, and
 * preferred sizes. Parse makes one Glyph per code point with the rich-text state applied,
 * BreakLines groups them into lines, and MeasureLines sets the baselines; LayOut runs them in that
 * order because each reads what the one before wrote. Populate adds best fit, truncation,
 * alignment and atlas coordinates, while the two size queries stop after LayOut and remember their
 * last answer. Tag characters stay in the glyph list, so indices keep matching the code points of
 * the source text.
 */
#include "engine/ui/text_generator.h"

#include "engine/runtime/number_text.h"
#include "engine/runtime/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// One entry per code point, tags and newlines included; those two keep a zero advance, so they
// take a place in the index but no room on the line.
struct Glyph {
    char32_t cp = 0;
    bool tag = false;
    bool newline = false;
    bool space = false;
    int size = 14;
    Color32 color;
    float advance = 0.0f;
    GlyphMetrics metrics;
};

struct Line {
    int start = 0;
    int end = 0;  // exclusive
    float width = 0.0f;
    int size = 14;
    float ascent = 0.0f, descent = 0.0f, height = 0.0f;
    float baseline = 0.0f;  // from the block's top (negative: down)
};

bool NamedColor(std::string_view name, Color32& out) {
    struct Named {
        const char* name;
        Color32 c;
    };
    static const Named table[] = {
        {"aqua", {0, 255, 255, 255}},      {"black", {0, 0, 0, 255}},         {"blue", {0, 0, 255, 255}},
        {"brown", {165, 42, 42, 255}},     {"cyan", {0, 255, 255, 255}},      {"darkblue", {0, 0, 160, 255}},
        {"fuchsia", {255, 0, 255, 255}},   {"green", {0, 128, 0, 255}},       {"grey", {128, 128, 128, 255}},
        {"gray", {128, 128, 128, 255}},    {"lightblue", {173, 216, 230, 255}}, {"lime", {0, 255, 0, 255}},
        {"magenta", {255, 0, 255, 255}},   {"maroon", {128, 0, 0, 255}},      {"navy", {0, 0, 128, 255}},
        {"olive", {128, 128, 0, 255}},     {"orange", {255, 165, 0, 255}},    {"purple", {128, 0, 128, 255}},
        {"red", {255, 0, 0, 255}},         {"silver", {192, 192, 192, 255}},  {"teal", {0, 128, 128, 255}},
        {"white", {255, 255, 255, 255}},   {"yellow", {255, 255, 0, 255}},
    };
    for (const Named& n : table) {
        if (name == n.name) {
            out = n.c;
            return true;
        }
    }
    return false;
}

bool ParseColor(std::string_view v, Color32& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        std::string_view hex = v.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        std::uint32_t value = 0;
        if (!TryParseHex(hex, value)) return false;
        // Six digits get an opaque alpha: #ff8000 reads as 0xFF8000, becomes 0xFF8000FF and yields
        // 255, 128, 0, 255.
        if (hex.size() == 6) value = (value << 8) | 0xFF;
        out = {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value)};
        return true;
    }
    return NamedColor(v, out);
}

// The rich-text state while reading: colour and size stacks.
struct RichState {
    // The last entry is in force, and an empty stack means the settings' own value. Each kind is
    // tracked apart, so tags may close in crossed order.
    std::vector<Color32> colors;
    std::vector<int> sizes;
    int bold = 0, italic = 0;
};

// A tag at cps[i] ('<'): its length in code points, applied to the state; 0 when it is none.
std::size_t ReadTag(const std::u32string& cps, std::size_t i, RichState& st) {
    constexpr std::size_t kMaxTag = 64;
    std::size_t j = i + 1;
    std::string body;
    // The cap bounds the search for '>', so a stray '<' doesn't scan the rest of a long text; at
    // most 63 characters fit between the brackets.
    while (j < cps.size() && j - i < kMaxTag && cps[j] != U'>') {
        if (cps[j] >= 0x80 || cps[j] == U'<') return 0;
        body.push_back(char(cps[j]));
        ++j;
    }
    if (j >= cps.size() || cps[j] != U'>') return 0;
    std::size_t length = j - i + 1;
    std::string_view b = body;
    // The comma operator changes the state and then returns the length. Every path that returns 0
    // leaves the state as it was, so the text can be drawn literally.
    if (b == "b") return ++st.bold, length;
    if (b == "i") return ++st.italic, length;
    if (b == "/b") return st.bold > 0 ? (--st.bold, length) : 0;
    if (b == "/i") return st.italic > 0 ? (--st.italic, length) : 0;
    if (b == "/color") {
        if (st.colors.empty()) return 0;
        st.colors.pop_back();
        return length;
    }
    if (b == "/size") {
        if (st.sizes.empty()) return 0;
        st.sizes.pop_back();
        return length;
    }
    if (b.starts_with("color=")) {
        Color32 c;
        if (!ParseColor(b.substr(6), c)) return 0;
        st.colors.push_back(c);
        return length;
    }
    if (b.starts_with("size=")) {
        std::int32_t n = 0;
        if (!TryParseInt32(b.substr(5), n) || n < 1 || n > 1000) return 0;
        st.sizes.push_back(n);
        return length;
    }
    return 0;
}

void Parse(const std::u32string& cps, const TextGenerationSettings& s, int baseSize, std::vector<Glyph>& out) {
    out.clear();
    out.reserve(cps.size());
    const Font& font = *s.font;
    const Color32 baseColor(s.color);
    RichState st;
    auto add = [&](char32_t cp, bool tag) {
        Glyph g;
        g.cp = cp;
        g.tag = tag;
        // Size tags are absolute, so best fit changes only the glyphs outside them.
        g.size = st.sizes.empty() ? baseSize : st.sizes.back();
        g.color = st.colors.empty() ? baseColor : st.colors.back();
        g.newline = !tag && cp == U'\n';
        g.space = !tag && (cp == U' ' || cp == U'\t' || cp == 0x3000);
        if (!tag && !g.newline) {
            g.metrics = font.GetGlyph(cp == U'\t' ? U' ' : cp, g.size);
            g.advance = g.metrics.advance * (cp == U'\t' ? 4.0f : 1.0f);
            if (cp == U'\t') g.metrics = GlyphMetrics{};
            if (cp == U'\r' || cp == 0x200B) {
                g.advance = 0.0f;
                g.metrics = GlyphMetrics{};
            }
        }
        out.push_back(g);
    };
    for (std::size_t i = 0; i < cps.size();) {
        if (s.richText && cps[i] == U'<') {
            RichState before = st;
            std::size_t n = ReadTag(cps, i, st);
            if (n > 0) {
                // The tag's characters carry the state from before the tag.
                RichState after = st;
                st = before;
                for (std::size_t k = 0; k < n; ++k) add(cps[i + k], true);
                st = after;
                i += n;
                continue;
            }
        }
        add(cps[i], false);
        ++i;
    }
}

float SumAdvance(const std::vector<Glyph>& g, int from, int to) {
    float w = 0.0f;
    for (int i = from; i < to; ++i) w += g[std::size_t(i)].advance;
    return w;
}

// Fills lines greedily: a glyph that would pass wrapWidth ends the line after its last space, or
// right before the glyph when there is none. With advances of 10 and a width of 50, "ab cdef"
// breaks when e would make 60: the first line is "ab " with width 20, the next starts at c with 20
// carried over and ends at 40. A wrapWidth of 0 or less leaves only newlines as breaks.
void BreakLines(const std::vector<Glyph>& g, float wrapWidth, std::vector<Line>& lines) {
    lines.clear();
    const int n = int(g.size());
    int start = 0;
    float width = 0.0f;
    int lastSpace = -1;
    bool content = false;
    auto finish = [&](int end, bool soft) {
        Line l;
        l.start = start;
        l.end = end;
        int last = end;
        if (last > start && g[std::size_t(last - 1)].newline) --last;
        // Tags are skipped here because they can stand between the text and its trailing spaces. A
        // newline or the end of the text keeps such spaces in the width.
        if (soft)
            while (last > start && (g[std::size_t(last - 1)].space || g[std::size_t(last - 1)].tag)) --last;
        l.width = SumAdvance(g, start, last);
        lines.push_back(l);
    };
    for (int i = 0; i < n; ++i) {
        const Glyph& c = g[std::size_t(i)];
        if (c.newline) {
            finish(i + 1, false);
            start = i + 1;
            width = 0.0f;
            lastSpace = -1;
            content = false;
            continue;
        }
        // A space doesn't start a new line but may hang past the edge. content asks for an earlier
        // non-space glyph, so a glyph wider than the rect gets no empty line before it; 0.001
        // absorbs rounding in the summed advances.
        if (wrapWidth > 0.0f && !c.space && !c.tag && content && width + c.advance > wrapWidth + 0.001f) {
            if (lastSpace >= start) {
                finish(lastSpace + 1, true);
                start = lastSpace + 1;
                width = SumAdvance(g, start, i);
            } else {
                finish(i, true);
                start = i;
                width = 0.0f;
            }
            lastSpace = -1;
            content = false;
            for (int k = start; k < i; ++k) content = content || (!g[std::size_t(k)].space && !g[std::size_t(k)].tag);
        }
        width += c.advance;
        if (c.space) lastSpace = i;
        if (!c.space && !c.tag) content = true;
    }
    // Leaves at least one line even for empty text, and gives a trailing newline an empty line of
    // its own: "a" plus a newline makes [0, 2) and [2, 2).
    if (start < n || lines.empty() || (n > 0 && g[std::size_t(n - 1)].newline)) finish(n, false);
}

void MeasureLines(const std::vector<Glyph>& g, const Font& font, int baseSize, float spacing, std::vector<Line>& lines) {
    float baseline = 0.0f;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        Line& l = lines[k];
        // The largest glyph size sets the line. A newline counts, so a blank line inside a size
        // tag takes that size; a line that is empty or holds only tags falls back to baseSize.
        int size = 0;
        for (int i = l.start; i < l.end; ++i)
            if (!g[std::size_t(i)].tag) size = std::max(size, g[std::size_t(i)].size);
        l.size = size > 0 ? size : baseSize;
        l.ascent = font.ascent(l.size);
        l.descent = font.descent(l.size);
        l.height = font.lineHeight(l.size);
        // The first baseline sits one ascent below the top, and spacing applies from the second
        // line on: ascent 12, height 16 and spacing 1 give -12, then -28.
        baseline = k == 0 ? -l.ascent : baseline - l.height * spacing;
        l.baseline = baseline;
    }
}

float BlockHeight(const std::vector<Line>& lines, std::size_t count) {
    if (count == 0) return 0.0f;
    const Line& last = lines[count - 1];
    // Descent is added as a negative number: baseline -28 and descent -4 make 32.
    return -(last.baseline + last.descent);
}

int SizeOf(const TextGenerationSettings& s) {
    int size = s.fontSize > 0 ? s.fontSize : (s.font ? s.font->fontSize() : 14);
    return std::min(size, 1000);
}

struct Laid {
    std::vector<Glyph> glyphs;
    std::vector<Line> lines;
    int size = 0;
};

void LayOut(const std::u32string& cps, const TextGenerationSettings& s, float wrapWidth, int size, Laid& out) {
    out.size = size;
    Parse(cps, s, size, out.glyphs);
    BreakLines(out.glyphs, wrapWidth, out.lines);
    MeasureLines(out.glyphs, *s.font, size, s.lineSpacing, out.lines);
}

float WrapWidth(const TextGenerationSettings& s) {
    return s.horizontalOverflow == HorizontalWrapMode::Wrap ? s.generationExtents.x : 0.0f;
}

void LayOutFitted(const std::u32string& cps, const TextGenerationSettings& s, Laid& out) {
    float wrap = WrapWidth(s);
    if (!s.resizeTextForBestFit) {
        LayOut(cps, s, wrap, SizeOf(s), out);
        return;
    }
    // The largest size in the range whose text fits the rect.
    int lo = std::max(1, std::min(s.resizeTextMinSize, s.resizeTextMaxSize));
    int hi = std::max(lo, std::min(s.resizeTextMaxSize, 1000));
    auto fits = [&](const Laid& l) {
        if (BlockHeight(l.lines, l.lines.size()) > s.generationExtents.y + 0.001f) return false;
        if (s.horizontalOverflow == HorizontalWrapMode::Overflow)
            for (const Line& line : l.lines)
                if (line.width > s.generationExtents.x + 0.001f) return false;
        return true;
    };
    // Stays at the smallest size when nothing fits. The search takes for granted that sizes above
    // a failing one fail too: for 10..40 with 22 as the largest fit it tries 25, 17, 21, 23 and
    // 22.
    int best = lo;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        LayOut(cps, s, wrap, mid, out);
        if (fits(out)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // The last size tried may not be the best one, so out is laid out again.
    LayOut(cps, s, wrap, best, out);
}

}  // namespace

void TextGenerator::Invalidate() {
    verts_.clear();
    chars_.clear();
    lines_.clear();
    visible_ = 0;
    extents_ = Rect();
}

bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& s) {
    Invalidate();
    if (!s.font) return false;
    Font& font = *s.font;
    std::u32string cps = ToCodePoints(text);
    Laid laid;
    LayOutFitted(cps, s, laid);
    sizeUsed_ = laid.size;
    const auto& g = laid.glyphs;
    const auto& lines = laid.lines;

    // Whole lines are dropped from the end, and none remain when even the first is too tall.
    std::size_t visibleLines = lines.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        while (visibleLines > 0 && BlockHeight(lines, visibleLines) > s.generationExtents.y + 0.001f) --visibleLines;
    }

    if (s.useAtlas) {
        // Put every glyph into the atlas first: a rebuilt atlas moves earlier glyphs.
        for (int pass = 0; pass < 2; ++pass) {
            // A generation that changes during the pass means the atlas was rebuilt partway, so a
            // second pass requests all the glyphs again. Texture coordinates are read only after
            // this loop, once the requests are done.
            std::uint64_t generation = font.textureGeneration();
            for (std::size_t k = 0; k < visibleLines; ++k)
                for (int i = lines[k].start; i < lines[k].end; ++i) {
                    const Glyph& c = g[std::size_t(i)];
                    if (!c.tag && c.metrics.width() > 0) font.RequestCharacter(c.cp, c.size, s.fontStyle);
                }
            if (font.textureGeneration() == generation) break;
        }
    }

    const Vector2 size = s.generationExtents;
    const Rect rect(-s.pivot.x * size.x, -s.pivot.y * size.y, size.x, size.y);
    const float column = AnchorColumnFraction(s.textAnchor);
    const float row = AnchorRowFraction(s.textAnchor);
    const float blockHeight = BlockHeight(lines, visibleLines);
    // Only visible lines count in the alignment. Row 0 puts the block at the upper edge, row 1 on
    // the lower; with height 100, block 32 and a centred pivot, row 0.5 gives 50 - 68 * 0.5 = 16.
    const float top = rect.yMax() - (rect.height - blockHeight) * row;

    chars_.resize(g.size());
    verts_.reserve(g.size() * 4);
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Line& l = lines[k];
        const bool shown = k < visibleLines;
        float x = rect.xMin() + (rect.width - l.width) * column;
        const float baseline = top + l.baseline;
        UILineInfo info;
        info.startCharIdx = l.start;
        info.height = l.height * s.lineSpacing;
        info.topY = baseline + l.ascent;
        lines_.push_back(info);
        for (int i = l.start; i < l.end; ++i) {
            const Glyph& c = g[std::size_t(i)];
            chars_[std::size_t(i)] = {Vector2(x, baseline + l.ascent), c.advance};
            if (shown) {
                // Spaces, tags and newlines on a shown line get a quad too, collapsed to one
                // point, so the vertices of character i start at 4 * i. visible_ counts them all.
                ++visible_;
                UIVertex v;
                v.color = c.color;
                float x0 = x, x1 = x, y0 = baseline, y1 = baseline;
                Vector2 uvBL, uvTL, uvTR, uvBR;
                if (!c.tag && c.metrics.width() > 0 && c.metrics.height() > 0) {
                    x0 = x + float(c.metrics.minX);
                    x1 = x + float(c.metrics.maxX);
                    y0 = baseline + float(c.metrics.minY);
                    y1 = baseline + float(c.metrics.maxY);
                    CharacterInfo ci;
                    if (s.useAtlas && font.GetCharacterInfo(c.cp, ci, c.size, s.fontStyle)) {
                        uvBL = ci.uvBottomLeft;
                        uvTL = ci.uvTopLeft;
                        uvTR = ci.uvTopRight;
                        uvBR = ci.uvBottomRight;
                    }
                    // The first drawn glyph seeds the bounds, so they don't stretch to the origin.
                    if (!any) {
                        minX = x0, minY = y0, maxX = x1, maxY = y1;
                        any = true;
                    } else {
                        minX = std::min(minX, x0), minY = std::min(minY, y0);
                        maxX = std::max(maxX, x1), maxY = std::max(maxY, y1);
                    }
                }
                v.position = {x0, y1, 0.0f};
                v.uv0 = uvTL;
                verts_.push_back(v);
                v.position = {x1, y1, 0.0f};
                v.uv0 = uvTR;
                verts_.push_back(v);
                v.position = {x1, y0, 0.0f};
                v.uv0 = uvBR;
                verts_.push_back(v);
                v.position = {x0, y0, 0.0f};
                v.uv0 = uvBL;
                verts_.push_back(v);
            }
            x += c.advance;
        }
    }
    extents_ = any ? Rect::MinMaxRect(minX, minY, maxX, maxY) : Rect();
    return true;
}

// The font is held weakly, so a stored answer doesn't keep it alive, and a released font matches
// nothing. Colour, alignment and font style are absent because LayOut gets the same sizes without
// them; a setting that starts to affect size must join both this test and Store.
bool TextGenerator::SizeQuery::Matches(std::string_view t, const TextGenerationSettings& s, int sz, float wrap) const {
    return valid && size == sz && lineSpacing == s.lineSpacing && richText == s.richText && wrapWidth == wrap &&
           text == t && font.lock() == s.font;
}

void TextGenerator::SizeQuery::Store(std::string_view t, const TextGenerationSettings& s, int sz, float wrap, float value) {
    valid = true;
    text.assign(t);
    font = s.font;
    size = sz;
    lineSpacing = s.lineSpacing;
    richText = s.richText;
    wrapWidth = wrap;
    answer = value;
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& s) {
    if (!s.font) return 0.0f;
    const int size = SizeOf(s);
    if (widthQuery_.Matches(text, s, size, 0.0f)) return widthQuery_.answer;
    TextGenerationSettings unwrapped = s;
    unwrapped.horizontalOverflow = HorizontalWrapMode::Overflow;
    unwrapped.resizeTextForBestFit = false;
    Laid laid;
    // Best fit is off and the wrap width is 0, so the result is the widest line at the plain font
    // size, broken only by newlines.
    LayOut(ToCodePoints(text), unwrapped, 0.0f, size, laid);
    float w = 0.0f;
    for (const Line& l : laid.lines) w = std::max(w, l.width);
    widthQuery_.Store(text, s, size, 0.0f, w);
    return w;
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& s) {
    if (!s.font) return 0.0f;
    // Without this, an empty text would be one line tall, since BreakLines makes a line for it.
    if (text.empty()) return 0.0f;
    const int size = SizeOf(s);
    const float wrap = WrapWidth(s);
    // The wrap width is part of the key, so a wrapping text is measured again when its rect
    // changes width.
    if (heightQuery_.Matches(text, s, size, wrap)) return heightQuery_.answer;
    TextGenerationSettings open = s;
    open.resizeTextForBestFit = false;
    Laid laid;
    LayOut(ToCodePoints(text), open, wrap, size, laid);
    const float h = BlockHeight(laid.lines, laid.lines.size());
    heightQuery_.Store(text, s, size, wrap, h);
    return h;
}

}  // namespace engine
