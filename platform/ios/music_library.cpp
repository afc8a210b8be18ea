/*
 * Lists the sound files under a music folder with their tags, length and cover, and finds them
 * again by id. QueryItems walks the folder, reuses index entries whose size and time still match,
 * reads the other files with TagLib and the engine's decoder, and saves the index when something
 * changed. The result stays in the shared State, where FindItem searches it, scanning first only
 * if no scan has completed since the folder was set. Picture bytes are read on demand by
 * ReadCover; a scan notes only whether and where a cover exists.
 */
#include "platform/ios/music_library.h"

#include "engine/audio/sound_stream.h"
#include "engine/core/application.h"
#include "engine/log/log.h"
#include "engine/runtime/binary_io.h"
#include "engine/runtime/errors.h"
#include "engine/runtime/regular_file.h"
#include "engine/runtime/text.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/aifffile.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIndexMagic = "BWMI";
// No index of ours comes near this; a cover beside a song is a picture of a few MB at most.
constexpr std::size_t kMaxIndexBytes = std::size_t{64} << 20;
constexpr std::size_t kMaxCoverBytes = std::size_t{16} << 20;
// Raise this whenever the fields written by SaveIndex change; LoadIndex then drops the older index
// and the files are read again.
constexpr std::uint16_t kIndexVersion = 1;
// Lower case with the dot, as the extension is lowered before the comparison. Being listed here
// does not promise that the engine can decode the file; that is what exportable tells.
constexpr std::array<std::string_view, 9> kSoundExtensions = {".wav", ".flac", ".ogg", ".oga", ".mp3",
                                                              ".aiff", ".aif", ".m4a", ".opus"};
constexpr std::array<std::string_view, 2> kCoverNames = {"cover", "folder"};
constexpr std::array<std::string_view, 3> kCoverExtensions = {".jpg", ".jpeg", ".png"};

// An empty folder means none was chosen, and folder() then works it out. lastScan counts only
// while scanned is true, since an empty list is also a valid result. missingLogged keeps a missing
// folder to one log line.
struct State {
    std::string folder;
    std::vector<LibraryItem> lastScan;
    bool scanned = false;
    bool missingLogged = false;
};

State& S() {
    static State state;
    return state;
}

// What the index keeps of one file: enough to list it without opening it again.
struct IndexEntry {
    // Size and time together decide whether the entry still describes the file; when either
    // differs, the file is read again.
    std::uint64_t size = 0;
    std::int64_t mtime = 0;
    std::string title, artist, album;
    float duration = 0.0f;
    bool podcast = false;
    bool exportable = false;
    bool embeddedCover = false;
};

std::string Lower(std::string_view s) { return engine::ToLower(s); }

std::string HomeDir() {
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

// XDG_MUSIC_DIR from the user-dirs file: XDG_MUSIC_DIR="$HOME/Music".
std::string UserDirsMusic() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path file = (config && *config ? fs::path(config) : fs::path(HomeDir()) / ".config") / "user-dirs.dirs";
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        line = engine::Trim(line);
        if (!engine::StartsWith(line, "XDG_MUSIC_DIR=")) continue;
        // 14 is the length of "XDG_MUSIC_DIR=". With HOME=/home/me the value "$HOME/Music" loses
        // its quotes and becomes /home/me/Music; $HOME is replaced only at the start.
        std::string value = engine::Trim(line.substr(14), "\"");
        if (engine::StartsWith(value, "$HOME")) value = HomeDir() + value.substr(5);
        return value;
    }
    return "";
}

// Hashes the path relative to the music folder, so an id survives an edit of the file or a move of
// the whole folder, but not a rename. The unsigned arithmetic wraps on overflow as intended.
// Changing either constant would change the ids and break stored URLs.
std::string PersistentId(const std::string& relative) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : relative) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return std::to_string(h);
}

// The raw tick count of the file clock, not seconds since a known date. It serves only to be
// compared for equality with an earlier count.
std::int64_t ModifiedTime(const fs::path& path, std::error_code& ec) {
    auto t = fs::last_write_time(path, ec);
    return static_cast<std::int64_t>(t.time_since_epoch().count());
}

std::string IndexPath() { return engine::Application::persistentDataPath() + "/" + MusicLibrary::IndexFileName; }

// Any trouble gives an empty map, never an error: the index only saves time, and without it
// QueryItems reads the files again. A missing index is normal and is not logged.
std::map<std::string, IndexEntry> LoadIndex(const std::string& folder) {
    std::map<std::string, IndexEntry> index;
    std::string text, why;
    std::error_code ec;
    if (!fs::exists(IndexPath(), ec)) return index;
    if (!engine::ReadRegularFile(IndexPath(), kMaxIndexBytes, text, why)) {
        engine::Debug::LogWarning("Music library: the index does not read (" + why + "); every file is read again");
        return index;
    }
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // Four bytes of magic and four of checksum are the least an index can have. The test also
    // keeps size() - 4 below from wrapping around.
    if (bytes.size() < 8) return index;
    const std::uint32_t stored = static_cast<std::uint32_t>(bytes[bytes.size() - 4]) |
                                 static_cast<std::uint32_t>(bytes[bytes.size() - 3]) << 8 |
                                 static_cast<std::uint32_t>(bytes[bytes.size() - 2]) << 16 |
                                 static_cast<std::uint32_t>(bytes[bytes.size() - 1]) << 24;
    // Checked before anything is parsed, so a cut or altered file is dropped whole instead of
    // yielding some wrong entries.
    if (crc32(0, bytes.data(), static_cast<uInt>(bytes.size() - 4)) != stored) {
        engine::Debug::LogWarning("Music library: the index is damaged; every file is read again");
        return index;
    }
    try {
        auto r = engine::BinaryReader::View(std::span<const std::uint8_t>(bytes.data(), bytes.size() - 4));
        for (char c : std::string_view(kIndexMagic))
            if (r.ReadByte() != static_cast<std::uint8_t>(c)) return {};
        // Entries are keyed by relative path, so the index of another folder could match files
        // that merely share a name. It is dropped without a warning, as is one of another version.
        if (r.ReadUInt16() != kIndexVersion || r.ReadString() != folder) return {};
        const std::uint32_t count = r.ReadUInt32();
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string rel = r.ReadString();
            IndexEntry e;
            e.size = r.ReadUInt64();
            e.mtime = r.ReadInt64();
            e.title = r.ReadString();
            e.artist = r.ReadString();
            e.album = r.ReadString();
            e.duration = r.ReadSingle();
            // The bits match SaveIndex: 1 podcast, 2 exportable, 4 embedded cover. A value of 5 is
            // a podcast with its own cover that the engine cannot decode.
            const std::uint8_t flags = r.ReadByte();
            e.podcast = flags & 1;
            e.exportable = flags & 2;
            e.embeddedCover = flags & 4;
            index.emplace(std::move(rel), std::move(e));
        }
    } catch (const std::exception&) {
        engine::Debug::LogWarning("Music library: the index does not read; every file is read again");
        return {};
    }
    return index;
}

// The fields carry no names, so their order and widths must stay the same as in LoadIndex.
void SaveIndex(const std::string& folder, const std::map<std::string, IndexEntry>& index) {
    engine::BinaryWriter w;
    for (char c : std::string_view(kIndexMagic)) w.WriteByte(static_cast<std::uint8_t>(c));
    w.WriteUInt16(kIndexVersion);
    w.WriteString(folder);
    w.WriteUInt32(static_cast<std::uint32_t>(index.size()));
    for (const auto& [rel, e] : index) {
        w.WriteString(rel);
        w.WriteUInt64(e.size);
        w.WriteInt64(e.mtime);
        w.WriteString(e.title);
        w.WriteString(e.artist);
        w.WriteString(e.album);
        w.WriteSingle(e.duration);
        w.WriteByte(static_cast<std::uint8_t>((e.podcast ? 1 : 0) | (e.exportable ? 2 : 0) | (e.embeddedCover ? 4 : 0)));
    }
    std::vector<std::uint8_t> bytes = w.TakeBytes();
    const std::uint32_t crc = crc32(0, bytes.data(), static_cast<uInt>(bytes.size()));
    // The checksum goes last with its lowest byte first, as LoadIndex puts it together: 0x11223344
    // is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    std::string why;
    // A failed save is only logged. The scan's result still stands, and the next scan has more
    // files to read.
    if (!engine::ReplaceRegularFile(IndexPath(), bytes, why))
        engine::Debug::LogWarning("Music library: the index cannot be saved: " + why);
}

// The tag that holds pictures depends on the container, so the file is tried as each concrete
// type. Keep the types in step with EmbeddedCover: the flag found here sends ReadCover there and
// stops the search for a picture beside the song. Other types count as having no cover.
bool HasEmbeddedCover(TagLib::File* file) {
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) return !flac->pictureList().isEmpty();
    if (auto* mp3 = dynamic_cast<TagLib::MPEG::File*>(file))
        return mp3->ID3v2Tag() && !mp3->ID3v2Tag()->frameListMap()["APIC"].isEmpty();
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        return wav->hasID3v2Tag() && !wav->ID3v2Tag()->frameListMap()["APIC"].isEmpty();
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file))
        return aiff->hasID3v2Tag() && !aiff->tag()->frameListMap()["APIC"].isEmpty();
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) return mp4->tag() && mp4->tag()->contains("covr");
    if (auto* ogg = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file)) return ogg->tag() && !ogg->tag()->pictureList().isEmpty();
    return false;
}

// Makes a copy that outlives the TagLib file, which EmbeddedCover closes when it returns.
std::vector<std::uint8_t> Bytes(const TagLib::ByteVector& v) {
    return std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(v.data()),
                                     reinterpret_cast<const std::uint8_t*>(v.data()) + v.size());
}

std::vector<std::uint8_t> Id3Picture(TagLib::ID3v2::Tag* tag) {
    if (!tag) return {};
    const auto& frames = tag->frameListMap()["APIC"];
    if (frames.isEmpty()) return {};
    // The first picture frame is taken, whatever kind of picture it says it is. The cast gives
    // null when the frame was not parsed as a picture, and the result is then empty.
    auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frames.front());
    return picture ? Bytes(picture->picture()) : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> EmbeddedCover(const std::string& path) {
    // false skips the audio properties, since only the tag is needed. The file pointer belongs to
    // ref and must not be deleted or kept.
    TagLib::FileRef ref(path.c_str(), false);
    TagLib::File* file = ref.file();
    if (!file) return {};
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file))
        return flac->pictureList().isEmpty() ? std::vector<std::uint8_t>{} : Bytes(flac->pictureList().front()->data());
    if (auto* mp3 = dynamic_cast<TagLib::MPEG::File*>(file)) return Id3Picture(mp3->ID3v2Tag());
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) return Id3Picture(wav->ID3v2Tag());
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) return Id3Picture(aiff->tag());
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
        if (!mp4->tag() || !mp4->tag()->contains("covr")) return {};
        auto covers = mp4->tag()->item("covr").toCoverArtList();
        return covers.isEmpty() ? std::vector<std::uint8_t>{} : Bytes(covers.front().data());
    }
    if (auto* ogg = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file))
        return ogg->tag() && !ogg->tag()->pictureList().isEmpty() ? Bytes(ogg->tag()->pictureList().front()->data())
                                                                 : std::vector<std::uint8_t>{};
    return {};
}

// Reads one file: its tags with TagLib, its length and whether the engine can decode it.
IndexEntry ReadFile(const fs::path& path) {
    IndexEntry e;
    TagLib::FileRef ref(path.c_str(), true, TagLib::AudioProperties::Fast);
    if (!ref.isNull() && ref.tag()) {
        TagLib::Tag* tag = ref.tag();
        // true asks for UTF-8; without it TagLib would give Latin-1 and lose other letters.
        e.title = tag->title().to8Bit(true);
        e.artist = tag->artist().to8Bit(true);
        e.album = tag->album().to8Bit(true);
        const TagLib::PropertyMap properties = ref.file()->properties();
        // Either sign is enough: the genre "Podcast" in any case, or a PODCAST property.
        e.podcast = Lower(tag->genre().to8Bit(true)) == "podcast" || properties.contains("PODCAST");
        e.embeddedCover = HasEmbeddedCover(ref.file());
        if (ref.audioProperties()) e.duration = static_cast<float>(ref.audioProperties()->lengthInMilliseconds()) / 1000.0f;
    }
    engine::SoundStream stream;
    std::string why;
    e.exportable = stream.OpenFile(path.string(), why);
    // The decoder's length replaces the tag library's when it is known. Otherwise TagLib's
    // estimate stays, so a file the engine cannot decode can still show a length.
    if (e.exportable && stream.duration() > 0.0) e.duration = static_cast<float>(stream.duration());
    // Also covers a file whose tags could not be read: "01 Intro.flac" is titled "01 Intro".
    if (e.title.empty()) e.title = path.stem().string();
    return e;
}

// The first cover.* or folder.* picture among a folder's files, by name.
std::string CoverBeside(const fs::path& dir, std::map<fs::path, std::string>& cache) {
    // The cache lives for one scan. An empty answer is kept too, so a folder of twelve songs
    // without a picture is listed once, not twelve times.
    auto found = cache.find(dir);
    if (found != cache.end()) return found->second;
    std::string cover;
    std::error_code ec;
    std::vector<fs::path> candidates;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string stem = Lower(p.stem().string());
        const std::string ext = Lower(p.extension().string());
        if (std::find(kCoverNames.begin(), kCoverNames.end(), stem) != kCoverNames.end() &&
            std::find(kCoverExtensions.begin(), kCoverExtensions.end(), ext) != kCoverExtensions.end())
            candidates.push_back(p);
    }
    // A directory lists its files in no fixed order; sorting makes the choice repeatable, with
    // cover.jpg before cover.png and folder.jpg.
    std::sort(candidates.begin(), candidates.end());
    if (!candidates.empty()) cover = candidates.front().string();
    cache.emplace(dir, cover);
    return cover;
}

}  // namespace

// Worked out at each call while no folder was set: the environment variable first, then the
// user-dirs file, then Music in the home directory.
std::string MusicLibrary::folder() {
    State& s = S();
    if (!s.folder.empty()) return s.folder;
    if (const char* env = std::getenv("XDG_MUSIC_DIR"); env && *env) return env;
    if (std::string dirs = UserDirsMusic(); !dirs.empty()) return dirs;
    return (fs::path(HomeDir()) / "Music").string();
}

void MusicLibrary::set_folder(std::string path) {
    State& s = S();
    s.folder = std::move(path);
    // The last scan belongs to the old folder; kept, it would let FindItem return items from
    // there.
    s.lastScan.clear();
    s.scanned = false;
    s.missingLogged = false;
}

void MusicLibrary::Reset() { set_folder(""); }

// Returns false only when the folder exists but cannot be read. Then items is empty, stats is
// untouched, and the previous scan stays in place for FindItem. A missing folder is a success with
// no items.
bool MusicLibrary::QueryItems(std::vector<LibraryItem>& items, std::string& error, LibraryScanStats* stats) {
    State& s = S();
    items.clear();
    LibraryScanStats counted;
    const fs::path root = folder();
    std::error_code ec;
    const fs::file_status status = fs::status(root, ec);
    // Tested before ec, because a missing path may set ec as well and would then be reported as
    // unreadable.
    if (status.type() == fs::file_type::not_found) {
        if (!s.missingLogged) engine::Debug::Log("Music library: there is no folder " + root.string() + "; the library is empty");
        s.missingLogged = true;
        s.lastScan.clear();
        s.scanned = true;
        if (stats) *stats = counted;
        return true;
    }
    // Listing a folder takes read permission and entering it execute permission. The walk below
    // skips what it is denied, so without this test a closed music folder could pass for an empty
    // one.
    if (ec || status.type() != fs::file_type::directory || access(root.c_str(), R_OK | X_OK) != 0) {
        error = "the music folder " + root.string() + " cannot be read" + (ec ? ": " + ec.message() : "");
        return false;
    }
    std::vector<std::pair<std::string, fs::path>> files;
    auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        error = "the music folder " + root.string() + " cannot be read: " + ec.message();
        return false;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // An error in the middle of the walk ends it, and the files found so far are still listed.
        if (ec) break;
        std::error_code fileEc;
        // A link to a regular file counts, but linked folders are not entered, as the iterator was
        // not told to follow them.
        if (!it->is_regular_file(fileEc)) continue;
        const std::string ext = Lower(it->path().extension().string());
        if (std::find(kSoundExtensions.begin(), kSoundExtensions.end(), ext) == kSoundExtensions.end()) continue;
        files.emplace_back(fs::relative(it->path(), root, fileEc).generic_string(), it->path());
    }
    // The walk has no fixed order; sorting by relative path gives the same list at each scan.
    std::sort(files.begin(), files.end());

    const std::map<std::string, IndexEntry> old = LoadIndex(root.string());
    std::map<std::string, IndexEntry> index;
    std::map<fs::path, std::string> covers;
    for (const auto& [rel, path] : files) {
        ++counted.filesSeen;
        std::error_code fileEc;
        const std::uint64_t size = fs::file_size(path, fileEc);
        const std::int64_t mtime = ModifiedTime(path, fileEc);
        auto known = old.find(rel);
        IndexEntry entry;
        if (known != old.end() && known->second.size == size && known->second.mtime == mtime) {
            entry = known->second;
        } else {
            entry = ReadFile(path);
            entry.size = size;
            entry.mtime = mtime;
            ++counted.filesRead;
        }
        LibraryItem item;
        item.persistentId = PersistentId(rel);
        item.assetUrl = UrlForId(item.persistentId);
        item.path = path.string();
        item.title = entry.title;
        item.artist = entry.artist;
        item.album = entry.album;
        item.duration = entry.duration;
        item.podcast = entry.podcast;
        item.exportable = entry.exportable;
        item.embeddedCover = entry.embeddedCover;
        // The picture beside a song is not part of the index but looked up at each scan, so a
        // cover.jpg added later is found although the song did not change.
        if (!item.embeddedCover) item.coverFile = CoverBeside(path.parent_path(), covers);
        items.push_back(std::move(item));
        // Only files present now enter the new index, so those deleted drop out. The entry is
        // moved last, after the item has copied its fields.
        index.emplace(rel, std::move(entry));
    }
    // A new or changed file always raises filesRead, and a deletion shows in the size: ten entries
    // before and nine now with none read still saves. When neither holds, the index on disk is
    // already right.
    if (counted.filesRead > 0 || index.size() != old.size()) SaveIndex(root.string(), index);
    s.lastScan = items;
    s.scanned = true;
    if (stats) *stats = counted;
    return true;
}

// Searches the last scan and returns a copy. A file added since that scan is not found until
// QueryItems runs again.
std::optional<LibraryItem> MusicLibrary::FindItem(const std::string& persistentId) {
    State& s = S();
    if (persistentId.empty()) return std::nullopt;
    if (!s.scanned) {
        std::vector<LibraryItem> items;
        std::string error;
        if (!QueryItems(items, error)) return std::nullopt;
    }
    for (const LibraryItem& item : s.lastScan)
        if (item.persistentId == persistentId) return item;
    return std::nullopt;
}

// The embedded cover comes first, and the file is opened again to get it. An empty result means
// there is no cover or it could not be read.
std::vector<std::uint8_t> MusicLibrary::ReadCover(const LibraryItem& item) {
    if (item.embeddedCover) return EmbeddedCover(item.path);
    if (item.coverFile.empty()) return {};
    // A picture beside the song is outside input: a regular file of bounded size only.
    std::string bytes, why;
    if (!engine::ReadRegularFile(item.coverFile, kMaxCoverBytes, bytes, why)) {
        engine::Debug::LogWarning("Music library: the cover " + item.coverFile + " does not read: " + why);
        return {};
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::string MusicLibrary::IdFromUrl(const std::string& url) {
    auto q = url.find('?');
    if (q == std::string::npos) return "";
    const std::string query = url.substr(q + 1);
    auto first = query.find('=');
    if (first == std::string::npos) return "";
    auto second = query.find('=', first + 1);
    return query.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// The counterpart of IdFromUrl. The ids PersistentId makes are plain decimal digits, so nothing
// needs escaping.
std::string MusicLibrary::UrlForId(const std::string& persistentId) {
    return std::string(UrlScheme) + "?" + IdQueryKey + "=" + persistentId;
}

}  // namespace platform
