// The device's music library, on the desktop: a music folder of sound files, each read with
// TagLib. The folder is --music DIR (set_folder), else $XDG_MUSIC_DIR (the environment, then
// ~/.config/user-dirs.dirs), else ~/Music. Files are walked in path order (byte order of the
// path inside the folder, subfolders included).
//
//     std::vector<platform::LibraryItem> items;
//     std::string error;
//     if (!platform::MusicLibrary::QueryItems(items, error)) ...;   // an unreadable folder
//     platform::MusicLibrary::FindItem(items[0].persistentId);       // by id
//
// Each item has a persistent id (a hash of its path in the folder, the same in every scan) in
// its asset URL, "music-library://item?id=<pid>"; title (the file name without extension when
// untagged), artist, album, duration in seconds, a cover (an embedded picture, else a
// cover.* or folder.* picture beside the file), the podcast mark (genre "Podcast" or a podcast
// tag) and the exportable flag (the engine's sound decoder opens the file). Files that TagLib
// cannot read are listed as not exportable.
//
// An index file in the data folder keeps what was read, so a later scan opens only new or
// changed files (size or modification time). A missing folder is an empty library (logged
// once); a folder that exists but cannot be read fails the query with a reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct LibraryItem {
    std::string persistentId;  // decimal
    std::string assetUrl;
    std::string path;          // the file, absolute
    std::string title;
    std::string artist;
    std::string album;
    float duration = 0.0f;  // seconds
    bool podcast = false;
    bool exportable = false;
    // Where the cover comes from: the embedded picture of the file, or a picture file.
    bool embeddedCover = false;
    std::string coverFile;
};

struct LibraryScanStats {
    int filesSeen = 0;
    int filesRead = 0;  // opened with TagLib in this scan (new or changed)
};

class MusicLibrary {
public:
    static constexpr const char* UrlScheme = "music-library://item";
    static constexpr const char* IdQueryKey = "id";
    static constexpr const char* IndexFileName = "music_index.bin";

    // The folder scanned: the one set, or the default one described above.
    static std::string folder();
    static void set_folder(std::string path);
    // Back to the default folder, forgetting the last scan (tests).
    static void Reset();

    // Scans the folder; the items in path order. False with `error` when the folder cannot be
    // read (the items are then empty).
    static bool QueryItems(std::vector<LibraryItem>& items, std::string& error, LibraryScanStats* stats = nullptr);
    // The item of an id in the last scan (scanning once when there was none).
    static std::optional<LibraryItem> FindItem(const std::string& persistentId);
    // The bytes of the item's cover (embedded or beside it); empty when it has none.
    static std::vector<std::uint8_t> ReadCover(const LibraryItem& item);

    // The id in a URL's query: the text between its first and second "=" ("" when none).
    static std::string IdFromUrl(const std::string& url);
    static std::string UrlForId(const std::string& persistentId);
};

}  // namespace platform
