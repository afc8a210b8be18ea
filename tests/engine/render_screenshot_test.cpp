/*
 * Checks which paths a frame can be saved to as a PNG and which files can be loaded back. Ordinary
 * paths are proved by a round trip that compares pixels. Special files and a link must be refused
 * with an error naming their kind, and what lies behind them must stay as it was.
 */
#include "engine/render/frame_buffer.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::render::FrameBuffer;

TEST(RenderScreenshotTest, OnlyARegularFileOrANewPathIsWritten) {
    bwtest::ScratchDir dir;
    FrameBuffer frame(4, 3);
    frame.SetPixel(1, 2, {10, 200, 30, 255});
    std::string error;

    std::ofstream(dir / "old.png") << "an old screenshot";
    // Covers replacing a file, making a new one, and making one whose parent folder does not exist
    // yet.
    for (const char* name : {"old.png", "new.png", "deeper/new.png"}) {
        ASSERT_TRUE(frame.SavePNG(dir / name, error)) << name << ": " << error;
        FrameBuffer back;
        ASSERT_TRUE(back.LoadPNG(dir / name, error)) << error;
        EXPECT_EQ(back.pixels(), frame.pixels());
    }

    std::vector<bwtest::SpecialPath> refused = bwtest::MakeSpecialPaths(dir);
    std::erase_if(refused, [](const bwtest::SpecialPath& p) { return p.path == "/dev/zero"; });  // not ours
    std::ofstream(dir / "elsewhere") << "not a screenshot";
    fs::create_symlink(dir / "elsewhere", dir / "link.png");
    // The link leads to a regular file, so following it before checking the kind would let the
    // save through and overwrite the target.
    refused.push_back({dir / "link.png", "a link"});
    for (const bwtest::SpecialPath& c : refused) {
        EXPECT_FALSE(frame.SavePNG(c.path, error)) << c.path;
        EXPECT_NE(error.find(std::string(c.is) + ", not a regular file"), std::string::npos) << error;
    }
    EXPECT_EQ(bwtest::ReadText(dir / "elsewhere"), "not a screenshot");
    EXPECT_TRUE(fs::is_empty(dir / "folder"));

    FrameBuffer g;
    EXPECT_FALSE(g.LoadPNG(dir / "fifo", error));
    EXPECT_FALSE(g.LoadPNG(dir / "elsewhere", error));
    EXPECT_NE(error.find("not a PNG"), std::string::npos) << error;
}

}  // namespace
