#include "engine/graphics/texture2d.h"
#include "engine/runtime/errors.h"
#include "engine/resources/resources.h"
#include "support/log_capture.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <fstream>
#include <memory>
#include <vector>

namespace {

using engine::Color;
using engine::Color32;
using engine::Texture2D;
using engine::TextureFormat;

// Bytes of a 3 x 2 picture whose pixels all differ: x and y in red and green, alpha by row.
std::unique_ptr<Texture2D> Sample() {
    auto t = std::make_unique<Texture2D>(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) t->SetPixel(x, y, Color32(std::uint8_t(40 + 80 * x), std::uint8_t(60 + 120 * y), 7, std::uint8_t(y ? 128 : 255)));
    return t;
}

TEST(Texture2DTest, PngRoundTripKeepsSizeFormatPixelsAndBottomUpRows) {
    auto sample = Sample();
    Texture2D& t = *sample;
    std::vector<std::uint8_t> png = t.EncodeToPNG();
    ASSERT_FALSE(png.empty());

    // The file's first row is the picture's top row (y = 1 here).
    int w = 0, h = 0, n = 0;
    stbi_uc* raw = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &n, 4);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(raw[1], 180);  // green of (0, top)
    EXPECT_EQ(raw[3], 128);  // alpha of the top row
    stbi_image_free(raw);

    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.height(), 2);
    EXPECT_EQ(back.format(), TextureFormat::RGBA32);
    EXPECT_EQ(back.GetPixels32(), t.GetPixels32());
}

TEST(Texture2DTest, JpegAndOpaquePngLoadWithoutAlpha) {
    Texture2D t(16, 8, TextureFormat::RGB24);
    std::vector<Color> fill(16 * 8, Color(0.2f, 0.6f, 0.9f, 1.0f));
    t.SetPixels(fill);
    Texture2D jpg(1, 1), png(1, 1);
    ASSERT_TRUE(jpg.LoadImage(t.EncodeToJPG(95)));
    ASSERT_TRUE(png.LoadImage(t.EncodeToPNG()));
    for (const Texture2D* loaded : {&jpg, &png}) {
        EXPECT_EQ(loaded->format(), TextureFormat::RGB24);
        EXPECT_EQ(loaded->width(), 16);
        EXPECT_EQ(loaded->height(), 8);
        Color c = loaded->GetPixel(5, 3);
        EXPECT_NEAR(c.r, 0.2f, 0.03f);
        EXPECT_NEAR(c.g, 0.6f, 0.03f);
        EXPECT_NEAR(c.b, 0.9f, 0.03f);
        EXPECT_EQ(c.a, 1.0f);
    }
}

TEST(Texture2DTest, BytesThatAreNoPictureLeaveTheTextureAsItWas) {
    bwtest::LogCapture log;
    auto sample = Sample();
    Texture2D& t = *sample;
    const std::vector<std::uint8_t> cases[] = {
        {},
        {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'},
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13},  // a PNG cut short
    };
    for (const auto& bytes : cases) {
        EXPECT_FALSE(t.LoadImage(bytes));
        EXPECT_EQ(t.width(), 3);
        EXPECT_EQ(t.GetPixels32(), Sample()->GetPixels32());
    }
    EXPECT_EQ(log.Count(engine::LogType::Error), 3u);
}

TEST(Texture2DTest, PixelBlocksAndTheirChecks) {
    Texture2D t(4, 4);
    std::vector<Color> block(4, Color::red());
    t.SetPixels(1, 2, 2, 2, block);
    std::vector<Color> got = t.GetPixels(0, 2, 4, 1);
    EXPECT_EQ(got[0], Color::clear());
    EXPECT_EQ(got[1], Color::red());
    EXPECT_EQ(got[2], Color::red());
    EXPECT_EQ(got[3], Color::clear());
    EXPECT_EQ(t.GetPixels().size(), 16u);

    EXPECT_THROW(t.SetPixels(3, 3, 2, 2, block), engine::ArgumentError);
    EXPECT_THROW(t.SetPixels(0, 0, 2, 1, block), engine::ArgumentError);
    EXPECT_THROW(t.GetPixels(-1, 0, 1, 1), engine::ArgumentError);
    EXPECT_THROW(Texture2D(0, 4), engine::ArgumentError);

    // Outside the picture: reads clamp or wrap, writes do nothing.
    t.SetPixel(9, 9, Color::blue());
    t.set_wrapMode(engine::TextureWrapMode::Clamp);
    EXPECT_EQ(t.GetPixel(7, 3), t.GetPixel(3, 3));
    t.set_wrapMode(engine::TextureWrapMode::Repeat);
    EXPECT_EQ(t.GetPixel(5, 2), Color::red());
    EXPECT_EQ(t.GetPixel(-3, 2), Color::red());
}

TEST(Texture2DTest, FormatShapesWhatIsStored) {
    Texture2D rgb(1, 1, TextureFormat::RGB24), alpha(1, 1, TextureFormat::Alpha8);
    rgb.SetPixel(0, 0, Color(1, 0, 0, 0.25f));
    alpha.SetPixel(0, 0, Color(0, 0, 0, 0.5f));
    EXPECT_EQ(rgb.GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(Color32(alpha.GetPixel(0, 0)), Color32(255, 255, 255, 127));
}

TEST(Texture2DTest, ApplyPublishesAndCanEndReadability) {
    Texture2D t(2, 2);
    auto v = t.version();
    t.SetPixel(0, 0, Color::white());
    EXPECT_EQ(t.version(), v);
    t.Apply();
    EXPECT_GT(t.version(), v);
    t.Apply(false, true);
    EXPECT_FALSE(t.isReadable());
    EXPECT_THROW(t.GetPixels(), engine::InvalidOperationError);
    EXPECT_THROW(t.EncodeToPNG(), engine::InvalidOperationError);
    EXPECT_EQ(t.rawPixels()[0], Color32(255, 255, 255, 255));
}

TEST(Texture2DTest, LoadsPicturesFromTheResourceRoots) {
    bwtest::ScratchDir root;
    engine::Resources::set_roots({root.path().string()});
    std::filesystem::create_directories(root.path() / "art");
    auto png = Sample()->EncodeToPNG();
    std::ofstream(root / "art/tile.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    auto t = engine::Resources::Load<Texture2D>("art/tile");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), "tile");
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(engine::Resources::Load<Texture2D>("art/missing"), nullptr);
    engine::Resources::ResetRoots();
}

}  // namespace
