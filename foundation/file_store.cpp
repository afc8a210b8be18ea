/*
 * Keeps each named value in one file that carries its own type, version and checksum. A save turns
 * the value into payload bytes, wraps them in the container and replaces the file under its
 * encoded name; a load goes the other way and checks each layer before the next one is read. The
 * text and segment functions sit on SaveRecord and LoadRecord, so folder access, container checks
 * and the removal of damaged files are handled in one place. Every call opens the folder anew, so
 * no call has to come first. The size functions at the end do not use the store.
 */
#include "foundation/file_store.h"

#include "engine/core/application.h"
#include "engine/log/log.h"
#include "engine/runtime/binary_io.h"
#include "engine/hash/sha256.h"
#include "engine/runtime/errors.h"
#include "engine/runtime/files.h"
#include "engine/runtime/text.h"

#include <array>
#include <cstring>
#include <string_view>

#include <sys/stat.h>

namespace {

// Changing this name leaves existing files behind, because loads look only in the folder of this
// name.
constexpr const char* kFolderName = "store";
// Seven bytes stand before the payload and four after it, so an empty payload gives an 11-byte
// file, the smallest that DecodeRecord accepts. Both sizes must follow what EncodeRecord writes.
constexpr std::size_t kHeaderSize = 4 + 2 + 1;  // magic, version, type
constexpr std::size_t kChecksumSize = 4;

// ---- Checksum ----

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    // Filled once, on the first call; other threads wait while a function-local static is
    // initialised. Entry i is the result of pushing the byte value i through eight single-bit
    // steps, which lets the loop below take a whole byte at a time.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The all-ones start makes leading zero bytes count, and the final inversion completes the
    // usual CRC-32. Both belong to the file format: with either changed, existing files would fail
    // as damaged and LoadRecord would remove them. Empty input gives 0.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// ---- Folder ----

// The store's folder, reached from the data folder without following a link: a store folder
// that is a link (or anything but a folder) is refused, and every record is then reached by
// name from this folder, so nothing outside the data folder is written, read or deleted.
engine::FileStatus OpenStore(bool create, engine::Folder& store, std::string& error) {
    return store.OpenChild(engine::Application::persistentDataPath(), kFolderName, create, error);
}

// ---- Names ----

// A long name's encoding: the kept start, this marker and the hash, then the extension. An
// encoding of any other name has '%' only before two hex digits, so it never holds the marker
// and can never equal a long name's; two long names part by their hash.
constexpr const char* kLongNameMarker = "%~";
constexpr std::size_t kLongNameHashDigits = 32;  // 128 bits of SHA-256

// The unsigned type matters: as negative chars, the bytes from 0x80 up would pass the
// control-character test, and UTF-8 names would be escaped throughout.
bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '%';
}

void AppendEscape(std::string& out, unsigned char c) {
    // Two digits are written even for small values, so an escape has a fixed length of three
    // bytes, which SafeCut relies on. A slash, 0x2F, becomes "%2F".
    static const char* hex = "0123456789ABCDEF";
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 0x0F];
}

// The longest prefix of `s` no longer than `limit` bytes that ends neither inside a %XX escape
// nor inside a UTF-8 sequence.
std::size_t SafeCut(const std::string& s, std::size_t limit) {
    // For "ab%2Fcd" and a limit of 4, the '%' lies two bytes before the cut, which moves back to 2
    // and keeps "ab". With a limit of 5 the escape is whole, its '%' lies three bytes back, and
    // the cut stays.
    std::size_t cut = std::min(limit, s.size());
    // Back out of an escape: a '%' in the last two bytes before the cut.
    for (std::size_t back = 1; back <= 2 && back <= cut; ++back) {
        if (s[cut - back] == '%') {
            cut -= back;
            break;
        }
    }
    // Back out of a multi-byte character: never cut just before a continuation byte.
    while (cut > 0 && cut < s.size() && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

// ---- Paths ----

std::string FileStore::GetFolderPath() {
    // Only builds the text of the path; the folder may not exist yet. Loads and saves go through
    // OpenStore instead, which checks for links.
    return engine::Application::persistentDataPath() + "/" + kFolderName + "/";
}

bool FileStore::EnsureFolder(std::string& error) {
    engine::Folder store;
    return OpenStore(/*create=*/true, store, error) == engine::FileStatus::Ok;
}

std::string FileStore::GetFilePath(const std::string& fileName) {
    return GetFolderPath() + EncodeFileName(fileName);
}

std::string FileStore::EncodeFileName(const std::string& fileName) {
    std::string out;
    out.reserve(fileName.size());
    for (std::size_t i = 0; i < fileName.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(fileName[i]);
        // Escaping '%' itself keeps encodings distinct: "a/b" becomes "a%2Fb", while a name that
        // is already "a%2Fb" becomes "a%252Fb". For "..", escaping the first dot is enough and
        // gives "%2E.".
        if (NeedsEscape(c) || (i == 0 && c == '.')) {
            AppendEscape(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    // The length is measured after escaping, since that is the name on disk: 70 slashes take 210
    // bytes and get the long form.
    if (out.size() <= MaxNameLength) return out;

    // Too long: keep the start and a short extension, and tell names apart by a hash.
    constexpr std::size_t kMaxExtension = 16;
    std::string extension;
    std::size_t dot = out.rfind('.');
    // The 16 bytes include the dot. A last dot further from the end is treated as part of the
    // name, and no extension is kept.
    if (dot != std::string::npos && dot > 0 && out.size() - dot <= kMaxExtension) extension = out.substr(dot);
    // Hashes the whole unescaped name, so a difference in the part that is cut away still changes
    // the result.
    const std::string hash =
        kLongNameMarker + engine::Sha256::HexDigest(fileName).substr(0, kLongNameHashDigits);
    // Marker and digits take 34 bytes, which leaves 166 for the start without an extension, 162
    // with ".txt" and 150 with the longest one, so the subtraction cannot go below zero.
    std::size_t budget = MaxNameLength - hash.size() - extension.size();
    return out.substr(0, SafeCut(out, budget)) + hash + extension;
}

// ---- Encoding and decoding ----

std::vector<std::uint8_t> FileStore::EncodeRecord(FileType type, std::span<const std::uint8_t> payload) {
    engine::BinaryWriter w;
    for (int i = 0; i < 4; ++i) w.WriteByte(static_cast<std::uint8_t>(Magic[i]));
    w.WriteUInt16(FormatVersion);
    w.WriteByte(static_cast<std::uint8_t>(type));
    w.WriteBytes(payload);
    // The checksum is computed before it is appended, so it covers the header and the payload but
    // not itself.
    w.WriteUInt32(Crc32(w.Bytes().data(), w.Bytes().size()));
    return w.TakeBytes();
}

FileStore::DecodeResult FileStore::DecodeRecord(std::span<const std::uint8_t> file, FileType type,
                                                std::span<const std::uint8_t>& payload, std::string& why) {
    payload = {};
    // The size test comes first because the fixed offsets read below, and the subtraction for the
    // body, need at least 11 bytes.
    if (file.size() < kHeaderSize + kChecksumSize || std::memcmp(file.data(), Magic, 4) != 0) {
        why = "not a store file";
        return DecodeResult::Damaged;
    }
    const std::size_t body = file.size() - kChecksumSize;
    const std::uint32_t stored = static_cast<std::uint32_t>(file[body]) |
                                 (static_cast<std::uint32_t>(file[body + 1]) << 8) |
                                 (static_cast<std::uint32_t>(file[body + 2]) << 16) |
                                 (static_cast<std::uint32_t>(file[body + 3]) << 24);
    // Checked before version and type, so that a flipped bit in those fields counts as damage.
    // LoadRecord deletes damaged files but keeps other versions, so a new format must keep the
    // magic and this trailing checksum, or this code would delete its files.
    if (Crc32(file.data(), body) != stored) {
        why = "checksum mismatch";
        return DecodeResult::Damaged;
    }
    const std::uint16_t version = static_cast<std::uint16_t>(file[4] | (file[5] << 8));
    if (version != FormatVersion) {
        why = "format version " + std::to_string(version) + ", not " + std::to_string(FormatVersion);
        return DecodeResult::OtherVersion;
    }
    if (file[6] != static_cast<std::uint8_t>(type)) {
        why = "type " + std::to_string(file[6]) + ", not " + std::to_string(static_cast<int>(type));
        return DecodeResult::WrongType;
    }
    // A view into the caller's buffer, valid only as long as that buffer. For a 16-byte file, body
    // is 12 and the payload is the 5 bytes from offset 7.
    payload = file.subspan(kHeaderSize, body - kHeaderSize);
    return DecodeResult::Ok;
}

std::vector<std::uint8_t> FileStore::EncodeText(const std::string& text) {
    engine::BinaryWriter w;
    w.WriteString(text);
    return w.TakeBytes();
}

bool FileStore::DecodeText(std::span<const std::uint8_t> payload, std::string& text, std::string& why) {
    try {
        engine::BinaryReader r = engine::BinaryReader::View(payload);
        std::string value = r.ReadString();
        // Leftover bytes mean that the payload has another layout, even if its beginning happened
        // to read as a text.
        if (!r.AtEnd()) throw engine::FormatError("bytes after the text");
        text = std::move(value);
        return true;
    } catch (const engine::Error& e) {
        why = e.what();
        return false;
    }
}

std::vector<std::uint8_t> FileStore::EncodeSegments(const std::vector<SongSegment>& segments) {
    engine::BinaryWriter w;
    // The count, then label, flag, start and end for each segment: DecodeSegments reads in exactly
    // this order, and a change here needs a new FormatVersion.
    w.WriteUInt32(static_cast<std::uint32_t>(segments.size()));
    for (const SongSegment& s : segments) {
        w.WriteString(s.get_Label());
        w.WriteByte(s.get_Flag());
        w.WriteSingle(s.get_Start());
        w.WriteSingle(s.get_End());
    }
    return w.TakeBytes();
}

bool FileStore::DecodeSegments(std::span<const std::uint8_t> payload, std::vector<SongSegment>& segments,
                               std::string& why) {
    constexpr std::size_t kSmallestSegment = 1 + 1 + 4 + 4;  // empty label, flag, start, end
    try {
        engine::BinaryReader r = engine::BinaryReader::View(payload);
        const std::uint32_t count = r.ReadUInt32();
        // Bounds the count before memory is reserved for it. With 25 bytes left at most two
        // segments of 10 bytes fit, so a count of 3 is refused. Dividing avoids the overflow that
        // multiplying a large count could bring.
        if (count > r.Remaining() / kSmallestSegment) throw engine::FormatError("more segments than bytes");
        std::vector<SongSegment> list;
        list.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            // Read into locals first, because C++ does not fix the order in which the arguments of
            // a call are evaluated.
            std::string label = r.ReadString();
            const std::uint8_t flag = r.ReadByte();
            const float start = r.ReadSingle();
            const float end = r.ReadSingle();
            list.emplace_back(flag, std::move(label), start, end);
        }
        if (!r.AtEnd()) throw engine::FormatError("bytes after the last segment");
        // The caller's list is replaced only after everything has been read, so a failure leaves
        // it as it was.
        segments = std::move(list);
        return true;
    } catch (const engine::Error& e) {
        why = e.what();
        return false;
    }
}

// ---- Saving and loading ----

bool FileStore::SaveRecord(const std::string& fileName, FileType type, std::span<const std::uint8_t> payload) {
    if (fileName.empty()) return false;
    engine::Folder store;
    std::string error;
    if (OpenStore(/*create=*/true, store, error) != engine::FileStatus::Ok) {
        engine::Debug::LogError("File store: could not save '" + fileName + "': " + error);
        return false;
    }
    if (!store.Replace(EncodeFileName(fileName), EncodeRecord(type, payload), error)) {
        engine::Debug::LogWarning("File store: could not save '" + fileName + "': " + error);
        return false;
    }
    return true;
}

FileStore::LoadResult FileStore::LoadRecord(const std::string& fileName, FileType type,
                                            std::vector<std::uint8_t>& payload) {
    // Cleared first, so no failed load leaves bytes from an earlier one.
    payload.clear();
    if (fileName.empty()) return LoadResult::Missing;
    engine::Folder store;
    std::string error;
    // Opened without creating: a missing folder means the same as a missing file, and neither is
    // logged.
    switch (OpenStore(/*create=*/false, store, error)) {
        case engine::FileStatus::Ok: break;
        case engine::FileStatus::Missing: return LoadResult::Missing;
        case engine::FileStatus::Failed:
            engine::Debug::LogError("File store: could not read '" + fileName + "': " + error);
            return LoadResult::Unreadable;
    }
    const std::string name = EncodeFileName(fileName);
    std::vector<std::uint8_t> bytes;
    switch (store.Read(name, bytes, MaxFileSize, error)) {
        case engine::FileStatus::Ok: break;
        case engine::FileStatus::Missing: return LoadResult::Missing;
        case engine::FileStatus::Failed:
            engine::Debug::LogError("File store: could not read '" + fileName + "': " + error);
            return LoadResult::Unreadable;
    }

    std::span<const std::uint8_t> body;
    switch (DecodeRecord(bytes, type, body, error)) {
        case DecodeResult::Ok:
            // Copied because body points into the local bytes, which end with this call.
            payload.assign(body.begin(), body.end());
            return LoadResult::Loaded;
        case DecodeResult::Damaged: {
            // A damaged file is worth nothing and would fail every later load: remove it, so
            // the caller's next look finds it missing and fetches the content again. It was
            // read as a regular file of the store's own folder, and only such a file goes.
            std::string why;
            const bool removed = store.RemoveRegularFile(name, why);
            engine::Debug::LogError("File store: '" + fileName + "' is damaged (" + error + ")" +
                                    (removed ? "; removed" : "; not removed: " + why));
            return LoadResult::Unreadable;
        }
        // The file is intact, so it stays in place; it fails each load here until a save under the
        // same name replaces it. A wrong type is treated likewise.
        case DecodeResult::OtherVersion:
            engine::Debug::LogError("File store: '" + fileName + "' has " + error);
            return LoadResult::Unreadable;
        case DecodeResult::WrongType:
            engine::Debug::LogError("File store: '" + fileName + "' holds " + error);
            return LoadResult::WrongType;
    }
    return LoadResult::Unreadable;
}

bool FileStore::SaveObject(const std::string& fileName, const std::string& text) {
    return SaveRecord(fileName, FileType::Text, EncodeText(text));
}

bool FileStore::SaveObjectTo(const std::string& fileName, const std::vector<SongSegment>& segments) {
    return SaveRecord(fileName, FileType::SongSegments, EncodeSegments(segments));
}

bool FileStore::LoadText(const std::string& fileName, std::optional<std::string>& text) {
    text.reset();
    std::vector<std::uint8_t> payload;
    if (LoadRecord(fileName, FileType::Text, payload) != LoadResult::Loaded) return false;
    std::string value, why;
    // The container was intact here, so a payload that does not decode is logged but its file is
    // not removed.
    if (!DecodeText(payload, value, why)) {
        engine::Debug::LogError("File store: the text in '" + fileName + "' does not read back: " + why);
        return false;
    }
    text = std::move(value);
    return true;
}

bool FileStore::LoadSongDataList(const std::string& fileName,
                                 std::optional<std::vector<SongSegment>>& segments) {
    segments.reset();
    std::vector<std::uint8_t> payload;
    LoadResult result = LoadRecord(fileName, FileType::SongSegments, payload);
    if (result == LoadResult::Missing) return false;
    // From here on the list is present but empty, and a failed DecodeSegments leaves it so. After
    // a damaged file was removed, this call gives an empty list and the next one an absent list.
    segments.emplace();
    if (result != LoadResult::Loaded) return false;
    std::string why;
    if (!DecodeSegments(payload, *segments, why)) {
        engine::Debug::LogError("File store: the segment list in '" + fileName + "' does not read back: " + why);
        return false;
    }
    return true;
}

bool FileStore::Exists(const std::string& fileName) {
    if (fileName.empty()) return false;
    engine::Folder store;
    std::string error;
    // The folder is asked only once it has opened. The contents are not checked, so a file that
    // exists can still fail to load.
    return OpenStore(/*create=*/false, store, error) == engine::FileStatus::Ok &&
           store.IsRegularFile(EncodeFileName(fileName));
}

// ---- Sizes ----

std::string FileStore::FormatSize(std::uint64_t bytes) {
    // The limits are inclusive and the shifts round down: 1024 gives "1024 B", 1025 gives "1 KB"
    // and 1048576 gives "1024 KB".
    if (bytes <= 1024ull) return std::to_string(bytes) + " B";
    if (bytes <= 1048576ull) return std::to_string(bytes >> 10) + " KB";
    if (bytes <= 1073741824ull) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes >> 30) + " GB";
}

std::uint64_t FileStore::ToBytes(std::uint64_t amount, const std::string& unit) {
    // Units match in either case, and an unknown unit counts as bytes: 3 with "mb" gives 3145728.
    // The shifted amount must fit in 64 bits, so gigabytes must stay below 2 to the power of 34.
    const std::string u = engine::ToUpper(unit);
    if (u == GigabytesUnit) return amount << 30;
    if (u == MegabytesUnit) return amount << 20;
    if (u == KilobytesUnit) return amount << 10;
    return amount;
}

std::string FileStore::FormatSizeWithUnit(std::uint64_t amount, const std::string& unit) {
    return FormatSize(ToBytes(amount, unit));
}

std::string FileStore::ConvertSize(std::uint64_t amount, const std::string& fromUnit,
                                   const std::string& toUnit) {
    // Goes through bytes, so any pair of units works: 1536 KB is 1572864 bytes and gives "1 MB".
    // An unknown target unit prints the bytes.
    std::uint64_t bytes = ToBytes(amount, fromUnit);
    const std::string u = engine::ToUpper(toUnit);
    if (u == KilobytesUnit) return std::to_string(bytes >> 10) + " KB";
    if (u == MegabytesUnit) return std::to_string(bytes >> 20) + " MB";
    if (u == GigabytesUnit) return std::to_string(bytes >> 30) + " GB";
    return std::to_string(bytes) + " B";
}

std::int64_t FileStore::GetFileSize(const std::string& path) {
    struct stat st {};
    // Takes a full path, not a store name, and stat follows links. A folder, or a path that cannot
    // be examined, gives the same error as a missing file.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        throw engine::IoError("Could not find file '" + path + "'");
    }
    return static_cast<std::int64_t>(st.st_size);
}

std::string FileStore::GetFileSizeText(const std::string& path) {
    return FormatSize(static_cast<std::uint64_t>(GetFileSize(path)));
}
