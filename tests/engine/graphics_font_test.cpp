/*
 * Tests a font from single glyphs up to its shared atlas texture. Metrics and coverage bitmaps
 * come straight from the font for a character and size, while the atlas holds only what was
 * requested before. Characters the main face lacks are taken from a fallback font, which can be
 * loaded on first need. Most tests read the bundled default font; those that change a font's
 * loader or atlas load one of their own from a file, so the shared one is not altered.
 */
#include "engine/graphics/font.h"
#include "engine/resources/resources.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

using engine::Font;

// Throws instead of asserting, because the fatal gtest assertions work only in functions that
// return void.
const Font& Bundled() {
    const auto& f = Font::Default();
    if (!f) throw std::runtime_error("the bundled font is missing");
    return *f;
}

TEST(FontTest, TheBundledFontGivesMetricsThatScaleWithSize) {
    const Font& f = Bundled();
    EXPECT_TRUE(f.HasCharacter(U'A'));
    EXPECT_TRUE(f.HasCharacter(U'é'));
    EXPECT_FALSE(f.HasCharacter(char32_t(0x10FFFD)));
    EXPECT_GT(f.ascent(20), 0.0f);
    EXPECT_LT(f.descent(20), 0.0f);
    EXPECT_NEAR(f.lineHeight(40), 2.0f * f.lineHeight(20), 1e-4f);
    // The descent is negative, so subtracting it adds the part below the baseline.
    EXPECT_GE(f.lineHeight(20), f.ascent(20) - f.descent(20));

    auto a16 = f.GetGlyph(U'A', 16), a32 = f.GetGlyph(U'A', 32);
    // Advances are not rounded to whole pixels, so doubling the size doubles them almost exactly.
    EXPECT_NEAR(a32.advance, 2.0f * a16.advance, 1e-4f);
    EXPECT_GT(a32.width(), 0);
    EXPECT_EQ(a32.minY, 0);  // 'A' stands on the baseline
    EXPECT_GT(a32.maxY, 20);
    // Proportional: 'W' is wider than 'i'; a space has an advance but no picture.
    EXPECT_GT(f.GetGlyph(U'W', 20).advance, f.GetGlyph(U'i', 20).advance);
    auto space = f.GetGlyph(U' ', 20);
    EXPECT_GT(space.advance, 0.0f);
    EXPECT_EQ(space.width(), 0);
    EXPECT_LT(f.GetGlyph(U'g', 20).minY, 0);  // descender
}

TEST(FontTest, RasterisedGlyphsMatchTheirBoxes) {
    const Font& f = Bundled();
    auto m = f.GetGlyph(U'H', 24);
    auto b = f.RasterizeGlyph(U'H', 24);
    EXPECT_EQ(b.width, m.width());
    EXPECT_EQ(b.height, m.height());
    EXPECT_EQ(b.minX, m.minX);
    EXPECT_EQ(b.maxY, m.maxY);
    // An H: its left stem is inked from top to bottom, the top of its middle is open.
    auto at = [&](int x, int y) { return b.coverage[std::size_t(y * b.width + x)]; };
    // Counts the rows where one of the first two columns is more than half covered. Both are tried
    // because the stem's edge may fall inside column 0 and leave it faint.
    int stem = 0;
    for (int y = 0; y < b.height; ++y) stem += std::max(at(0, y), at(1, y)) > 128;
    EXPECT_GE(stem, b.height - 1);  // an edge row may be partly covered
    EXPECT_LT(at(b.width / 2, 0), 30);
    EXPECT_TRUE(f.RasterizeGlyph(U' ', 24).coverage.empty());
}

TEST(FontTest, ChineseJapaneseAndKoreanComeFromTheFallbackFace) {
    const Font& f = Bundled();
    ASSERT_NE(f.fallback(), nullptr);
    for (char32_t c : {U'中', U'語', U'あ', U'カ', U'한', U'글'}) {
        EXPECT_TRUE(f.HasCharacter(c)) << std::uint32_t(c);
        auto m = f.GetGlyph(c, 24);
        // More than half of the size 24, which tells a full-width sign from a narrow substitute.
        EXPECT_GT(m.advance, 12.0f) << std::uint32_t(c);  // a full-width sign
        auto b = f.RasterizeGlyph(c, 24);
        ASSERT_GT(b.width, 0) << std::uint32_t(c);
        // Demands nearly full coverage somewhere, so a box that is blank or merely faint does not
        // pass for a drawn sign.
        EXPECT_GT(*std::max_element(b.coverage.begin(), b.coverage.end()), 200) << std::uint32_t(c);
    }
    // Latin letters stay the bundled face's, and the line metrics with them.
    EXPECT_EQ(f.GetGlyph(U'A', 24).advance, Font::FromFile(std::string(BW_GENERATED_RESOURCES_DIR) +
                                                           "/fonts/DejaVuSans.ttf")->GetGlyph(U'A', 24).advance);
    // The two characters come from different faces, so no kerning applies to the pair.
    EXPECT_EQ(f.GetKerning(U'A', U'中', 24), 0.0f);
}

// A fallback given by its loader is read once, when a character first misses this font.
TEST(FontTest, AFallbackFromItsLoaderIsReadOnceWhenACharacterFirstNeedsIt) {
    auto font = Font::FromFile(std::string(BW_GENERATED_RESOURCES_DIR) + "/fonts/DejaVuSans.ttf");
    ASSERT_NE(font, nullptr);
    int reads = 0;
    // The loader counts its calls, which shows both when the fallback is read and that its result
    // is kept.
    font->set_fallbackLoader([&reads] {
        ++reads;
        return std::shared_ptr<const Font>(engine::Resources::Load<Font>(Font::kFallbackResource));
    });
    EXPECT_TRUE(font->HasCharacter(U'A'));
    // This letter is in the main face, so looking it up must not trigger the loader.
    font->GetGlyph(U'é', 24);
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(font->HasCharacter(U'中'));
    EXPECT_TRUE(font->HasCharacter(U'한'));
    EXPECT_EQ(reads, 1);
    // Asking for the fallback directly returns the one already loaded, so the count stays at 1.
    EXPECT_NE(font->fallback(), nullptr);
    EXPECT_EQ(reads, 1);
}

TEST(FontTest, TheAtlasHoldsRequestedGlyphsAndGrowsKeepingThem) {
    auto font = Font::FromFile(std::string(BW_GENERATED_RESOURCES_DIR) + "/fonts/DejaVuSans.ttf");
    ASSERT_NE(font, nullptr);
    engine::CharacterInfo info;
    // A lookup never adds a glyph: it fails until the character has been requested at that very
    // size, which is why 31 fails below although 30 is there.
    EXPECT_FALSE(font->GetCharacterInfo(U'B', info, 30));
    font->RequestCharactersInTexture("AB", 30);
    ASSERT_TRUE(font->GetCharacterInfo(U'B', info, 30));
    EXPECT_FALSE(font->GetCharacterInfo(U'B', info, 31));
    EXPECT_EQ(font->texture()->format(), engine::TextureFormat::Alpha8);
    EXPECT_EQ(font->texture()->width(), Font::kInitialAtlasSize);
    ASSERT_TRUE(font->GetCharacterInfo(U'B', info, 30));
    // The atlas entry gives the advance in whole pixels, rounded from the glyph's fractional one.
    EXPECT_EQ(info.advance, int(std::lround(font->GetGlyph(U'B', 30).advance)));
    // The glyph's picture is in the atlas where its texture coordinates say.
    auto& t = *font->texture();
    // Texture coordinates run from 0 to 1, so multiplying by the texture's size gives the pixel at
    // the glyph's lower left corner.
    int x0 = int(info.uvBottomLeft.x * float(t.width())), y0 = int(info.uvBottomLeft.y * float(t.height()));
    int covered = 0;
    for (int y = y0; y < y0 + info.glyphHeight; ++y)
        for (int x = x0; x < x0 + info.glyphWidth; ++x) covered += t.GetPixel(x, y).a > 0.5f;
    // A 'B' inks well over a quarter of its box, so an empty or misplaced region would fail here.
    EXPECT_GT(covered, info.glyphWidth * info.glyphHeight / 4);

    int rebuilt = 0;
    // Listeners hear of every font's rebuilds, so the address is compared to count those of this
    // font only.
    auto token = Font::AddTextureRebuiltListener([&](const Font& f) { rebuilt += &f == font.get(); });
    auto generation = font->textureGeneration();
    // Adds ever larger glyphs and stops as soon as the atlas has grown, so exactly one rebuild is
    // expected. The limit of 140 ends the loop if it never grows.
    for (int size = 40; size < 140 && font->texture()->width() == Font::kInitialAtlasSize; size += 10)
        font->RequestCharactersInTexture("MWQ@", size);
    // The listener holds references to locals of this test and must be gone before they are.
    Font::RemoveTextureRebuiltListener(token);
    EXPECT_EQ(font->texture()->width(), 2 * Font::kInitialAtlasSize);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_NE(font->textureGeneration(), generation);
    // 'A' was requested before the growth and must still be found without a new request.
    EXPECT_TRUE(font->GetCharacterInfo(U'A', info, 30));
}

TEST(FontTest, BytesThatAreNoFontAreRefused) {
    bwtest::LogCapture log;
    EXPECT_EQ(Font::FromMemory("junk", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), nullptr);
    EXPECT_EQ(Font::FromMemory("empty", {}), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error), 2u);
}

}  // namespace
