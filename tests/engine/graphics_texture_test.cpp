/*
 * Exercises Texture2D from the outside: encoding and decoding PNG and JPEG, turning down broken or
 * oversized files, pixel blocks, storage formats, publishing with Apply, and loading through
 * Resources. Most tests take the small picture from Sample or file bytes from Fixture, pass bytes
 * to LoadImage, and then compare size, format and pixels. A refused load shows itself twice, as a
 * false return and as an Error entry in the log, so the refusal tests hold a log capture while
 * they load. Pixel coordinates count rows from the bottom, while an encoded file stores the top
 * row first.
 */
#include "engine/graphics/texture2d.h"
#include "engine/runtime/errors.h"
#include "engine/resources/resources.h"
#include "support/log_capture.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::Color32;
using engine::Texture2D;
using engine::TextureFormat;

// Bytes of a 3 x 2 picture whose pixels all differ: x and y in red and green, alpha by row.
std::unique_ptr<Texture2D> Sample() {
    auto t = std::make_unique<Texture2D>(3, 2);
    // Red runs 40, 120, 200 along x and green is 60, then 180 up y. The values stay within a byte,
    // and a swapped, mirrored or shifted pixel would show as a wrong number.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) t->SetPixel(x, y, Color32(std::uint8_t(40 + 80 * x), std::uint8_t(60 + 120 * y), 7, std::uint8_t(y ? 128 : 255)));
    return t;
}

TEST(Texture2DTest, PngRoundTripKeepsSizeFormatPixelsAndBottomUpRows) {
    auto sample = Sample();
    Texture2D& t = *sample;
    std::vector<std::uint8_t> png = t.EncodeToPNG();
    ASSERT_FALSE(png.empty());

    // The file's first row is the picture's top row (y = 1 here), read by libpng's own
    // simple reader rather than the decoder under test.
    png_image raw{};
    // libpng refuses an image struct whose version is not set, so this comes before the begin
    // call, which then fills in the width and height.
    raw.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&raw, png.data(), png.size()));
    // Choosing the format between the begin and finish calls makes libpng convert to 8-bit RGBA.
    // PNG_IMAGE_SIZE depends on that choice, so it is worked out afterwards: 3 * 2 * 4 = 24 bytes.
    raw.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(raw));
    ASSERT_TRUE(png_image_finish_read(&raw, nullptr, rgba.data(), 0, nullptr));
    EXPECT_EQ(raw.width, 3u);
    EXPECT_EQ(raw.height, 2u);
    EXPECT_EQ(rgba[1], 180);  // green of (0, top)
    EXPECT_EQ(rgba[3], 128);  // alpha of the top row

    // Starts at 1 x 1, so the size checked below can only come from LoadImage resizing the
    // texture.
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.height(), 2);
    EXPECT_EQ(back.format(), TextureFormat::RGBA32);
    EXPECT_EQ(back.GetPixels32(), t.GetPixels32());
}

TEST(Texture2DTest, JpegAndOpaquePngLoadWithoutAlpha) {
    Texture2D t(16, 8, TextureFormat::RGB24);
    // A single flat colour has no edges for JPEG compression to blur, so the loaded pixel stays
    // close to the original. The tolerance of 0.03 is between 7 and 8 steps of 255.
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
    // One capture spans the three loads, so a count of 3 means one error for each refusal, the
    // empty input included.
    EXPECT_EQ(log.Count(engine::LogType::Error), 3u);
}

// Reads the whole file in binary mode, so no byte is translated. A file that cannot be opened
// yields an empty vector instead of a failure here; the caller notices when LoadImage returns
// false.
std::vector<std::uint8_t> Fixture(const std::string& name) {
    std::ifstream in(std::string(BW_FIXTURES_DIR) + "/pictures/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pictures of every kind the game may meet, each beside the pixels the previous decoder
// (stb_image) gave for it: the PNGs must come out the same to the byte, the JPEGs within
// the rounding by which two correct decoders differ.
TEST(Texture2DTest, RealPicturesDecodeToThePixelsTheyHadBefore) {
    // The two JPEG decoders' colour conversion and chroma upsampling round differently.
    constexpr int kJpegRounding = 2;
    struct Case {
        const char* file;
        // The format LoadImage should pick: RGBA32 for a file with an alpha channel or a
        // transparent palette entry, otherwise RGB24, grey JPEG included.
        TextureFormat format;
        // Largest difference allowed in a single channel, in steps of 0 to 255.
        int tolerance;
    } cases[] = {
        {"rgb.png", TextureFormat::RGB24, 0},
        {"rgba.png", TextureFormat::RGBA32, 0},
        {"palette.png", TextureFormat::RGBA32, 0},  // with a transparent palette entry
        {"gray_alpha.png", TextureFormat::RGBA32, 0},
        {"rgba16.png", TextureFormat::RGBA32, 0},
        {"interlaced.png", TextureFormat::RGB24, 0},
        {"q80.jpg", TextureFormat::RGB24, kJpegRounding},  // 4:2:0 chroma
        {"q95.jpg", TextureFormat::RGB24, kJpegRounding},  // 4:4:4
        {"progressive.jpg", TextureFormat::RGB24, kJpegRounding},
        {"gray.jpg", TextureFormat::RGB24, kJpegRounding},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Texture2D picture(1, 1), expected(1, 1);
        ASSERT_TRUE(picture.LoadImage(Fixture(c.file)));
        // The reference pixels lie beside each picture as a PNG, for instance q80.jpg.pixels.png.
        // They pass through the same LoadImage, so the JPEG cases also depend on PNG decoding
        // being right.
        ASSERT_TRUE(expected.LoadImage(Fixture(std::string(c.file) + ".pixels.png")));
        EXPECT_EQ(picture.format(), c.format);
        ASSERT_EQ(picture.width(), 45);
        ASSERT_EQ(picture.height(), 37);
        ASSERT_EQ(expected.width(), 45);
        auto got = picture.GetPixels32(), want = expected.GetPixels32();
        // Only the largest difference is kept, so a bad picture gives one message rather than one
        // for each of its 45 * 37 = 1665 pixels.
        int worst = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            worst = std::max({worst, std::abs(got[i].r - want[i].r), std::abs(got[i].g - want[i].g),
                              std::abs(got[i].b - want[i].b), std::abs(got[i].a - want[i].a)});
        EXPECT_LE(worst, c.tolerance);
    }
}

// Little-endian 16 bits, for the TGA header.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, int v) {
    // Both at and at + 1 must lie inside b. For 16384 (0x4000) this stores 0x00, then 0x40.
    b[at] = std::uint8_t(v & 0xFF);
    b[at + 1] = std::uint8_t(v >> 8);
}

TEST(Texture2DTest, CraftedFilesAreRefusedAndTheTextureKept) {
    // The 18 bytes are a TGA header with no pixels behind it, yet they claim 16384 * 16384 * 3
    // bytes, about 805 million. The expected message is about the kind of file, not its size.
    std::vector<std::uint8_t> tga(18, 0);
    tga[2] = 2;  // uncompressed true colour
    Put16(tga, 12, 16384);
    Put16(tga, 14, 16384);
    tga[16] = 24;
    const auto png = Fixture("rgba.png"), jpg = Fixture("q80.jpg");
    // Copies the first keep bytes, so keep must not exceed the size of b.
    auto cut = [](const std::vector<std::uint8_t>& b, std::size_t keep) {
        return std::vector<std::uint8_t>(b.begin(), b.begin() + std::ptrdiff_t(keep));
    };
    // One byte of the first IDAT chunk's data changed, its CRC left as it was.
    auto damaged = [](std::vector<std::uint8_t> b) {
        const std::uint8_t idat[] = {'I', 'D', 'A', 'T'};
        auto at = std::search(b.begin(), b.end(), std::begin(idat), std::end(idat));
        // The four letters take at[0] to at[3] and the two-byte zlib header at[4] and at[5], so
        // at[6] is the first byte of compressed data. The vector came in by value, so the caller's
        // png stays whole for the other cases.
        at[6] ^= 0x01;
        return b;
    };
    // A height of 1 keeps the pictures small while the width reaches the limit. The constructor
    // has to accept 8193 for this to work: the limit under test belongs to LoadImage.
    auto wide = [](int width, bool jpeg) {
        Texture2D t(width, 1, TextureFormat::RGB24);
        return jpeg ? t.EncodeToJPG() : t.EncodeToPNG();
    };
    // The last 12 bytes of a PNG are its IEND chunk (length, type and CRC, no data) and the last 2
    // of a JPEG its end marker. Cutting just those must still be refused, though the pixel data
    // before them is untouched.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
    } cases[] = {
        // The start of a JPEG and nothing else: the old decoder wrote out of bounds on it.
        {"9-byte JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I'}, "JPEG"},
        {"TGA header claiming 16384 x 16384", tga, "not a PNG or a JPEG"},
        {"PNG one pixel wider than the limit", wide(8193, false), "past the limit"},
        {"JPEG one pixel wider than the limit", wide(8193, true), "past the limit"},
        {"PNG cut in its pixel data", cut(png, png.size() / 2), "PNG"},
        {"PNG without its end", cut(png, png.size() - 12), "PNG"},
        {"PNG with a byte of its pixel data changed", damaged(png), "PNG"},
        {"JPEG cut in its pixel data", cut(jpg, jpg.size() * 3 / 4), "JPEG"},
        {"JPEG without its end marker", cut(jpg, jpg.size() - 2), "JPEG"},
        {"PNG signature only", cut(png, 8), "PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so an error logged by an earlier one cannot satisfy the
        // check below.
        bwtest::LogCapture log;
        auto sample = Sample();
        EXPECT_FALSE(sample->LoadImage(c.bytes));
        EXPECT_TRUE(log.Has(engine::LogType::Error, c.error));
        EXPECT_EQ(sample->width(), 3);
        EXPECT_EQ(sample->format(), TextureFormat::RGBA32);
        EXPECT_EQ(sample->GetPixels32(), Sample()->GetPixels32());
    }
    // The sides up to the limit decode.
    for (int width : {8191, 8192}) {
        // Both kinds of file are tried at 8191 and 8192; with 8193 refused above, that places the
        // limit at 8192 inclusive.
        for (bool jpeg : {false, true}) {
            Texture2D t(1, 1);
            EXPECT_TRUE(t.LoadImage(wide(width, jpeg))) << width << (jpeg ? " JPEG" : " PNG");
            EXPECT_EQ(t.width(), width);
        }
    }
}

TEST(Texture2DTest, PixelBlocksAndTheirChecks) {
    Texture2D t(4, 4);
    std::vector<Color> block(4, Color::red());
    // The arguments are x, y, width, height: this paints columns 1 and 2 of rows 2 and 3.
    t.SetPixels(1, 2, 2, 2, block);
    std::vector<Color> got = t.GetPixels(0, 2, 4, 1);
    EXPECT_EQ(got[0], Color::clear());
    EXPECT_EQ(got[1], Color::red());
    EXPECT_EQ(got[2], Color::red());
    EXPECT_EQ(got[3], Color::clear());
    EXPECT_EQ(t.GetPixels().size(), 16u);

    // In turn: columns 3 and 4 run past the width of 4, four colours do not match a 2 x 1 block, a
    // start is negative, and a texture has no width.
    EXPECT_THROW(t.SetPixels(3, 3, 2, 2, block), engine::ArgumentError);
    EXPECT_THROW(t.SetPixels(0, 0, 2, 1, block), engine::ArgumentError);
    EXPECT_THROW(t.GetPixels(-1, 0, 1, 1), engine::ArgumentError);
    EXPECT_THROW(Texture2D(0, 4), engine::ArgumentError);

    // Outside the picture: reads clamp or wrap, writes do nothing.
    t.SetPixel(9, 9, Color::blue());
    t.set_wrapMode(engine::TextureWrapMode::Clamp);
    EXPECT_EQ(t.GetPixel(7, 3), t.GetPixel(3, 3));
    t.set_wrapMode(engine::TextureWrapMode::Repeat);
    // Repeat brings x = 5 to 5 - 4 = 1 and x = -3 to -3 + 4 = 1, the red column. A bare % would
    // leave -3 negative.
    EXPECT_EQ(t.GetPixel(5, 2), Color::red());
    EXPECT_EQ(t.GetPixel(-3, 2), Color::red());
}

TEST(Texture2DTest, FormatShapesWhatIsStored) {
    Texture2D rgb(1, 1, TextureFormat::RGB24), alpha(1, 1, TextureFormat::Alpha8);
    rgb.SetPixel(0, 0, Color(1, 0, 0, 0.25f));
    alpha.SetPixel(0, 0, Color(0, 0, 0, 0.5f));
    EXPECT_EQ(rgb.GetPixel(0, 0), Color(1, 0, 0, 1));
    // Alpha8 keeps alpha alone and reads back as white. Half of 255 is 127.5, and the expected
    // value is 127, not 128.
    EXPECT_EQ(Color32(alpha.GetPixel(0, 0)), Color32(255, 255, 255, 127));
}

TEST(Texture2DTest, ApplyPublishesAndCanEndReadability) {
    Texture2D t(2, 2);
    auto v = t.version();
    t.SetPixel(0, 0, Color::white());
    EXPECT_EQ(t.version(), v);
    t.Apply();
    EXPECT_GT(t.version(), v);
    // The second argument gives up readability. GetPixels and EncodeToPNG throw from then on,
    // while rawPixels still hands out the stored pixels.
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
    // The stream is a temporary, destroyed at the end of this statement. That closes the file, so
    // the bytes are on disk before Load looks for them.
    std::ofstream(root / "art/tile.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    // The path carries no extension, and the texture's name is its last part alone.
    auto t = engine::Resources::Load<Texture2D>("art/tile");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), "tile");
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(engine::Resources::Load<Texture2D>("art/missing"), nullptr);
    engine::Resources::ResetRoots();
}

}  // namespace
