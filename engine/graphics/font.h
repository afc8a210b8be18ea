// Fonts: TrueType outlines read with stb_truetype. A font gives glyph metrics at any pixel
// size (the size is the em square in pixels), rasterises glyphs, and keeps an atlas texture
// of the glyphs asked for, which the renderer draws text from.
//
// Coordinates: x to the right of the pen, y up from the baseline, in pixels of that size.
#pragma once

#include "engine/graphics/texture2d.h"
#include "engine/math/vector2.h"
#include "engine/resources/asset.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

enum class FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// A glyph in a font's atlas, at one size.
struct CharacterInfo {
    int index = 0;  // the code point
    int size = 0;
    FontStyle style = FontStyle::Normal;
    int advance = 0;  // rounded to whole pixels
    int glyphWidth = 0;
    int glyphHeight = 0;
    int bearing = 0;  // from the pen to the glyph's left edge
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    Vector2 uvBottomLeft, uvBottomRight, uvTopRight, uvTopLeft;
};

// Metrics of one glyph at one size. The box is the pixel box of its rasterised picture.
struct GlyphMetrics {
    float advance = 0.0f;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool present = false;  // the font has a glyph for the code point (else its missing-glyph box)
    int width() const { return maxX - minX; }
    int height() const { return maxY - minY; }
};

// A rasterised glyph: coverage bytes row by row from the top, placed by its box.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int minX = 0;  // left edge from the pen
    int maxY = 0;  // top edge above the baseline
    std::vector<std::uint8_t> coverage;
};

class Font : public Asset {
public:
    ~Font() override;

    // A font from the bytes of a TrueType file; null (logged) when they are not one.
    static std::shared_ptr<Font> FromMemory(std::string name, std::vector<std::uint8_t> bytes);
    static std::shared_ptr<Font> FromFile(const std::string& file);
    // "<path>.ttf" or .otf from the resource roots (the bundled font is "fonts/DejaVuSans").
    static std::shared_ptr<Font> LoadResource(std::string_view path);
    // The bundled font, loaded once; null (logged) when its file is missing.
    static const std::shared_ptr<Font>& Default();
    static constexpr const char* kDefaultResource = "fonts/DejaVuSans";
    // The largest font file read (the fallback face is about 5 MB).
    static constexpr std::uint64_t kMaxFontFileBytes = 64ull << 20;

    bool dynamic() const { return true; }
    // The size the font was made for, used when a size of 0 is asked for.
    int fontSize() const { return 16; }

    // Vertical metrics at `size`: ascent above the baseline, descent below it (negative),
    // and the distance from one baseline to the next.
    float ascent(int size) const { return float(ascent_) * Scale(size); }
    float descent(int size) const { return float(descent_) * Scale(size); }
    float lineHeight(int size) const { return float(ascent_ - descent_ + lineGap_) * Scale(size); }
    // At fontSize, rounded.
    int ascent() const;
    int lineHeight() const;

    // Characters this font has no glyph for come from the fallback font when it has one (the
    // bundled font takes Chinese, Japanese and Korean from a second face); the line metrics
    // stay this font's. Set it before the first lookup. A fallback given by its loader is read
    // when a character first needs it (or fallback() asks for it): the bundled font's second
    // face is several megabytes that a start in a Latin script does without.
    void set_fallback(std::shared_ptr<const Font> fallback) {
        fallback_ = std::move(fallback);
        loadFallback_ = nullptr;
    }
    void set_fallbackLoader(std::function<std::shared_ptr<const Font>()> load) { loadFallback_ = std::move(load); }
    const std::shared_ptr<const Font>& fallback() const;
    static constexpr const char* kFallbackResource = "fonts/WenQuanYiMicroHei";

    bool HasCharacter(char32_t codePoint) const;
    GlyphMetrics GetGlyph(char32_t codePoint, int size) const;
    // Kerning between two neighbours, in pixels (negative: closer together).
    float GetKerning(char32_t left, char32_t right, int size) const;
    GlyphBitmap RasterizeGlyph(char32_t codePoint, int size) const;

    // The atlas ----------------------------------------------------------------------------
    // Puts the characters (UTF-8) at that size into the atlas. When the atlas is full it grows,
    // or at its largest starts over; either way earlier texture coordinates become wrong:
    // textureGeneration() moves on and the rebuilt listeners run.
    void RequestCharactersInTexture(std::string_view characters, int size = 0, FontStyle style = FontStyle::Normal);
    void RequestCharacter(char32_t codePoint, int size, FontStyle style = FontStyle::Normal);
    // False when the character at that size is not in the atlas.
    bool GetCharacterInfo(char32_t codePoint, CharacterInfo& info, int size = 0,
                          FontStyle style = FontStyle::Normal) const;
    // Coverage in the alpha channel (Alpha8). Null before the first request.
    const std::shared_ptr<Texture2D>& texture() const { return atlas_; }
    std::uint64_t textureGeneration() const { return generation_; }
    static constexpr int kInitialAtlasSize = 256;
    static constexpr int kMaxAtlasSize = 4096;

    using RebuiltListener = std::function<void(const Font&)>;
    static std::uint64_t AddTextureRebuiltListener(RebuiltListener listener);
    static void RemoveTextureRebuiltListener(std::uint64_t token);

private:
    struct Units {
        const Font* face = nullptr;  // the font whose glyph this is: this one or the fallback
        int glyph = 0;
        int advance = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty = true;
        bool present = false;
    };
    struct AtlasEntry {
        int x = 0, y = 0;  // lower left corner in the atlas
        GlyphMetrics metrics;
    };

    Font(std::string name, std::vector<std::uint8_t> bytes);
    bool Init();
    float Scale(int size) const;
    const Units& UnitsOf(char32_t codePoint) const;
    static std::uint64_t Key(char32_t codePoint, int size) { return (std::uint64_t(size) << 32) | codePoint; }
    bool Place(char32_t codePoint, int size);
    void Rebuild(int side, bool keepEntries);

    std::vector<std::uint8_t> bytes_;
    std::unique_ptr<struct FontInfoHolder> info_;
    mutable std::shared_ptr<const Font> fallback_;
    mutable std::function<std::shared_ptr<const Font>()> loadFallback_;  // once, then cleared
    float unitsPerEm_ = 2048.0f;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    mutable Units ascii_[128];
    mutable bool asciiDone_[128] = {};
    mutable std::unordered_map<char32_t, Units> others_;

    std::shared_ptr<Texture2D> atlas_;
    std::unordered_map<std::uint64_t, AtlasEntry> entries_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace engine
