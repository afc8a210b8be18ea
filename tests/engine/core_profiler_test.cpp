/*
 * Checks the process memory figures in two ways: real samples taken around a large allocation, and
 * fixed figures put in by hand. The sampled tests compare differences or orderings, since absolute
 * values depend on the process. The fixed figures are shared by the whole process, so the test
 * that sets them also resets them before it ends.
 */
#include "engine/core/profiler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using engine::Profiler;

constexpr std::uint64_t kBlock = 64u << 20;

TEST(Profiler, TheProcessFiguresFollowABlockThatIsAllocatedAndTouched) {
    const engine::MemoryFigures before = Profiler::Sample();
    EXPECT_GT(before.totalAllocated, 0u);
    EXPECT_GE(before.totalReserved, before.totalAllocated);
    EXPECT_LE(before.heapUsed, before.heapSize);

    std::unique_ptr<char, decltype(&std::free)> block(static_cast<char*>(std::malloc(kBlock)), &std::free);
    ASSERT_TRUE(block);
    // Writing to the block makes the system back its pages with real memory; pages that are only
    // reserved might not show in the figures.
    std::memset(block.get(), 1, kBlock);
    const engine::MemoryFigures after = Profiler::Sample();
    EXPECT_GE(after.totalAllocated, before.totalAllocated + kBlock / 2);
    EXPECT_GE(after.totalReserved, before.totalReserved + kBlock / 2);
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator keeps no statistics of the C library's heap.
    EXPECT_GE(after.heapUsed, before.heapUsed + kBlock);
    EXPECT_GE(after.heapSize, before.heapSize + kBlock);
#endif
}

TEST(Profiler, FixedFiguresHoldUntilReset) {
    // The four values are heap size, heap used, total allocated and total reserved, in that order.
    Profiler::SetFiguresForTesting({1, 2, 3, 4});
    EXPECT_EQ(Profiler::GetHeapSize(), 1u);
    EXPECT_EQ(Profiler::GetHeapUsed(), 2u);
    EXPECT_EQ(Profiler::GetTotalAllocatedMemory(), 3u);
    EXPECT_EQ(Profiler::GetTotalReservedMemory(), 4u);
    Profiler::ResetForTesting();
    EXPECT_GT(Profiler::GetTotalAllocatedMemory(), 3u);
}

}  // namespace
