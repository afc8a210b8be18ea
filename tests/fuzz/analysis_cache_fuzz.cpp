// Feeds arbitrary bytes to the analysis cache's payload decoder. Nothing may crash, hang or
// allocate beyond the input's size; whatever decodes keeps the analysis's rules (default bands
// in the list, every band as long as the song, beats ascending) and encodes to bytes that
// decode to the same encoding again.
#include "music/analysis/analysis_cache.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> payload(data, size);
    std::string why;
    const std::optional<AnalysisCache> cache = AnalysisCache::Decode(payload, why);
    if (!cache) {
        Check(!why.empty());
        return 0;
    }
    for (const auto& band : {cache->low, cache->mid, cache->high, cache->all})
        Check(band && std::find(cache->bands.begin(), cache->bands.end(), band) != cache->bands.end());
    std::size_t frames = 0;
    for (const auto& band : cache->bands) {
        Check(band->frames.size() == static_cast<std::size_t>(cache->frameCount));
        frames += band->frames.size();
    }
    Check(frames * 28 <= size);
    Check(std::is_sorted(cache->beats.begin(), cache->beats.end()));
    Check(std::adjacent_find(cache->beats.begin(), cache->beats.end()) == cache->beats.end());

    const std::vector<std::uint8_t> encoded = cache->Encode();
    const std::optional<AnalysisCache> back = AnalysisCache::Decode(encoded, why);
    Check(back.has_value());
    Check(back->Encode() == encoded);
    return 0;
}
