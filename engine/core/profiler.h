// Profiler: the process's memory figures, as the diagnostics pages show them.
//
//   std::uint64_t used = engine::Profiler::GetHeapUsed();
//   std::uint64_t size = engine::Profiler::GetHeapSize();
//   engine::Profiler::SetFiguresForTesting({.heapSize = 64 << 20, .heapUsed = 16 << 20});
//
// Every figure is in bytes and read anew on each call: the heap from the allocator's own
// statistics (what it holds from the system, and what of that is handed out), the totals from
// the kernel's page counts of the process (resident as allocated, virtual size as reserved).
// A figure that cannot be read is 0. Tests fix the four figures until ResetForTesting.
#pragma once

#include <cstdint>

namespace engine {

struct MemoryFigures {
    std::uint64_t heapSize = 0;
    std::uint64_t heapUsed = 0;
    std::uint64_t totalAllocated = 0;
    std::uint64_t totalReserved = 0;
};

class Profiler {
public:
    // Bytes the allocator holds from the system, its arena and its separately mapped blocks.
    static std::uint64_t GetHeapSize();
    // Bytes of that handed out to the program.
    static std::uint64_t GetHeapUsed();
    // The process's resident memory.
    static std::uint64_t GetTotalAllocatedMemory();
    // The process's virtual address space.
    static std::uint64_t GetTotalReservedMemory();
    // The four at once.
    static MemoryFigures Sample();

    static void SetFiguresForTesting(const MemoryFigures& figures);
    // Back to reading the process.
    static void ResetForTesting();
};

}  // namespace engine
