// AnalysisCache: a finished analysis of a clip (every band with all its frames, the beats and
// their records) in a file of the file store, so that the next analysis of the same clip in
// whole-song mode can report the song ready without analysing it.
//
//     AnalysisCache cache{bands, low, mid, high, all, beats, beatTable, clip->name(), frames};
//     std::string why;
//     if (!cache.Save(why)) ... logged by the caller ...
//     std::optional<AnalysisCache> back = AnalysisCache::Load(clip->name(), why);
//     // back->low == back->bands[0]: the default bands are the same objects as list entries
//
// The file is named after the clip (the file store encodes the name, so any clip name stays
// inside its folder) and holds the store's container with type AnalysisCache around:
//   clip name, frame count, band count, each band (name, bins, frame count, threshold
//   multiplier and window, frame count again then the frames, seven 4-byte fields each),
//   the list indexes of the low, mid, high and all bands, the beats, the beat records.
// A load checks every count against the bytes and the record's frame count, the four indexes
// against the list and the beats for ascending order; a file that fails is no cache (`why`
// says what was wrong). Not stored: the tracker's histograms, counter and phase.
#pragma once

#include "music/analysis/band_analysis.h"
#include "music/analysis/beat.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct AnalysisCache {
    static constexpr const char* kExtension = ".analysis";

    std::vector<std::shared_ptr<BandAnalysis>> bands;
    std::shared_ptr<BandAnalysis> low;
    std::shared_ptr<BandAnalysis> mid;
    std::shared_ptr<BandAnalysis> high;
    std::shared_ptr<BandAnalysis> all;
    std::vector<int> beats;
    std::map<int, Beat> beatTable;
    std::string clipName;
    int frameCount = 0;

    // The store's file name of a clip's cache, and its full path.
    static std::string FileName(const std::string& clipName);
    static std::string GetPath(const std::string& clipName);
    static bool Exists(const std::string& clipName);

    // Replaces the clip's file. False (with the reason) when it cannot be written, or when a
    // default band is not in the band list.
    bool Save(std::string& why) const;
    static std::optional<AnalysisCache> Load(const std::string& clipName, std::string& why);

    // The payload without the disk.
    std::vector<std::uint8_t> Encode() const;
    static std::optional<AnalysisCache> Decode(std::span<const std::uint8_t> payload, std::string& why);
};
