// The game's own files in one folder under the persistent data folder: per-song segment lists
// and category texts, saved and loaded whole, plus the byte-size texts of the diagnostics pages.
//
// File format: "BWFS", a 16-bit version, a type tag, the value's fixed layout, and a CRC-32 of
// everything before it (all little-endian). A file that does not read back as the asked type
// (missing, truncated, corrupt, another type) is a failed load; it never throws.
//
// File names come from callers, often built from song titles and artists; they are encoded
// (EncodeFileName) so that no name can leave the folder or make a subfolder, the same name
// always maps to the same file, and two names never map to one. Saves write a fresh temporary
// file (unique name, created exclusively) and rename it over the old one, so a save that fails
// keeps the old content.
//
// Nothing outside the data folder is written, read or deleted: the store's folder is reached
// from the data folder without following a link (a store folder that is a link is refused
// with a logged error), records are opened without following links and must be regular
// files, and a load removes a damaged record only when it is such a file.
#pragma once

#include "music/song_segment.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class FileStore {
public:
    // What a file holds; the tag is stored in the file.
    enum class FileType : std::uint8_t {
        Text = 1,
        SongSegments = 2,
        AnalysisCache = 3,  // music/analysis/analysis_cache.h
    };

    static constexpr const char* Magic = "BWFS";
    static constexpr std::uint16_t FormatVersion = 1;
    // Files larger than this are not read (no file of ours comes near it).
    static constexpr std::uint64_t MaxFileSize = 64ull << 20;
    // Longest encoded file name, in bytes.
    static constexpr std::size_t MaxNameLength = 200;

    // The application's persistent data folder followed by the store's folder, ending in a
    // separator.
    static std::string GetFolderPath();
    // The folder path followed by the encoded name.
    static std::string GetFilePath(const std::string& fileName);
    // Makes the store's folder when it is missing. False, with the reason, when it cannot be
    // made or is a link or anything but a folder.
    static bool EnsureFolder(std::string& error);
    // Bytes that could name another folder or cause trouble (/, \, %, NUL and other control
    // characters) become %XX, as does a leading dot ("." and ".." included); a name longer
    // than MaxNameLength keeps its start and its extension around "%~" and a hash of the
    // whole name (a mark no shorter name's encoding can hold).
    static std::string EncodeFileName(const std::string& fileName);

    static bool SaveObject(const std::string& fileName, const std::string& text);
    static bool SaveObjectTo(const std::string& fileName, const std::vector<SongSegment>& segments);
    // False with text absent when the file is missing or does not read back as a text.
    static bool LoadText(const std::string& fileName, std::optional<std::string>& text);
    // False with the list absent when the file is missing, and with an empty list when it
    // exists but does not read back as a segment list.
    static bool LoadSongDataList(const std::string& fileName,
                                 std::optional<std::vector<SongSegment>>& segments);
    // False for an empty name.
    static bool Exists(const std::string& fileName);

    // The container around a value's bytes, for the fixed types above and later ones.
    static bool SaveRecord(const std::string& fileName, FileType type, std::span<const std::uint8_t> payload);
    enum class LoadResult { Loaded, Missing, WrongType, Unreadable };
    static LoadResult LoadRecord(const std::string& fileName, FileType type,
                                 std::vector<std::uint8_t>& payload);

    // The file contents without the disk: a whole file around a payload, and the layouts of
    // the two values. Decoding checks every count and length against the bytes it has; on
    // failure `why` says what was wrong.
    static std::vector<std::uint8_t> EncodeRecord(FileType type, std::span<const std::uint8_t> payload);
    enum class DecodeResult { Ok, Damaged, OtherVersion, WrongType };
    static DecodeResult DecodeRecord(std::span<const std::uint8_t> file, FileType type,
                                     std::span<const std::uint8_t>& payload, std::string& why);
    static std::vector<std::uint8_t> EncodeText(const std::string& text);
    static bool DecodeText(std::span<const std::uint8_t> payload, std::string& text, std::string& why);
    static std::vector<std::uint8_t> EncodeSegments(const std::vector<SongSegment>& segments);
    static bool DecodeSegments(std::span<const std::uint8_t> payload, std::vector<SongSegment>& segments,
                               std::string& why);

    static int get_Kilobyte() { return 1024; }
    static int get_Megabyte() { return 1048576; }
    static int get_Gigabyte() { return 1073741824; }

    // Unit names, compared after upper-casing.
    static constexpr const char* BytesUnit = "B";
    static constexpr const char* KilobytesUnit = "KB";
    static constexpr const char* MegabytesUnit = "MB";
    static constexpr const char* GigabytesUnit = "GB";

    // Up to 1024: bytes; up to 1 MiB: whole kilobytes; up to 1 GiB: megabytes; else gigabytes.
    static std::string FormatSize(std::uint64_t bytes);
    static std::uint64_t ToBytes(std::uint64_t amount, const std::string& unit);
    static std::string FormatSizeWithUnit(std::uint64_t amount, const std::string& unit);
    // The amount in a chosen unit, rounded down, without thresholds (500 B in KB is "0 KB").
    static std::string ConvertSize(std::uint64_t amount, const std::string& fromUnit,
                                   const std::string& toUnit);
    // Length of the file at a full path; throws IoError when there is no such file.
    static std::int64_t GetFileSize(const std::string& path);
    static std::string GetFileSizeText(const std::string& path);
};
