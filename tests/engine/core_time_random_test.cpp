// Time as the loop steps it, and the seedable random generator.
#include "engine/random/random.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace engine;

namespace {

TEST(CoreTime, StepsAdvanceScaledAndRealTimeTogether) {
    engine::testing::World world;
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0f);
    world.Steps(3, 0.02f);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::time(), 0.06f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 0.06f);
    Time::set_timeScale(0.5f);
    world.Step(0.1f);
    // The scale halves the 0.1 step to 0.05, so time goes from 0.06 to 0.11, while the unscaled
    // delta keeps the full 0.1.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::time(), 0.11f);
    // A negative scale is clamped to 0, so time cannot run backwards.
    Time::set_timeScale(-3.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST(CoreTime, LongFramesAreCappedAndRealTimeRunsWhilePaused) {
    engine::testing::World world;
    // The cap applies to the game's delta only; the unscaled delta still reports the whole 2
    // seconds.
    world.Step(2.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.0f);
    float before = Time::realtimeSinceStartup();
    // Background time moves the real clock by 60 seconds but adds nothing to game time, which
    // still holds just the one capped frame.
    world.Background(60.0f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), before + 60.0f);
    EXPECT_FLOAT_EQ(Time::time(), Time::maximumDeltaTime());
}

TEST(CoreTime, WorldRunForAndResetBetweenWorlds) {
    {
        engine::testing::World world;
        world.RunFor(1.0f, 0.1f);
        EXPECT_GE(Time::time(), 1.0f - 1e-5f);
        // Ten steps of 0.1 can add up to slightly less than 1 in floating point, so an eleventh is
        // allowed.
        EXPECT_LE(Time::frameCount(), 11);
    }
    engine::testing::World fresh;
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(CoreRandom, SeededSequencesRepeat) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    Random::InitState(42);
    // The same seed and the same calls in the same order must give the same numbers; a call in
    // between would shift the sequence.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), first[static_cast<size_t>(i)]);
    EXPECT_EQ(Random::seed(), 42u);
}

TEST(CoreRandom, RangesAndTheirEnds) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The upper end of an integer range is excluded, giving 10 to 20, while a float range may
        // return both of its ends.
        int v = Random::Range(10, 21);
        ASSERT_GE(v, 10);
        ASSERT_LT(v, 21);
        seen.insert(v);
        float f = Random::Range(4.0f, 7.0f);
        ASSERT_GE(f, 4.0f);
        ASSERT_LE(f, 7.0f);
        float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        Vector2 c = Random::insideUnitCircle();
        ASSERT_LE(c.x * c.x + c.y * c.y, 1.0f);
    }
    // All 11 integers from 10 to 20 turn up in the 2000 draws, so neither end is lost.
    EXPECT_EQ(seen.size(), 11u);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(0, 0), 0);
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
    // The width of this range, 2^32 - 1, does not fit in an int, so it must be computed in a wider
    // or unsigned type.
    EXPECT_EQ(Random::Range(INT32_MIN, INT32_MAX) < INT32_MAX, true);
}

}  // namespace
