/*
 * Turns a finished clip analysis into a flat byte payload and back, and keeps it in the file store
 * under a name derived from the clip. Save runs Encode and hands the bytes to the store; Load
 * fetches them and runs Decode. The payload carries no field tags, so Encode and Decode must
 * handle the same fields in the same order. Shared band pointers travel as positions in the band
 * list, which lets decoding restore the sharing. Engine errors raised on the way end as a failed
 * result with the reason in `why`.
 */
#include "music/analysis/analysis_cache.h"

#include "engine/runtime/binary_io.h"
#include "engine/runtime/errors.h"
#include "foundation/file_store.h"

#include <algorithm>

namespace {

// Must match what WriteFrame and ReadFrame move: six floats and one int of four bytes. ReadCount
// divides by it, so a field added to a frame has to be counted here too.
constexpr std::size_t kFrameBytes = 7 * 4;
// The smallest band and beat record in the payload: an empty name, five ints and a float.
constexpr std::size_t kSmallestBand = 1 + 6 * 4;
constexpr std::size_t kBeatRecordBytes = 4 + 4 + 4 + 4;
constexpr int kDefaultBandCount = 4;

// Finds the band by pointer identity, so an equal copy of a listed band does not count. A null
// band is refused even if the list holds a null.
std::uint32_t IndexOf(const std::vector<std::shared_ptr<BandAnalysis>>& bands, const std::shared_ptr<BandAnalysis>& band,
                      const char* which) {
    auto it = std::find(bands.begin(), bands.end(), band);
    if (!band || it == bands.end()) throw engine::InvalidOperationError(std::string("the ") + which + " band is not in the band list");
    return static_cast<std::uint32_t>(it - bands.begin());
}

void WriteFrame(engine::BinaryWriter& w, const AnalysisFrame& f) {
    w.WriteSingle(f.magnitude);
    w.WriteSingle(f.smoothedMagnitude);
    w.WriteSingle(f.flux);
    w.WriteSingle(f.threshold);
    w.WriteSingle(f.onset);
    w.WriteInt32(f.onsetRank);
    w.WriteSingle(f.valley);
}

AnalysisFrame ReadFrame(engine::BinaryReader& r) {
    AnalysisFrame f;
    f.magnitude = r.ReadSingle();
    f.smoothedMagnitude = r.ReadSingle();
    f.flux = r.ReadSingle();
    f.threshold = r.ReadSingle();
    f.onset = r.ReadSingle();
    f.onsetRank = r.ReadInt32();
    f.valley = r.ReadSingle();
    return f;
}

// Checks a count before the caller reserves or loops on it. Dividing the remaining bytes avoids
// the overflow that count times item size could give: with 280 bytes left and 28 per frame, 10
// frames pass and 11 throw.
std::uint32_t ReadCount(engine::BinaryReader& r, std::size_t smallestItem, const char* what) {
    const std::uint32_t count = r.ReadUInt32();
    if (count > r.Remaining() / smallestItem) throw engine::FormatError(std::string("more ") + what + " than bytes");
    return count;
}

}  // namespace

std::string AnalysisCache::FileName(const std::string& clipName) { return clipName + kExtension; }
std::string AnalysisCache::GetPath(const std::string& clipName) { return FileStore::GetFilePath(FileName(clipName)); }
bool AnalysisCache::Exists(const std::string& clipName) { return FileStore::Exists(FileName(clipName)); }

std::vector<std::uint8_t> AnalysisCache::Encode() const {
    // Resolved before the first byte is written, so a default band missing from the list throws
    // with nothing built.
    const std::uint32_t defaults[kDefaultBandCount] = {IndexOf(bands, low, "low"), IndexOf(bands, mid, "mid"),
                                                       IndexOf(bands, high, "high"), IndexOf(bands, all, "all")};
    engine::BinaryWriter w;
    w.WriteString(clipName);
    w.WriteInt32(frameCount);
    w.WriteUInt32(static_cast<std::uint32_t>(bands.size()));
    for (const auto& band : bands) {
        w.WriteString(band->name);
        w.WriteInt32(band->startBin);
        w.WriteInt32(band->endBin);
        w.WriteInt32(band->frameCount);
        w.WriteSingle(band->thresholdMultiplier);
        w.WriteInt32(band->thresholdWindow);
        // Decode accepts a band when this size and both stored frame counts agree, so the frames
        // must be filled to frameCount before saving.
        w.WriteUInt32(static_cast<std::uint32_t>(band->frames.size()));
        for (const AnalysisFrame& f : band->frames) WriteFrame(w, f);
    }
    // Same order as the slots in Decode: low, mid, high, all.
    for (std::uint32_t index : defaults) w.WriteUInt32(index);
    w.WriteUInt32(static_cast<std::uint32_t>(beats.size()));
    for (int beat : beats) w.WriteInt32(beat);
    w.WriteUInt32(static_cast<std::uint32_t>(beatTable.size()));
    for (const auto& [key, beat] : beatTable) {
        w.WriteInt32(key);
        w.WriteSingle(beat.length);
        w.WriteSingle(beat.tempo);
        w.WriteInt32(beat.frame);
    }
    return w.TakeBytes();
}

std::optional<AnalysisCache> AnalysisCache::Decode(std::span<const std::uint8_t> payload, std::string& why) {
    try {
        engine::BinaryReader r = engine::BinaryReader::View(payload);
        AnalysisCache c;
        c.clipName = r.ReadString();
        c.frameCount = r.ReadInt32();
        // Has to come before the cast to unsigned below, where -1 would turn into 4294967295.
        if (c.frameCount < 0) throw engine::FormatError("a negative frame count");
        const std::uint32_t bandCount = ReadCount(r, kSmallestBand, "bands");
        for (std::uint32_t b = 0; b < bandCount; ++b) {
            std::string name = r.ReadString();
            const int startBin = r.ReadInt32();
            const int endBin = r.ReadInt32();
            auto band = std::make_shared<BandAnalysis>(startBin, endBin, std::move(name));
            band->frameCount = r.ReadInt32();
            band->thresholdMultiplier = r.ReadSingle();
            band->thresholdWindow = r.ReadInt32();
            const std::uint32_t frames = ReadCount(r, kFrameBytes, "frames");
            if (band->frameCount != c.frameCount || frames != static_cast<std::uint32_t>(c.frameCount))
                throw engine::FormatError("band '" + band->name + "' has another frame count than the song");
            band->frames.reserve(frames);
            for (std::uint32_t k = 0; k < frames; ++k) band->frames.push_back(ReadFrame(r));
            c.bands.push_back(std::move(band));
        }
        std::shared_ptr<BandAnalysis>* defaults[kDefaultBandCount] = {&c.low, &c.mid, &c.high, &c.all};
        for (auto* slot : defaults) {
            const std::uint32_t index = r.ReadUInt32();
            // Also rejects a payload with no bands, as even index 0 is then out of range.
            if (index >= c.bands.size()) throw engine::FormatError("a default band outside the band list");
            *slot = c.bands[index];
        }
        const std::uint32_t beatCount = ReadCount(r, 4, "beats");
        c.beats.reserve(beatCount);
        for (std::uint32_t k = 0; k < beatCount; ++k) {
            const int beat = r.ReadInt32();
            // Equal neighbours fail too: 10, 20, 20 is refused at the third beat.
            if (!c.beats.empty() && beat <= c.beats.back()) throw engine::FormatError("beats out of order");
            c.beats.push_back(beat);
        }
        const std::uint32_t recordCount = ReadCount(r, kBeatRecordBytes, "beat records");
        for (std::uint32_t k = 0; k < recordCount; ++k) {
            const int key = r.ReadInt32();
            Beat beat;
            beat.length = r.ReadSingle();
            beat.tempo = r.ReadSingle();
            beat.frame = r.ReadInt32();
            c.beatTable[key] = beat;
        }
        // A repeated key overwrites its entry and leaves the map smaller than the count: keys 40,
        // 80, 40 give two entries for three records.
        if (c.beatTable.size() != recordCount) throw engine::FormatError("a beat record twice");
        if (!r.AtEnd()) throw engine::FormatError("bytes after the beat records");
        return c;
    } catch (const engine::Error& e) {
        // The half-built cache is dropped. Exceptions outside engine::Error, such as a failed
        // allocation, pass through to the caller.
        why = e.what();
        return std::nullopt;
    }
}

// Encodes in full before touching the store, so a failed encode leaves an existing file as it was.
// `why` is written on failure alone.
bool AnalysisCache::Save(std::string& why) const {
    std::vector<std::uint8_t> payload;
    try {
        payload = Encode();
    } catch (const engine::Error& e) {
        why = e.what();
        return false;
    }
    if (!FileStore::SaveRecord(FileName(clipName), FileStore::FileType::AnalysisCache, payload)) {
        why = "the file store could not write it";
        return false;
    }
    return true;
}

std::optional<AnalysisCache> AnalysisCache::Load(const std::string& clipName, std::string& why) {
    std::vector<std::uint8_t> payload;
    switch (FileStore::LoadRecord(FileName(clipName), FileStore::FileType::AnalysisCache, payload)) {
        case FileStore::LoadResult::Loaded: return Decode(payload, why);
        case FileStore::LoadResult::Missing: why = "no file"; return std::nullopt;
        case FileStore::LoadResult::WrongType: why = "the file holds another type"; return std::nullopt;
        case FileStore::LoadResult::Unreadable: why = "the file is unreadable or damaged"; return std::nullopt;
    }
    return std::nullopt;
}
