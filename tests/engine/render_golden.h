// Golden-image checks for the renderer tests: a frame is compared with a PNG kept in
// tests/fixtures/golden/. A missing golden image is written from the frame (to be looked at
// and committed); BW_UPDATE_GOLDEN=1 rewrites them all. Frames may differ from their golden
// image by small amounts (rounding of another compiler or machine): a pixel counts as
// different when a channel is off by more than kChannelTolerance, and at most
// kDifferentShare of the pixels may be.
#pragma once

#include "engine/render/frame_buffer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace bwtest {

constexpr int kChannelTolerance = 8;
constexpr double kDifferentShare = 0.002;

inline std::string GoldenPath(const std::string& name) {
    return std::string(BW_FIXTURES_DIR) + "/golden/" + name + ".png";
}

inline ::testing::AssertionResult MatchesGolden(const engine::render::FrameBuffer& frame, const std::string& name) {
    const std::string path = GoldenPath(name);
    std::string error;
    const char* update = std::getenv("BW_UPDATE_GOLDEN");
    if ((update && std::string(update) == "1") || !std::filesystem::exists(path)) {
        if (!frame.SavePNG(path, error)) return ::testing::AssertionFailure() << "cannot write " << path << ": " << error;
        std::printf("golden image written: %s (look at it before committing)\n", path.c_str());
        return ::testing::AssertionSuccess();
    }
    engine::render::FrameBuffer golden;
    if (!golden.LoadPNG(path, error)) return ::testing::AssertionFailure() << error;
    const std::string actual = (std::filesystem::temp_directory_path() / (name + ".actual.png")).string();
    if (golden.width() != frame.width() || golden.height() != frame.height()) {
        frame.SavePNG(actual, error);
        return ::testing::AssertionFailure() << name << ": size " << frame.width() << "x" << frame.height()
                                             << ", golden " << golden.width() << "x" << golden.height()
                                             << " (frame written to " << actual << ")";
    }
    std::size_t different = 0;
    int worst = 0;
    for (std::size_t i = 0; i < frame.pixels().size(); ++i) {
        const auto& a = frame.pixels()[i];
        const auto& b = golden.pixels()[i];
        int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        worst = std::max(worst, d);
        if (d > kChannelTolerance) ++different;
    }
    if (double(different) > kDifferentShare * double(frame.pixels().size())) {
        frame.SavePNG(actual, error);
        return ::testing::AssertionFailure() << name << ": " << different << " pixels differ (worst by " << worst
                                             << "); frame written to " << actual;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace bwtest
