// Feeds arbitrary bytes to the file store's decoders: as a whole file of each type, and as the
// payload of a segment list and of a text. Nothing may crash, hang or allocate beyond the
// input's size; whatever decodes must encode and decode again to the same values.
#include "foundation/file_store.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameSegments(const std::vector<SongSegment>& a, const std::vector<SongSegment>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].get_Label() != b[i].get_Label() || a[i].get_Flag() != b[i].get_Flag() ||
            !SameBits(a[i].get_Start(), b[i].get_Start()) || !SameBits(a[i].get_End(), b[i].get_End()))
            return false;
    }
    return true;
}

void CheckSegments(std::span<const std::uint8_t> payload) {
    std::vector<SongSegment> segments;
    std::string why;
    if (!FileStore::DecodeSegments(payload, segments, why)) {
        Check(segments.empty() && !why.empty());
        return;
    }
    Check(segments.size() <= payload.size() / 10);
    std::vector<std::uint8_t> again = FileStore::EncodeSegments(segments);
    std::vector<SongSegment> back;
    Check(FileStore::DecodeSegments(again, back, why));
    Check(SameSegments(segments, back));
}

void CheckText(std::span<const std::uint8_t> payload) {
    std::string text, why;
    if (!FileStore::DecodeText(payload, text, why)) return;
    Check(text.size() <= payload.size() * 3);  // a repaired byte becomes at most U+FFFD
    std::string back;
    Check(FileStore::DecodeText(FileStore::EncodeText(text), back, why));
    Check(back == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> input(data, size);
    for (FileStore::FileType type : {FileStore::FileType::Text, FileStore::FileType::SongSegments}) {
        std::span<const std::uint8_t> payload;
        std::string why;
        if (FileStore::DecodeRecord(input, type, payload, why) == FileStore::DecodeResult::Ok) {
            Check(payload.size() + 11 == size);
            type == FileStore::FileType::Text ? CheckText(payload) : CheckSegments(payload);
        }
        // Any payload wrapped as a file reads back as exactly that payload.
        std::vector<std::uint8_t> file = FileStore::EncodeRecord(type, input);
        Check(FileStore::DecodeRecord(file, type, payload, why) == FileStore::DecodeResult::Ok);
        Check(payload.size() == size && std::equal(payload.begin(), payload.end(), input.begin()));
    }
    CheckSegments(input);
    CheckText(input);
    return 0;
}
