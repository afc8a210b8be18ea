#include "engine/render/draw_list.h"
#include "engine/render/frame_buffer.h"

#include <atomic>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::Color32;
using namespace engine::render;

// Clears recorded one after another: a later clear that covers an earlier one replaces it,
// any other keeps both. Areas of a few pixels to whole rows, at any offset, so the wide fill's
// ends show too. Checked against filling the pixels one by one.
TEST(RenderDrawListTest, ClearsLandInOrderWhateverTheyCover) {
    struct Case {
        const char* name;
        PixelRect first, second;
    };
    const Case cases[] = {
        {"smaller after larger", {0, 0, 37, 9}, {3, 2, 12, 5}},
        {"larger after smaller", {3, 2, 12, 5}, {0, 0, 37, 9}},
        {"the same twice", {1, 1, 30, 8}, {1, 1, 30, 8}},
        {"overlapping", {0, 0, 20, 9}, {10, 3, 37, 7}},
        {"one pixel short of covering", {2, 2, 30, 8}, {2, 2, 29, 8}},
        {"one pixel", {0, 0, 37, 9}, {36, 8, 37, 9}},
        {"whole rows", {5, 1, 9, 3}, {0, 2, 37, 6}},
    };
    const Color a(1, 0, 0), b(0, 0, 1);
    for (const Case& c : cases) {
        FrameBuffer frame(37, 9);
        DrawList list;
        list.Reset(frame.width(), frame.height());
        list.Clear(a, c.first);
        list.Clear(b, c.second);
        list.Execute(frame, frame.bounds());
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                auto inside = [&](const PixelRect& r) { return x >= r.xMin && x < r.xMax && y >= r.yMin && y < r.yMax; };
                const Color32 expected = inside(c.second) ? Color32(0, 0, 255, 255)
                                         : inside(c.first) ? Color32(255, 0, 0, 255)
                                                           : Color32(0, 0, 0, 255);
                ASSERT_EQ(frame.GetPixel(x, y), expected) << c.name << " at " << x << "," << y;
            }
    }
}

// Bands are handed out without a lock: over many runs of every size, each band of each run
// runs exactly once, and Run returns only when all of them are done.
TEST(RenderDrawListTest, BandWorkersRunEachBandOnce) {
    BandWorkers workers(4);
    std::vector<std::atomic<int>> runs(32);
    for (int run = 0; run < 3000; ++run) {
        const int bands = 1 + run % 17;
        for (auto& r : runs) r.store(0);
        workers.Run(bands, [&](int b) { runs[std::size_t(b)].fetch_add(1); });
        for (int b = 0; b < 32; ++b) ASSERT_EQ(runs[std::size_t(b)].load(), b < bands ? 1 : 0) << "run " << run << " band " << b;
    }
}

}  // namespace
