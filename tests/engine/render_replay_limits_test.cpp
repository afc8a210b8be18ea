// Recordings from anywhere: special files, files past the limits, quit while loading, and more
// fingers than a device has.
#include "engine/core/player_loop.h"
#include "engine/input/input.h"
#include "engine/render/input_recording.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using engine::render::InputRecorder;
using engine::render::InputReplay;

// Ends each line with a newline, the last one too, so the text holds exactly count lines. The
// reserve counts that extra byte, which spares regrowth when millions of lines are asked for.
std::string Lines(int count, const std::string& line) {
    std::string text;
    text.reserve(std::size_t(count) * (line.size() + 1));
    for (int i = 0; i < count; ++i) text += line + '\n';
    return text;
}

TEST(RenderReplayLimitsTest, SpecialFilesAreRefusedAtOnceBothWays) {
    bwtest::ScratchDir dir;
    for (const bwtest::SpecialPath& c : bwtest::MakeSpecialPaths(dir)) {
        InputReplay replay;
        std::string error;
        // Opening a fifo in the plain way waits for its other end, so the refusal has to come
        // without that wait or the test hangs.
        EXPECT_FALSE(replay.Load(c.path, error));
        EXPECT_NE(error.find(std::string(c.is) + ", not a regular file"), std::string::npos) << error;
        InputRecorder recorder;
        EXPECT_FALSE(recorder.Open(c.path, 10, 10, error));
        EXPECT_NE(error.find(c.is), std::string::npos) << error;
    }
    // The recorder opens paths for writing, so this shows that the refused fifo was not replaced
    // by a regular file.
    EXPECT_EQ(std::filesystem::status(dir / "fifo").type(), std::filesystem::file_type::fifo);
}

TEST(RenderReplayLimitsTest, SizeLinesAndLineLengthHaveLimits) {
    bwtest::ScratchDir dir;
    const std::string header = "beatwheel-input 1\n";
    const std::size_t limit = InputReplay::kMaxFileBytes;
    struct Case {
        std::size_t bytes;  // a sparse file of zeros: it reads, but is no recording
        const char* error;
    } sizes[] = {{limit, "line 1: longer than 4096 bytes"}, {limit + 1, "larger than the limit of 67108864 bytes"}};
    // A file of exactly the limit passes the size check and then fails as one overlong line, since
    // zeros hold no newline. One byte more fails on size.
    for (const Case& c : sizes) {
        {
            // The temporary stream closes at once and leaves an empty file, because truncate can
            // only resize a file that exists.
            std::ofstream(dir / "sparse");
        }
        ASSERT_EQ(::truncate((dir / "sparse").c_str(), off_t(c.bytes)), 0);
        InputReplay replay;
        std::string error;
        EXPECT_FALSE(replay.Load(dir / "sparse", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << c.bytes << ": " << error;
    }

    struct Text {
        std::string text;
        const char* error;  // null: it parses
    } texts[] = {
        {header + "#" + std::string(4095, 'x') + "\n", nullptr},
        {header + "#" + std::string(4096, 'x') + "\n", "line 2: longer than 4096 bytes"},
        {header + Lines(InputReplay::kMaxLines - 1, "#"), nullptr},
        {header + Lines(InputReplay::kMaxLines, "#"), "line 4000001: more lines than the limit of 4000000"},
    };
    for (const Text& t : texts) {
        InputReplay replay;
        std::string error;
        EXPECT_EQ(replay.Parse(t.text, error), t.error == nullptr) << error;
        if (t.error) {
            EXPECT_EQ(error, t.error);
        }
    }
}

TEST(RenderReplayLimitsTest, QuitStopsLoading) {
    bwtest::ScratchDir dir;
    std::ofstream(dir / "session") << "beatwheel-input 1\n" << Lines(1000, "frame 0.016");
    engine::PlayerLoop::RequestQuit();  // as SIGINT and SIGTERM do
    InputReplay replay;
    std::string error;
    EXPECT_FALSE(replay.Load(dir / "session", error));
    EXPECT_NE(error.find("was stopped"), std::string::npos) << error;
    EXPECT_EQ(replay.frameCount(), 0);
    // The quit request outlasts the failed load, so it has to be cleared before the same replay
    // can load the file. The count of 1000 then shows a load from the start.
    engine::PlayerLoop::ResetForTests();
    EXPECT_TRUE(replay.Load(dir / "session", error)) << error;
    EXPECT_EQ(replay.frameCount(), 1000);
}

TEST(RenderReplayLimitsTest, NoMoreFingersThanADeviceHas) {
    using engine::Input;
    engine::detail::InputControl::Reset();
    EXPECT_EQ(Input::maxTouches(), 20);
    for (int fingers : {19, 20, 21}) {
        engine::detail::InputControl::Reset();
        std::string text = "beatwheel-input 1\nframe 0.016\n";
        for (int f = 0; f < fingers; ++f) text += "touch-down " + std::to_string(f) + " 1 1\n";
        text += "frame 0.016\n";
        for (int f = 0; f < fingers; ++f) text += "touch-up " + std::to_string(f) + " 1 1\n";
        InputReplay replay;
        std::string error;
        ASSERT_TRUE(replay.Parse(text, error)) << error;
        double seconds = 0;
        // NextFrame feeds the recorded events and BeginFrame makes them show in Input, so the two
        // must run in this order. With 21 fingers, 21 go down and 20 are counted.
        ASSERT_TRUE(replay.NextFrame(seconds));
        engine::detail::InputControl::BeginFrame(1.0);
        EXPECT_EQ(Input::touchCount(), std::min(fingers, 20)) << fingers;
        ASSERT_TRUE(replay.NextFrame(seconds));
        engine::detail::InputControl::BeginFrame(2.0);
        EXPECT_EQ(Input::touchCount(), std::min(fingers, 20)) << fingers;  // all of them Ended
        // A touch still counts in the frame where it ends and is gone at the next BeginFrame, so a
        // third one is needed to reach zero.
        engine::detail::InputControl::BeginFrame(3.0);
        EXPECT_EQ(Input::touchCount(), 0) << fingers;
    }
    // Two hundred thousand fingers in one frame cost no more than a device's twenty each:
    // with the work per finger growing with the fingers down, this would not finish.
    engine::detail::InputControl::Reset();
    for (int f = 0; f < 200000; ++f) engine::InputFeed::TouchDown(f, {1, 1});
    engine::detail::InputControl::BeginFrame(1.0);
    EXPECT_EQ(Input::touchCount(), 20);
    // Input state is shared by the whole process, so the twenty touches still down would otherwise
    // reach later tests.
    engine::detail::InputControl::Reset();
}

}  // namespace
