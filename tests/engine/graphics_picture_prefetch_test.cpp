// Pictures decoded ahead on worker threads: a prefetched file loads as a plain load would
// (pixels, failures and their log lines alike), is taken once, and matches its path as
// written or lexically normalised.
#include "engine/graphics/picture_prefetch.h"
#include "engine/graphics/texture2d.h"
#include "support/log_capture.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Texture2D;
namespace PicturePrefetch = engine::PicturePrefetch;

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::uint8_t> Png(int side, engine::Color32 colour) {
    Texture2D t(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) t.SetPixel(x, y, colour);
    return t.EncodeToPNG();
}

// What a load gave: the texture's size and first pixel, or null and the error lines logged.
struct Loaded {
    bool loaded = false;
    int width = 0;
    engine::Color32 first;
    std::vector<std::string> errors;
};

Loaded Load(const std::string& file) {
    bwtest::LogCapture log;
    Loaded r;
    if (auto t = Texture2D::FromFile(file)) {
        r.loaded = true;
        r.width = t->width();
        r.first = t->GetPixels32()[0];
    }
    for (const auto& e : log.entries)
        if (e.type == engine::LogType::Error) r.errors.push_back(e.message);
    return r;
}

TEST(PicturePrefetchTest, APrefetchedFileLoadsAsAPlainLoadWouldPicturesAndFailuresAlike) {
    bwtest::ScratchDir dir;
    WriteFile(dir / "tile.png", Png(4, {10, 200, 30, 255}));
    WriteFile(dir / "broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    struct Case {
        const char* what;
        std::string file;
        bool loads;
    } cases[] = {
        {"a picture", dir / "tile.png", true},
        {"bytes that are no picture", dir / "broken.png", false},
        {"a missing file", dir / "missing.png", false},
        {"a folder", dir.path().string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Loaded plain = Load(c.file);
        PicturePrefetch::Start({c.file});
        const Loaded prefetched = Load(c.file);
        EXPECT_EQ(prefetched.loaded, c.loads);
        EXPECT_EQ(prefetched.loaded, plain.loaded);
        EXPECT_EQ(prefetched.width, plain.width);
        EXPECT_EQ(prefetched.first, plain.first);
        EXPECT_EQ(prefetched.errors, plain.errors);
        EXPECT_EQ(prefetched.errors.empty(), c.loads);
    }
}

TEST(PicturePrefetchTest, AResultIsTakenOnceUnderItsNormalisedPathAndALaterLoadReadsTheFileAgain) {
    bwtest::ScratchDir dir;
    const std::string file = dir / "tile.png";
    WriteFile(file, Png(2, {255, 0, 0, 255}));
    PicturePrefetch::Start({(dir.path() / "." / "tile.png").string()});
    engine::DecodedImage picture;
    std::string error;
    // Waits for the worker: what it decoded is the file as it was then.
    ASSERT_EQ(PicturePrefetch::Take(file, picture, error), PicturePrefetch::Outcome::Decoded);
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(PicturePrefetch::Take(file, picture, error), PicturePrefetch::Outcome::NotPrefetched);

    PicturePrefetch::Start({file});
    WriteFile(file, Png(3, {0, 0, 255, 255}));
    PicturePrefetch::Clear();  // dropped: the next load reads the file as it is now
    EXPECT_EQ(Load(file).width, 3);
}

}  // namespace
