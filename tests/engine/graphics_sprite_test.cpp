/*
 * Tests how sprites are cut from pictures: directly from a texture, from a picture file, or from a
 * sheet text that names rectangles, grids and further pages. The resource tests write small files
 * into a scratch folder, make it the only resource root and load from it by path without
 * extension. Faulty input gives a null sprite or a skipped statement plus a logged error, so many
 * tests count the errors. The last test follows how long decoded pictures are shared, which
 * depends on who still holds a sprite.
 */
#include "engine/graphics/sprite.h"
#include "engine/resources/resources.h"
#include "support/log_capture.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using engine::Rect;
using engine::Resources;
using engine::Sprite;
using engine::SpriteSheet;
using engine::Texture2D;
using engine::Vector2;
using engine::Vector4;

// A blank picture with a fixed name, which a sprite made from it takes over.
std::shared_ptr<Texture2D> Picture(int w, int h) {
    auto t = std::make_shared<Texture2D>(w, h);
    t->set_name("pic");
    return t;
}

TEST(SpriteTest, CreateGivesPixelPivotBoundsAndTextureCoordinates) {
    auto s = Sprite::Create(Picture(200, 100), Rect(50, 0, 100, 50), Vector2(0.25f, 1.0f), 50.0f, 0,
                            engine::SpriteMeshType::FullRect, Vector4(10, 5, 20, 15));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), "pic");
    EXPECT_EQ(s->rect(), Rect(50, 0, 100, 50));
    // The pivot is given as a fraction of the rectangle and read back in pixels: 0.25 × 100 = 25
    // and 1.0 × 50 = 50.
    EXPECT_EQ(s->pivot(), Vector2(25, 50));
    // At 50 pixels per unit the 100 × 50 rectangle measures 2 × 1. The pivot is the origin, so the
    // centre lies at (0.5 - 0.25) × 2 = 0.5 and (0.5 - 1) × 1 = -0.5.
    EXPECT_EQ(s->bounds().size(), engine::Vector3(2, 1, 0));
    EXPECT_EQ(s->bounds().center, engine::Vector3(0.5f, -0.5f, 0));
    EXPECT_EQ(s->outerUV(), Vector4(0.25f, 0.0f, 0.75f, 0.5f));
    // The border is left, bottom, right, top. The inner edges are at pixels 60, 5, 130 and 35,
    // divided by the picture's 200 and 100.
    EXPECT_EQ(s->innerUV(), Vector4(0.3f, 0.05f, 0.65f, 0.35f));
}

TEST(SpriteTest, CreateRefusesWhatCannotBeASprite) {
    bwtest::LogCapture log;
    auto t = Picture(64, 64);
    // The refusals in turn: no texture, a right edge at 32 + 33 = 65 in a picture 64 wide, a
    // negative corner, no width, and 0 pixels per unit. Each logs one error.
    EXPECT_EQ(Sprite::Create(nullptr, Rect(0, 0, 1, 1), Vector2()), nullptr);
    EXPECT_EQ(Sprite::Create(t, Rect(32, 32, 33, 10), Vector2()), nullptr);
    EXPECT_EQ(Sprite::Create(t, Rect(-1, 0, 10, 10), Vector2()), nullptr);
    EXPECT_EQ(Sprite::Create(t, Rect(0, 0, 0, 10), Vector2()), nullptr);
    EXPECT_EQ(Sprite::Create(t, Rect(0, 0, 10, 10), Vector2(), 0.0f), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error), 5u);
    // A border larger than the sprite is cut to fit it.
    auto s = Sprite::Create(t, Rect(0, 0, 10, 10), Vector2(), 100, 0, engine::SpriteMeshType::Tight, Vector4(8, 0, 8, 30));
    ASSERT_NE(s, nullptr);
    // The left 8 is kept and the right 8 is cut to the 2 pixels that remain of 10; the bottom
    // takes 0, so the top 30 is cut to 10.
    EXPECT_EQ(s->border(), Vector4(8, 0, 2, 10));
}

// Points the resource roots at a scratch folder for each test. The roots are shared by the
// process, so TearDown must restore them for the tests that follow.
class SpriteResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::set_roots({root.path().string()}); }
    void TearDown() override { Resources::ResetRoots(); }

    void WritePicture(const std::string& path, int w, int h) {
        auto png = Texture2D(w, h).EncodeToPNG();
        std::filesystem::create_directories((root.path() / path).parent_path());
        // The stream is a temporary, so the file is written out and closed by the end of this
        // statement, before anything loads it.
        std::ofstream(root / path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    void WriteText(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

    bwtest::ScratchDir root;
};

TEST_F(SpriteResourcesTest, APictureIsOneSpriteFoundTypedAndUntyped) {
    WritePicture("sprites/coin.png", 40, 20);
    auto s = Resources::Load<Sprite>("sprites/coin");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), "coin");
    EXPECT_EQ(s->rect(), Rect(0, 0, 40, 20));
    EXPECT_EQ(s->normalizedPivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(s->pixelsPerUnit(), 100.0f);
    // The untyped load gives the very same object as the typed one, not a second sprite of the
    // same picture.
    EXPECT_EQ(std::dynamic_pointer_cast<Sprite>(Resources::Load("sprites/coin")), s);
    EXPECT_EQ(Resources::Load<Sprite>("sprites/none"), nullptr);
    // A plain picture has no named parts, so a path that goes below it finds nothing.
    EXPECT_EQ(Resources::Load<Sprite>("sprites/coin/none"), nullptr);
}

TEST_F(SpriteResourcesTest, ASheetCutsItsPictureByNameAndByGrid) {
    bwtest::LogCapture log;
    WritePicture("ui/icons.png", 64, 32);
    // A sprite line gives a name, x, y, width and height, then optionally a pivot and a border.
    // The broken one reaches 60 + 16 = 76 in a picture 64 wide, and the short one lacks its size.
    WriteText("ui/icons.sheet",
              "# icons\n"
              "pixelsPerUnit 32\n"
              "sprite star 0 16 16 16\n"
              "sprite bar 16 0 48 8 0 0.5 4 0 4 0   # sliced\n"
              "sprite broken 60 0 16 16\n"
              "sprite short 1 2\n"
              "wobble 3\n");
    auto sheet = Resources::Load<SpriteSheet>("ui/icons");
    ASSERT_NE(sheet, nullptr);
    // Bad lines are skipped one by one, so the two good sprites remain.
    ASSERT_EQ(sheet->sprites().size(), 2u);
    EXPECT_EQ(log.Count(engine::LogType::Error), 4u);  // broken (twice: the sprite and the line), short, wobble
    auto bar = Resources::Load<Sprite>("ui/icons/bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->rect(), Rect(16, 0, 48, 8));
    EXPECT_EQ(bar->normalizedPivot(), Vector2(0, 0.5f));
    EXPECT_EQ(bar->border(), Vector4(4, 0, 4, 0));
    EXPECT_EQ(bar->pixelsPerUnit(), 32.0f);
    EXPECT_EQ(bar->texture(), sheet->texture());
    // Loading the sheet's own path as a sprite gives its first sprite.
    EXPECT_EQ(Resources::Load<Sprite>("ui/icons")->name(), "star");

    WritePicture("ui/cells.png", 32, 32);
    WriteText("ui/cells.sheet", "grid 16 16\n");
    auto cells = Resources::Load<SpriteSheet>("ui/cells");
    // 32 / 16 gives two columns and two rows. Since y counts from the bottom, the first cell
    // starts at y = 16.
    ASSERT_EQ(cells->sprites().size(), 4u);
    // Row by row from the upper left corner.
    EXPECT_EQ(cells->Find("cells_0")->rect(), Rect(0, 16, 16, 16));
    EXPECT_EQ(cells->Find("cells_1")->rect(), Rect(16, 16, 16, 16));
    EXPECT_EQ(cells->Find("cells_2")->rect(), Rect(0, 0, 16, 16));
}

// Page statements switch the picture the following statements cut, grids included; a missing
// page's statements are skipped (its sprites missing, one error), and so are those after a page
// name that would leave the sheet's folder. The sheet's sprites keep the file's order.
TEST_F(SpriteResourcesTest, PagesCutTheirOwnPicturesAndAMissingPageLosesOnlyItsSprites) {
    bwtest::LogCapture log;
    WritePicture("ui/art.png", 32, 32);
    WritePicture("ui/art_2.png", 64, 16);
    WritePicture("ui/art_3.png", 16, 16);
    // This file does exist, so the refusal of ../art_4 comes from its name and not from a missing
    // picture.
    WritePicture("art_4.png", 16, 16);
    WriteText("ui/art.sheet",
              "pixelsPerUnit 50\n"
              "sprite first 0 0 32 32\n"
              "page art_2\n"
              "sprite wide 0 0 64 16 0 0\n"
              "grid 32 16\n"
              "page art_9\n"
              "sprite lost 0 0 8 8\n"
              "grid 8 8\n"
              "page ../art_4\n"
              "sprite outside 0 0 8 8\n"
              "page art_3\n"
              "sprite small 0 0 16 16\n"
              "page art_2 extra\n"
              "sprite after_a_bad_page 0 0 8 8\n");
    auto sheet = Resources::Load<SpriteSheet>("ui/art");
    ASSERT_NE(sheet, nullptr);
    // Only the sheet's own picture and the two pages that loaded are listed; the failed pages
    // leave no gap.
    ASSERT_EQ(sheet->textures().size(), 3u);
    EXPECT_EQ(sheet->texture(), sheet->textures()[0]);
    std::vector<std::string> names;
    for (const auto& sprite : sheet->sprites()) names.push_back(sprite->name());
    // The 64 × 16 page holds two cells of 32 × 16. They are named after the sheet, art, and not
    // after the page art_2.
    EXPECT_EQ(names, (std::vector<std::string>{"first", "wide", "art_0", "art_1", "small"}));
    EXPECT_EQ(sheet->Find("first")->texture(), sheet->textures()[0]);
    EXPECT_EQ(sheet->Find("wide")->texture(), sheet->textures()[1]);
    EXPECT_EQ(sheet->Find("wide")->outerUV(), Vector4(0, 0, 1, 1));
    // The scale set at the top still holds after the page changes.
    EXPECT_EQ(sheet->Find("wide")->pixelsPerUnit(), 50.0f);
    EXPECT_EQ(sheet->Find("art_1")->rect(), Rect(32, 0, 32, 16));
    EXPECT_EQ(sheet->Find("small")->texture(), sheet->textures()[2]);
    EXPECT_EQ(sheet->textures()[1]->name(), "art_2");
    auto small = Resources::Load<Sprite>("ui/art/small");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->texture()->width(), 16);
    // The statements skipped after a bad page log nothing themselves, so there is one error per
    // bad page line.
    EXPECT_EQ(log.Count(engine::LogType::Error), 3u);  // art_9, ../art_4, the page with two names
    EXPECT_TRUE(log.Has(engine::LogType::Error, "art_9"));
}

TEST(SpriteSheetParse, RefusesPagesWithoutAWayToLoadThem) {
    bwtest::LogCapture log;
    auto picture = Picture(16, 16);
    // Parse gets just one picture and no means to load others, so the page line logs an error and
    // the sprite after it is dropped silently.
    auto sheet = SpriteSheet::Parse("plain", picture, "sprite a 0 0 8 8\npage plain_2\nsprite b 0 0 8 8\n");
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->sprites().size(), 1u);
    EXPECT_EQ(sheet->sprites()[0]->name(), "a");
    EXPECT_EQ(sheet->textures().size(), 1u);
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
}

// A sheet loaded again while a sprite cut from it is in use (the sheet itself gone) shares the
// decoded pictures, every page's, whichever page that sprite is on; once nothing uses them they
// are read afresh from their files.
TEST_F(SpriteResourcesTest, ASheetLoadedAgainSharesItsPicturesOnlyWhileASpriteOfItLives) {
    WritePicture("figures.png", 64, 32);
    WritePicture("figures_2.png", 32, 32);
    WriteText("figures.sheet", "sprite crowd 0 0 32 32\nsprite mascot 32 0 32 32\npage figures_2\nsprite hero 0 0 32 32\n");
    auto crowd = Resources::Load<Sprite>("figures/crowd");
    ASSERT_NE(crowd, nullptr);
    // Only the sprite is held here, so the sheet itself is dropped while the pictures stay in use.
    Resources::UnloadUnusedAssets();
    // The new file is twice as high, so the height of a loaded picture tells whether it was
    // decoded before or after this write.
    WritePicture("figures_2.png", 32, 64);
    auto mascot = Resources::Load<Sprite>("figures/mascot");
    auto hero = Resources::Load<Sprite>("figures/hero");
    ASSERT_NE(mascot, nullptr);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(mascot->texture(), crowd->texture());
    EXPECT_EQ(hero->texture()->height(), 32);  // the page decoded with crowd's sheet

    crowd.reset();
    mascot.reset();
    // Only hero is left, and it is on the second page, yet it must keep the first page's picture
    // alive too.
    Resources::UnloadUnusedAssets();
    WritePicture("figures.png", 64, 64);
    auto again = Resources::Load<Sprite>("figures/mascot");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->texture()->height(), 32);  // hero still holds the first page too

    // With the last two sprites gone nothing holds the pictures, so the loads below must read both
    // changed files, each now 64 high.
    hero.reset();
    again.reset();
    Resources::UnloadUnusedAssets();
    auto fresh = Resources::Load<Sprite>("figures/hero");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->texture()->height(), 64);
    EXPECT_EQ(Resources::Load<Sprite>("figures/mascot")->texture()->height(), 64);
}

}  // namespace
