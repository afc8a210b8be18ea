// What the renderer's inner loops may use beyond the x86-64 baseline (SSE2), chosen at run
// time:
//   if (render::HasAvx2()) FillAvx2(...); else FillSse2(...);
// Functions marked BW_AVX2 are compiled for AVX2 and must only be called when HasAvx2() holds.
// Tests turn AVX2 off with AllowAvx2(false) to run the SSE2 loops on any machine. Elsewhere
// than x86-64 none of this exists and the plain loops run.
#pragma once

#if defined(__SSE2__)
#include <immintrin.h>
#define BW_AVX2 __attribute__((target("avx2,popcnt")))

#include <atomic>

namespace engine::render {

namespace detail {
inline std::atomic<bool>& Avx2Allowed() {
    static std::atomic<bool> allowed{true};
    return allowed;
}
}  // namespace detail

inline bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has && detail::Avx2Allowed().load(std::memory_order_relaxed);
}
inline void AllowAvx2(bool allowed) { detail::Avx2Allowed().store(allowed); }

}  // namespace engine::render
#endif
