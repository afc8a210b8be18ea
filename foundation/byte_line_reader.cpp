/*
 * Cuts a block of bytes into text lines and reads those lines either as key = value entries or as
 * comma-separated rows. ReadLine moves a single offset forward for both forms, so a call of either
 * kind continues where the last one stopped. Rows land in one list shared across readers, which
 * the next row call overwrites.
 */
#include "foundation/byte_line_reader.h"

#include "engine/runtime/errors.h"
#include "engine/runtime/text.h"

#include <utility>

namespace {

// The cell text from `from` to `to` with every doubled quote collapsed to one.
std::string QuotedCell(const std::string& line, std::size_t from, std::size_t to) {
    std::string cell;
    cell.reserve(to - from);
    // Copies one quote and steps over its twin: a""b becomes a"b. The test against `to` keeps the
    // look-ahead inside the cell.
    for (std::size_t i = from; i < to; ++i) {
        cell.push_back(line[i]);
        if (line[i] == '"' && i + 1 < to && line[i + 1] == '"') ++i;
    }
    return cell;
}

}  // namespace

ByteLineReader::ByteLineReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

ByteLineReader::ByteLineReader(std::shared_ptr<const engine::TextAsset> asset) : asset_(std::move(asset)) {
    if (!asset_) throw engine::NullReferenceError("ByteLineReader needs a text asset");
    bytes_ = std::span<const std::uint8_t>(asset_->bytes());
}

bool ByteLineReader::get_CanRead() const {
    // The offset can stand one past the end after a last line without a break, hence a less-than
    // test rather than an inequality.
    return !bytes_.empty() && static_cast<std::size_t>(offset_) < bytes_.size();
}

std::string ByteLineReader::DecodeText(std::span<const std::uint8_t> bytes, int start, int count) {
    if (start < 0 || count < 0 || static_cast<std::size_t>(start) + static_cast<std::size_t>(count) > bytes.size())
        throw engine::ArgumentOutOfRangeError("The byte range lies outside the data.");
    return engine::DecodeUtf8(bytes.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(count)));
}

std::optional<std::string> ByteLineReader::ReadLine() {
    const std::size_t n = bytes_.size();
    std::size_t pos = static_cast<std::size_t>(offset_);
    while (pos < n && bytes_[pos] < 0x20) ++pos;
    if (pos >= n) {
        offset_ = static_cast<int>(n);
        return std::nullopt;
    }
    std::size_t end = pos;
    while (end < n && bytes_[end] != 0x0A && bytes_[end] != 0x0D) ++end;
    std::string line = DecodeText(bytes_, static_cast<int>(pos), static_cast<int>(end - pos));
    // With "a\r\nb" the first line ends at the CR, index 1, and the offset becomes 2; the next
    // call skips the LF there and reads b.
    offset_ = static_cast<int>(end + 1);  // past the break, or one past the end of the data
    return line;
}

bool ByteLineReader::ParseEntry(const std::string& line, std::string& key, std::string& value) {
    if (engine::StartsWith(line, CommentPrefix)) return false;
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    std::string k = engine::Trim(std::string_view(line).substr(0, eq));
    std::string v = engine::Trim(std::string_view(line).substr(eq + 1));
    if (k.empty() || v.empty()) return false;
    key = std::move(k);
    // Replaced after trimming, so a line feed written at the end of a value is kept.
    value = engine::Replace(v, LineBreakEscape, "\n");
    return true;
}

std::unordered_map<std::string, std::string> ByteLineReader::ReadDictionary() {
    std::unordered_map<std::string, std::string> entries;
    while (get_CanRead()) {
        std::optional<std::string> line = ReadLine();
        // Reached when only control bytes were left, which get_CanRead still counts as readable.
        if (!line) break;
        std::string key, value;
        if (ParseEntry(*line, key, value)) entries[std::move(key)] = std::move(value);
    }
    return entries;
}

BufferList<std::string>& ByteLineReader::Cells() {
    static BufferList<std::string> cells;
    return cells;
}

BufferList<std::string>* ByteLineReader::ReadCsvRow() {
    BufferList<std::string>& cells = Cells();
    // Cleared before the end test, so the shared list is empty also when null is returned.
    cells.Clear();
    if (!get_CanRead()) return nullptr;
    std::optional<std::string> read = ReadLine();
    if (!read) return nullptr;
    // Escapes become line feeds before the split, in plain and quoted cells alike; the loop below
    // treats a line feed as ordinary text.
    const std::string line = engine::Replace(*read, LineBreakEscape, "\n");

    const std::size_t n = line.size();
    std::size_t s = 0;
    bool inQuotes = false;
    // After a closing quote that no comma follows: the characters up to the next comma are
    // not part of any cell.
    bool skipping = false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = line[i];
        if (skipping) {
            if (c == ',') {
                skipping = false;
                s = i + 1;
            }
            continue;
        }
        if (c == '"') {
            if (!inQuotes) {
                inQuotes = true;
                s = i + 1;
            } else if (i + 1 == n) {
                cells.Add(QuotedCell(line, s, i));
                return &cells;
            } else if (line[i + 1] == '"') {
                // Steps over the second quote of a pair so that it cannot close the cell;
                // QuotedCell collapses the pair later.
                ++i;
            } else {
                cells.Add(QuotedCell(line, s, i));
                inQuotes = false;
                if (line[i + 1] == ',') {
                    // Consumes the comma here, as the loop would otherwise add an empty cell for
                    // it. In "a",b the closing quote is at 2 and the comma at 3, so the next cell
                    // starts at 4.
                    ++i;
                    s = i + 1;
                } else {
                    skipping = true;
                }
            }
        } else if (c == ',' && !inQuotes) {
            cells.Add(line.substr(s, i - s));
            s = i + 1;
        }
    }
    // The rest of the line is the last cell as it stands: an unterminated quoted cell keeps
    // its doubled quotes.
    if (!skipping && s < n) cells.Add(line.substr(s));
    return &cells;
}
