// ByteLineReader: walks the raw UTF-8 bytes of a text asset line by line, without copying them,
// and reads the two forms of the localisation tables from them:
//   key = value lines (one language per asset)          ReadDictionary
//   comma-separated rows (a key, then one text per language)   ReadCsvRow
//
// Key = value lines: a line starting with the comment prefix is skipped; otherwise the line is
// split at its first "=", key and value are trimmed, and a backslash followed by n in the value
// becomes a line feed. Lines without "=", or with an empty key or value, are skipped; a later
// line with the same key wins.
//
// Comma-separated rows: cells are separated by commas; a cell that starts with a double quote
// runs to its closing quote (commas inside are text, a doubled quote stands for one quote);
// one never closed runs to the end of the line as it stands (`a,"b""c` gives a and b""c).
// A final comma produces no trailing empty cell. ReadCsvRow fills one list shared by every
// reader and returns it, so copy the cells before reading the next row. Main thread only.
#pragma once

#include "engine/resources/text_asset.h"
#include "foundation/buffer_list.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class ByteLineReader {
public:
    // Lines starting with this are comments in key = value files.
    static constexpr const char* CommentPrefix = "//";
    // Written in a text to stand for a line feed.
    static constexpr const char* LineBreakEscape = "\\n";

    // Reads the given bytes; the caller keeps them alive for the reader's life.
    explicit ByteLineReader(std::span<const std::uint8_t> bytes);
    // Reads a text asset's bytes; the reader keeps the asset alive. A null asset throws
    // engine::NullReferenceError.
    explicit ByteLineReader(std::shared_ptr<const engine::TextAsset> asset);

    // Bytes are present and not all read yet.
    bool get_CanRead() const;

    // The UTF-8 decoding of bytes [start, start + count); invalid sequences become U+FFFD.
    static std::string DecodeText(std::span<const std::uint8_t> bytes, int start, int count);

    // The next line, or nothing at the end of the data. Bytes 0x00 to 0x1F before the line are
    // skipped (empty lines, the LF of a CR LF, leading tabs). A byte-order mark is kept.
    std::optional<std::string> ReadLine();

    // Every remaining line read as key = value.
    std::unordered_map<std::string, std::string> ReadDictionary();

    // The shared cell list filled with the next row, or null at the end of the data.
    BufferList<std::string>* ReadCsvRow();

    // Applies the key = value rules to one line: true with key and value set when the line
    // holds an entry.
    static bool ParseEntry(const std::string& line, std::string& key, std::string& value);

private:
    static BufferList<std::string>& Cells();

    std::shared_ptr<const engine::TextAsset> asset_;
    std::span<const std::uint8_t> bytes_;
    int offset_ = 0;
};
