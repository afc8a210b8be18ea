// Debug lines are recorded for the frame they are drawn in, or for their duration.
#include "engine/log/debug_lines.h"
#include "engine/log/log.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

namespace {

TEST(DebugLines, ALineLastsItsFrameOrItsDuration) {
    engine::testing::World world;
    world.Step();
    engine::Debug::DrawLine({0, 0, 0}, {0, 10, 0}, engine::Color::red());
    engine::Debug::DrawLine({1, 0, 0}, {1, 5, 0}, engine::Color::white(), 0.05f);
    auto lines = engine::DebugLines::Current();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].end.y, 10.0f);
    EXPECT_EQ(lines[0].color, engine::Color::red());
    EXPECT_EQ(lines[1].duration, 0.05f);

    world.Step(0.02f);  // the plain line's frame is over; 0.02 s of the other's 0.05 have passed
    lines = engine::DebugLines::Current();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].start.x, 1.0f);
    world.Step(0.02f);
    EXPECT_EQ(engine::DebugLines::Current().size(), 1u);
    world.Step(0.02f);
    EXPECT_TRUE(engine::DebugLines::Current().empty());
}

}  // namespace
