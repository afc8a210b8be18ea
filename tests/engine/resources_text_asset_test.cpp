/*
 * Checks how Resources turns a path without extension into a file and then into an asset. The
 * fixture points the search at two scratch folders; tests write real files there and look them up
 * through FindFile or load them. Roots, loaders and the assets being shared belong to Resources as
 * a whole, not to one test, so the fixture resets the roots afterwards.
 */
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"
#include "support/log_capture.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::Resources;
using engine::TextAsset;

// The stream is a temporary that closes at the end of the statement, so the bytes are on disk
// before the next lookup. Binary mode keeps line ends as given.
void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::set_roots({first.path().string(), second.path().string()}); }
    void TearDown() override { Resources::ResetRoots(); }

    // These are destroyed after TearDown, so the folders exist for as long as the roots name them.
    bwtest::ScratchDir first, second;
};

TEST_F(ResourcesTest, FindFileLooksThroughRootsThenExtensions) {
    Write(first.path() / "tables/progress.json", "{}");
    Write(second.path() / "tables/progress.txt", "later root");
    Write(second.path() / "only/second.bytes", "x");
    Write(first.path() / "plain", "no extension");
    fs::create_directories(first.path() / "folder.txt");  // a folder is no asset

    // The root counts before the extension: .txt is asked for first, yet the .json in the first
    // root wins over the .txt in the second.
    EXPECT_EQ(Resources::FindFile("tables/progress", {".txt", ".json"}), first / "tables/progress.json");
    // Extensions work with or without the leading dot.
    EXPECT_EQ(Resources::FindFile("only/second", {"txt", "bytes"}), second / "only/second.bytes");
    // An empty extension tries the bare name. An empty list, as in the last check, tries nothing
    // at all.
    EXPECT_EQ(Resources::FindFile("plain", {".txt", ""}), first / "plain");
    EXPECT_EQ(Resources::FindFile("folder", {".txt"}), std::nullopt);
    EXPECT_EQ(Resources::FindFile("tables/missing", {".txt", ".json"}), std::nullopt);
    EXPECT_EQ(Resources::FindFile("tables/progress", {}), std::nullopt);
}

TEST_F(ResourcesTest, PathsThatCouldLeaveTheRootsFindNothing) {
    Write(first.path() / "inside/ok.txt", "ok");
    // The file really exists beside the root, so a path that got out would find it instead of
    // merely missing.
    Write(first.path().parent_path() / (first.path().filename().string() + "-outside.txt"), "secret");
    // Paths are refused by their form, even where they would lead to ok.txt inside the root. The
    // last one needs its length of 14 (9 + 1 + 4), or the string would end at the null character.
    const std::string escapes[] = {
        "../" + first.path().filename().string() + "-outside",
        "inside/../../" + first.path().filename().string() + "-outside",
        (first.path() / "inside/ok").string(),
        "",
        "inside/",
        "inside//ok",
        "./inside/ok",
        "inside\\ok",
        std::string("inside/ok\0.png", 14),
    };
    for (const std::string& path : escapes) {
        SCOPED_TRACE(path);
        // A new capture for each path, so a warning from an earlier one cannot satisfy the check.
        bwtest::LogCapture log;
        EXPECT_EQ(Resources::FindFile(path, {".txt"}), std::nullopt);
        EXPECT_EQ(Resources::LoadTextAsset(path), nullptr);
        EXPECT_TRUE(log.Has(engine::LogType::Warning, "refused the resource path"));
    }
    // This file lies outside the scratch folder and has to be removed separately.
    std::remove((first.path().parent_path() / (first.path().filename().string() + "-outside.txt")).c_str());
    // The plain spelling loads, so the refusals above were not caused by a missing file.
    EXPECT_NE(Resources::LoadTextAsset("inside/ok"), nullptr);
}

TEST_F(ResourcesTest, TextAssetHasNameBytesAndCleanText) {
    const std::string raw = "\xEF\xBB\xBFkey = caf\xC3\xA9\nbad \xFF\xC3 end \xED\xA0\x80 \xF0\x9F\x8E\xB5";
    Write(first.path() / "languages/French.txt", raw);
    auto asset = Resources::Load<TextAsset>("languages/French");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->name(), "French");
    // The bytes keep the leading mark and the invalid parts; only the text is cleaned. There the
    // mark is dropped, FF and the lone C3 give one replacement each, and ED A0 80, an encoded
    // surrogate, gives three.
    EXPECT_EQ(std::string(asset->bytes().begin(), asset->bytes().end()), raw);
    EXPECT_EQ(asset->text(),
              "key = caf\xC3\xA9\nbad \xEF\xBF\xBD\xEF\xBF\xBD end \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD \xF0\x9F\x8E\xB5");

    Write(first.path() / "empty.json", "");
    auto empty = Resources::LoadTextAsset("empty");
    // An empty file is still an asset; null is kept for files that are not found.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), "");
    EXPECT_TRUE(empty->bytes().empty());

    EXPECT_EQ(Resources::LoadTextAsset("languages/Klingon"), nullptr);
}

// A sequence that starts validly but breaks off counts as one error, so E2 82 gives one
// replacement. Where the second byte is already impossible, each byte counts: C0 AF gives two and
// F4 90 80 80 four.
TEST(TextAssetDecode, InvalidSequencesBecomeOneReplacementEach) {
    struct Case {
        std::string in, out;
    };
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"plain", "plain"},
        {"\xC0\xAF", r + r},          // overlong form
        {"\xE2\x82", r},              // cut short at the end
        {"\xE2\x82x", r + "x"},       // cut short before ASCII
        {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},  // a mark after the start is text
    };
    for (const Case& c : cases) EXPECT_EQ(TextAsset::DecodeUtf8(c.in), c.out);
}

TEST_F(ResourcesTest, TheSameAssetIsHandedOutWhileHeld) {
    Write(first.path() / "table.json", "[1]");
    auto a = Resources::LoadTextAsset("table");
    auto b = Resources::Load<TextAsset>("table");
    // Compares pointers: both ways of loading give the same object.
    EXPECT_EQ(a, b);
    Write(first.path() / "table.json", "[2]");
    EXPECT_EQ(Resources::LoadTextAsset("table")->text(), "[1]");
    // Both holders must let go before unloading, or the asset would count as used and the old text
    // would stay.
    a.reset();
    b.reset();
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(Resources::LoadTextAsset("table")->text(), "[2]");
}

// A kind of asset added the way later asset types are: its own LoadResource, and a loader for
// loads by path alone.
class BlobAsset : public engine::Asset {
public:
    explicit BlobAsset(std::string name, std::string file) : Asset(std::move(name)), file(std::move(file)) {}
    // Resources::Load<BlobAsset> relies on this function for the file lookup and the construction.
    // Null means not found, and the name is the file name without folder or extension.
    static std::shared_ptr<BlobAsset> LoadResource(std::string_view path) {
        auto file = Resources::FindFile(path, {".blob"});
        if (!file) return nullptr;
        return std::make_shared<BlobAsset>(fs::path(*file).stem().string(), *file);
    }
    std::string file;
};

TEST_F(ResourcesTest, NewAssetTypesPlugIn) {
    Write(second.path() / "things/box.blob", "b");
    Write(first.path() / "things/note.txt", "n");
    auto box = Resources::Load<BlobAsset>("things/box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name(), "box");
    // The file exists, but only as .txt, which this type does not look for.
    EXPECT_EQ(Resources::Load<BlobAsset>("things/note"), nullptr);

    // By path alone: text assets are always known; the new type once registered.
    EXPECT_NE(std::dynamic_pointer_cast<TextAsset>(Resources::Load("things/note")), nullptr);
    EXPECT_EQ(Resources::Load("things/box"), nullptr);
    // The loader goes through the typed Load, so loading by path alone yields the object already
    // held in box.
    Resources::RegisterLoader([](std::string_view path) { return Resources::Load<BlobAsset>(path); });
    EXPECT_EQ(std::dynamic_pointer_cast<BlobAsset>(Resources::Load("things/box")), box);
    EXPECT_EQ(Resources::Load("things/none"), nullptr);
}

// Runs without the fixture, so it resets the roots itself before looking at them.
TEST(ResourcesRoots, DefaultRootsAreTheCommittedThenTheGeneratedFolder) {
    Resources::ResetRoots();
    ASSERT_EQ(Resources::roots().size(), 2u);
    EXPECT_EQ(Resources::roots()[0], BW_RESOURCES_DIR);
    EXPECT_EQ(Resources::roots()[1], BW_GENERATED_RESOURCES_DIR);
    // The build copies the bundled font into the generated folder.
    EXPECT_EQ(Resources::FindFile("fonts/DejaVuSans", {".ttf"}),
              std::string(BW_GENERATED_RESOURCES_DIR) + "/fonts/DejaVuSans.ttf");
}

}  // namespace
