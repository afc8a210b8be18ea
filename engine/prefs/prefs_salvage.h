// Reads the rows of a damaged preference database straight from its pages, stepping over
// whatever does not read, for the fresh store that replaces it.
//
//     for (const prefs::StoredRow& row : prefs::SalvageRows(path, "prefs")) Keep(row);
//
// The one idea: a database file is a list of fixed-size pages, and the rows of the store's
// table (a WITHOUT ROWID table: an index-shaped tree keyed by its first column) sit in the
// cells of its tree pages, each cell a self-describing record. Salvage reads every page
// (the newest committed version of a page from the write-ahead log "<path>-wal" when there
// is one), walks the table's tree from its root as far as it holds together, and then reads
// the tree pages that no intact parent reaches. A page, cell or record that does not parse is
// skipped alone; nothing here stops at the first fault.
//
// Contract:
// - Only rows of three columns whose first is a text and second an integer are returned (the
//   store's own shape); what the values mean is the caller's to check.
// - Pages on the free list hold old, deleted rows: they are never read. Rows found through
//   the intact tree win over rows of the same key found on pages no parent reaches.
// - A damaged header is read with the page size of the log, else the store's default (4096).
// - Keys are unique in the result; the order is unspecified.
// - Never throws; a file that cannot be read gives no rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::prefs {

// One stored value as the database keeps it.
struct StoredValue {
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string text;  // Text and Blob
};

struct StoredRow {
    std::string key;
    std::int64_t type = 0;
    StoredValue value;
};

std::vector<StoredRow> SalvageRows(const std::string& path, const std::string& table);
// The same from the bytes of the database file and of its log (empty when there is none).
std::vector<StoredRow> SalvageRows(std::span<const std::uint8_t> file, std::span<const std::uint8_t> log,
                                   const std::string& table);

}  // namespace engine::prefs
