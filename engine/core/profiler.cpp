/*
 * Reads heap figures from glibc's mallinfo2 and process totals from /proc/self/statm, and keeps no
 * reading between calls. The figures fixed for tests live in one optional that the getters check
 * first, so they hide the real readings until they are reset. The heap getters skip the statm
 * read, while the two totals go through Sample.
 */
#include "engine/core/profiler.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <optional>

namespace engine {

namespace {

std::optional<MemoryFigures>& FixedFigures() {
    static std::optional<MemoryFigures> fixed;
    return fixed;
}

MemoryFigures ReadHeap() {
    MemoryFigures f;
    struct mallinfo2 info = mallinfo2();
    // Separately mapped blocks are counted in neither arena nor uordblks, so they are added to
    // both sums: a 10 MB arena with 4 MB in use plus a 2 MB mapped block gives size 12 MB and used
    // 6 MB.
    f.heapSize = static_cast<std::uint64_t>(info.arena) + info.hblkhd;
    f.heapUsed = static_cast<std::uint64_t>(info.uordblks) + info.hblkhd;
    return f;
}

// /proc/self/statm: the virtual size and the resident set, in pages, come first.
void ReadTotals(MemoryFigures& f) {
    std::ifstream in("/proc/self/statm");
    std::uint64_t virtualPages = 0, residentPages = 0;
    if (!(in >> virtualPages >> residentPages)) return;
    long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pageSize <= 0) return;
    f.totalReserved = virtualPages * static_cast<std::uint64_t>(pageSize);
    f.totalAllocated = residentPages * static_cast<std::uint64_t>(pageSize);
}

}  // namespace

MemoryFigures Profiler::Sample() {
    if (FixedFigures()) return *FixedFigures();
    MemoryFigures f = ReadHeap();
    ReadTotals(f);
    return f;
}

std::uint64_t Profiler::GetHeapSize() { return FixedFigures() ? FixedFigures()->heapSize : ReadHeap().heapSize; }
std::uint64_t Profiler::GetHeapUsed() { return FixedFigures() ? FixedFigures()->heapUsed : ReadHeap().heapUsed; }
std::uint64_t Profiler::GetTotalAllocatedMemory() { return Sample().totalAllocated; }
std::uint64_t Profiler::GetTotalReservedMemory() { return Sample().totalReserved; }

void Profiler::SetFiguresForTesting(const MemoryFigures& figures) { FixedFigures() = figures; }
void Profiler::ResetForTesting() { FixedFigures().reset(); }

}  // namespace engine
