// The placeholder art: every listed sprite and every icon the data tables name resolves through
// the registry from the build's atlases; the generator writes the same bytes on every run; the
// registry's lookups and the palette's colours; the atlases' pictures and how their sprites lie.
#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "engine/testing/world.h"
#include "foundation/game_data_tables.h"
#include "platform/kits/skeleton_figures.h"
#include "services/sdk_manager.h"
#include "support/prefs_store.h"
#include "support/scratch_dir.h"
#include "ui/art/interface_sprites.h"
#include "ui/art/sprite_registry.h"
#include "ui/art/ui_palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>
#include <string>

namespace {

using engine::Ref;

// Checks the sprite atlases from three sides: what the registry resolves, what the generator
// executable writes, and how the sprites lie on their pages. The fixture loads the shipped sprites
// into a registry and indexes them, and its tests look names up or load the sheets directly. The
// generator tests run the executable into scratch folders and compare files byte for byte with
// each other and with the build's output. Lookup rules and palette colours need no shipped art, so
// they are tested on small sprites made in place and on a default palette.
class ShippedArt : public bwtest::PrefsStoreTest {
protected:
    void SetUp() override {
        // The override replaces the base fixture's set-up, so it has to be called explicitly, and
        // first, before anything is loaded.
        PrefsStoreTest::SetUp();
        engine::Resources::ResetRoots();
        registry = engine::GameObject::Create("Sprites")->AddComponent<SpriteRegistry>();
        registry->sprites = SpriteRegistry::LoadShippedSprites();
        // Built by hand after the list is assigned, because these tests step no frame and the
        // registry would otherwise have no index to search.
        registry->BuildIndex();
    }

    engine::testing::World world;
    Ref<SpriteRegistry> registry;
};

TEST_F(ShippedArt, EveryListedSpriteResolvesAtItsSizeWithItsBorder) {
    for (const InterfaceSprites::Entry& entry : InterfaceSprites::All) {
        auto sprite = registry->GetSprite(entry.name);
        // An assertion rather than an expectation: the sprite is dereferenced on the next line, so
        // a missing one must end the test here.
        ASSERT_TRUE(sprite) << entry.name;
        EXPECT_EQ(sprite->rect().width, float(entry.width)) << entry.name;
        EXPECT_EQ(sprite->rect().height, float(entry.height)) << entry.name;
        // An entry holds a single border width; it is compared with two components of the sprite's
        // border.
        EXPECT_EQ(sprite->border().x, float(entry.border)) << entry.name;
        EXPECT_EQ(sprite->border().w, float(entry.border)) << entry.name;
    }
    // The names callers use are among them.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(registry->GetSprite(InterfaceSprites::TabNormal[i]));
        EXPECT_TRUE(registry->GetSprite(InterfaceSprites::TabPressed[i]));
    }
    for (const char* name : {InterfaceSprites::Lock[0], InterfaceSprites::Lock[1], InterfaceSprites::ReloadBadges[0],
                             InterfaceSprites::ReloadBadges[1], InterfaceSprites::StoreHighlight,
                             InterfaceSprites::ViewFrames[3]})
        EXPECT_TRUE(registry->GetSprite(name)) << name;
    // The registry logs a warning for a name it can't find, so a log without warnings confirms
    // that none of the lookups above missed.
    EXPECT_FALSE(world.Logged(engine::LogType::Warning));
}

TEST_F(ShippedArt, EveryIconTheTablesNameResolves) {
    engine::GameObject::Create("Sdk")->AddComponent<SdkManager>();
    auto tables = engine::GameObject::Create("GameData")->AddComponent<GameDataTables>();
    tables->Show();
    // The tables must be done as soon as Show returns, since no frame is stepped in between. The
    // load error goes into the failure message.
    ASSERT_EQ(tables->get_State(), PresentationItem::StateDone) << tables->get_LoadError().value_or("");

    // A set, so an icon shared by several rows is looked up once.
    std::set<std::string> names;
    auto add = [&](const OptionalText& name) {
        // Rows may leave the name out or empty; neither counts as an icon to resolve.
        if (name && !name->empty()) names.insert(*name);
    };
    for (const auto& [id, item] : tables->items()) add(item.get_IconName());
    for (const auto& stage : tables->stages()) add(stage.get_IconName());
    for (const auto& rank : tables->ranks()) add(rank.get_IconName());
    for (const auto& achievement : tables->achievements()) add(achievement.get_IconName());
    for (const auto& skin : tables->stageSkins()) add(skin.get_IconName());
    for (const auto& [id, reward] : tables->rewardsById()) add(reward->get_IconName());
    // The comma joins both calls into the loop's one statement. For store entries, premium packs
    // and store items the second text is looked up as a sprite name too.
    for (const auto& entry : tables->storeEntries()) add(entry.get_IconName()), add(entry.get_TextB());
    for (const auto& pack : tables->premiumPacks()) add(pack.get_IconName()), add(pack.get_TextB());
    for (const auto& item : tables->storeItems()) add(item.get_IconName()), add(item.get_TextB());

    // Guards the loop below, which would pass without checking a thing if the tables came back
    // empty.
    EXPECT_GT(names.size(), 60u);
    for (const std::string& name : names) EXPECT_TRUE(registry->GetSprite(name)) << name;
}

// Reads in binary mode so that no byte is translated on the way. A file that can't be opened gives
// an empty string, which the caller's check for emptiness catches.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Passes the tables folder, the skeleton folder and the output folder in that order, quoted so
// that a path with spaces stays one argument. Normal output is dropped while errors remain
// visible; the result is the status from the shell, 0 on success.
int RunGenerator(const std::filesystem::path& out) {
    std::string command = std::string("'") + BW_SPRITES_EXE + "' '" + BW_DATA_TABLES_DIR + "' '" +
                          BW_SKELETON_DATA_DIR + "' '" + out.string() + "' > /dev/null";
    return std::system(command.c_str());
}

// The files of a folder by name.
std::set<std::string> FilesIn(const std::filesystem::path& dir) {
    // Directory iteration has no set order; the sorted set makes two folders comparable with a
    // plain equality.
    std::set<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(dir)) names.insert(file.path().filename().string());
    return names;
}

// Every file the generator writes, pages included, has the same bytes on each run and in the
// build; a page that an earlier, larger atlas left in the folder is removed.
TEST(SpriteGenerator, TwoRunsWriteTheSameBytesAsTheBuild) {
    bwtest::ScratchDir first, second;
    // Only the second folder is prepared. The first is left bare, so the generator also has to
    // create the sprites folder itself.
    std::filesystem::create_directories(second.path() / "sprites");
    // Each stream is a temporary that closes at the end of its statement, so the old pages are on
    // disk before the generator runs.
    for (const char* stale : {"icons_2.png", "icons_3.png"}) std::ofstream(second.path() / "sprites" / stale) << "old";
    for (const auto* dir : {&first, &second}) ASSERT_EQ(RunGenerator(dir->path()), 0);
    const auto built = std::filesystem::path(BW_GENERATED_RESOURCES_DIR) / "sprites";
    const auto files = FilesIn(first.path() / "sprites");
    // The first folder never held the stale pages, so equal listings mean that the second run
    // removed both.
    EXPECT_EQ(files, FilesIn(second.path() / "sprites"));
    EXPECT_EQ(files.count("icons_2.png"), 0u);
    for (const char* sheet : {InterfaceSprites::InterfaceSheet, InterfaceSprites::IconSheet, platform::FigureSheet,
                              InterfaceSprites::WheelSkinSheet})
        for (const char* extension : {".png", ".sheet"})
            EXPECT_EQ(files.count(std::filesystem::path(std::string(sheet) + extension).filename().string()), 1u)
                << sheet << extension;
    for (const std::string& file : files) {
        std::string bytes = ReadAll(first.path() / "sprites" / file);
        // Two unreadable files would compare equal as empty strings, so emptiness is ruled out
        // first.
        EXPECT_FALSE(bytes.empty()) << file;
        EXPECT_EQ(bytes, ReadAll(second.path() / "sprites" / file)) << file;
        EXPECT_EQ(bytes, ReadAll(built / file)) << file;
    }
}

// Each atlas picture is at most 1024 a side, so that they decode side by side; the sprites of
// one picture keep a clear pixel between them and its edges, which bilinear sampling at a
// sprite's edge reads.
TEST_F(ShippedArt, AtlasPagesAreAtMostTheirSideWithTheSpritesApart) {
    for (const char* path : {InterfaceSprites::InterfaceSheet, InterfaceSprites::IconSheet, platform::FigureSheet,
                             InterfaceSprites::WheelSkinSheet}) {
        auto sheet = engine::SpriteSheet::LoadResource(path);
        ASSERT_TRUE(sheet) << path;
        for (const auto& texture : sheet->textures()) {
            EXPECT_LE(texture->width(), 1024) << path;
            EXPECT_LE(texture->height(), 1024) << path;
        }
        const auto& all = sheet->sprites();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const engine::Rect a = all[i]->rect();
            const auto& t = *all[i]->texture();
            // A page 1024 wide allows sprites from x = 1 up to a right edge of 1023, which leaves
            // one pixel free on either side; the same holds for height.
            EXPECT_TRUE(a.x >= 1 && a.y >= 1 && a.xMax() <= float(t.width() - 1) && a.yMax() <= float(t.height() - 1))
                << path << ": " << all[i]->name();
            // Starting at i + 1 compares each pair once and never a sprite with itself.
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                // Positions are relative to their own texture, so sprites on different pages can't
                // collide.
                if (all[j]->texture() != all[i]->texture()) continue;
                const engine::Rect b = all[j]->rect();
                // A gap along one axis is enough. A sprite with x = 1 and width 9 ends at 10;
                // pixel 10 stays clear, and a neighbour to its right may begin at 11.
                const bool apart = a.xMax() + 1 <= b.x || b.xMax() + 1 <= a.x || a.yMax() + 1 <= b.y || b.yMax() + 1 <= a.y;
                EXPECT_TRUE(apart) << path << ": " << all[i]->name() << " and " << all[j]->name();
            }
        }
    }
}

TEST(SpriteGenerator, RefusesAMissingTableOrSkeletonFolder) {
    bwtest::ScratchDir out;
    // A path inside the fresh scratch folder that is never created.
    const std::string none = (out.path() / "none").string();
    // Each case breaks one argument and keeps the other valid, so a refusal can be put down to the
    // folder that is missing.
    for (const auto& [tables, skeletons] : {std::pair<std::string, std::string>{none, BW_SKELETON_DATA_DIR},
                                            std::pair<std::string, std::string>{BW_DATA_TABLES_DIR, none}}) {
        // Built here because RunGenerator fixes both input folders. Errors are expected, so they
        // are the stream that is silenced.
        std::string command = std::string("'") + BW_SPRITES_EXE + "' '" + tables + "' '" + skeletons + "' '" +
                              out.path().string() + "' 2> /dev/null";
        EXPECT_NE(std::system(command.c_str()), 0) << command;
        // A refused run must not leave an interface picture behind. Both cases share the output
        // folder, so the second check covers the first run as well.
        EXPECT_FALSE(std::filesystem::exists(out.path() / (std::string(InterfaceSprites::InterfaceSheet) + ".png")));
    }
}

// Makes a new sprite on each call, so two with the same name are still different objects and the
// test can tell by pointer which one was returned.
std::shared_ptr<engine::Sprite> Named(const std::string& name) {
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    auto sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 4, 4), {0.5f, 0.5f});
    sprite->set_name(name);
    return sprite;
}

TEST(SpriteRegistryLookup, FirstOfANameWinsGapsAreSkippedAndAMissIsLoggedOnce) {
    engine::testing::World world;
    auto registry = engine::GameObject::Create("Sprites")->AddComponent<SpriteRegistry>();
    auto firstStar = Named("star"), secondStar = Named("star"), moon = Named("moon");
    // Holds a gap at index 1 and a repeated name at index 2, ahead of the moon at index 3.
    registry->sprites = {firstStar, nullptr, secondStar, moon};

    EXPECT_EQ(registry->GetSprite("star"), nullptr);  // before the registry starts
    world.Step();                                     // Start builds the index
    EXPECT_EQ(registry->GetSprite("star"), firstStar);
    EXPECT_EQ(registry->GetSprite("moon"), moon);
    // The index stores positions in the original list: the gap and the repeated star still count,
    // so the moon is at 3.
    EXPECT_EQ(registry->spriteIndex.at("moon"), 3);

    // Cleared so that the count below covers just the two lookups of the missing name, of which
    // only the first may warn.
    world.ClearLog();
    EXPECT_EQ(registry->GetSprite("sun"), nullptr);
    EXPECT_EQ(registry->GetSprite("sun"), nullptr);
    EXPECT_EQ(world.CountLogs(engine::LogType::Warning), 1);
    EXPECT_TRUE(world.Logged(engine::LogType::Warning, "'sun'"));
}

TEST(UiPaletteColours, EachFieldHoldsItsBytesOver255) {
    UiPalette palette;
    struct Row {
        engine::Color colour;
        int r, g, b;
    };
    // The rows copy the colours when the table is built, so the later change to the palette
    // doesn't reach them.
    const Row rows[] = {
        {palette.get_Cyan(), 59, 232, 253},          {palette.get_Orange(), 245, 118, 64},
        {palette.get_Pink(), 237, 38, 118},          {palette.get_Green(), 16, 175, 90},
        {palette.get_Purple(), 183, 80, 255},        {palette.get_Teal(), 120, 225, 225},
        {palette.get_PaleCyan(), 207, 250, 255},     {palette.get_Grey(), 156, 156, 156},
        {palette.get_LightGrey(), 187, 187, 187},    {palette.get_DarkGrey(), 100, 100, 100},
        {palette.get_AccentOrange(), 245, 118, 64},  {palette.get_NearBlack(), 47, 47, 47},
        {palette.get_White(), 255, 255, 255},        {palette.get_MidGrey(), 152, 152, 152},
        {palette.get_AccentPurple(), 183, 80, 255},  {palette.get_Lilac(), 220, 170, 255},
        {palette.get_DisabledGrey(), 156, 156, 156}, {palette.get_DisabledLightGrey(), 187, 187, 187},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Compared exactly: the palette has to hold the same float that the division gives, such
        // as 59 / 255 for the red of cyan.
        EXPECT_EQ(rows[i].colour.r, float(rows[i].r) / 255.0f) << i;
        EXPECT_EQ(rows[i].colour.g, float(rows[i].g) / 255.0f) << i;
        EXPECT_EQ(rows[i].colour.b, float(rows[i].b) / 255.0f) << i;
        EXPECT_EQ(rows[i].colour.a, 1.0f) << i;
    }
    // Equal values are separate fields: changing one leaves its twin alone.
    palette.accentOrange = engine::Color::black();
    // Both oranges start as 245, 118, 64. After the accent is set to black, this one must still
    // have its green of 118 / 255.
    EXPECT_EQ(palette.get_Orange().g, 118.0f / 255.0f);
}

TEST(UiPaletteColours, CategoriesZeroToFourHaveColoursOthersAreClear) {
    UiPalette palette;
    const engine::Color clear(0.0f, 0.0f, 0.0f, 0.0f);
    struct Row {
        int category;
        engine::Color expected;
    };
    // The categories -1 and 5 lie just outside the valid range on either side; they give a colour
    // whose alpha is zero too.
    const Row rows[] = {{-1, clear},
                        {0, palette.get_Cyan()},
                        {1, palette.get_Orange()},
                        {2, palette.get_Pink()},
                        {3, palette.get_Green()},
                        {4, palette.get_Purple()},
                        {5, clear}};
    for (const Row& row : rows) EXPECT_EQ(palette.GetCategoryColor(row.category), row.expected) << row.category;
}

}  // namespace
