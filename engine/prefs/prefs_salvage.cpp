/*
 * Digs the rows of one table out of a SQLite database file and its write-ahead log by parsing the
 * bytes directly, stepping over whatever does not parse. Pages settles the page size and lays the
 * log's committed pages over the main file, so Salvager asks for pages by number without caring
 * which source holds them. Salvager marks the free pages, walks the table's tree from its root,
 * then scans the pages left over. Its sets of visited, free and overflow pages carry what one step
 * learned into the next, so the order of those steps matters.
 */
#include "engine/prefs/prefs_salvage.h"

#include "engine/runtime/files.h"

#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace engine::prefs {

namespace {

// The database file's layout (the SQLite file format) as far as salvage reads it.
constexpr char kHeaderMagic[] = "SQLite format 3";  // 16 bytes with its NUL
constexpr std::size_t kFileHeaderSize = 100;        // at the start of page 1
// Used when neither the file header nor the log header yields a usable page size.
constexpr std::uint32_t kDefaultPageSize = 4096;
// The first byte of a tree page's header. Table pages are read here only for the schema; the rows
// themselves are looked for in index pages, where SQLite keeps a WITHOUT ROWID table.
constexpr std::uint8_t kIndexInterior = 2, kTableInterior = 5, kIndexLeaf = 10, kTableLeaf = 13;
constexpr std::uint32_t kWalMagic = 0x377f0682;  // the low bit says big-endian checksums
constexpr std::uint32_t kWalVersion = 3007000;
constexpr std::size_t kWalHeaderSize = 32, kWalFrameHeaderSize = 24;
// Far beyond any preference file; only keeps a damaged size field from asking for the moon.
constexpr std::uint64_t kMaxFileBytes = 256ull << 20;

using Bytes = std::span<const std::uint8_t>;

// None of these readers checks bounds: the caller must know that the 2 or 4 bytes are there.
std::uint32_t Be16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t Le32(const std::uint8_t* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

// A power of two from 512 to 65536; size & (size - 1) clears the lowest set bit, so 4096 leaves 0
// and 5000 does not.
bool ValidPageSize(std::uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

// A variable-length integer: up to 9 bytes, 7 bits each, the ninth byte all 8.
bool ReadVarint(Bytes data, std::size_t& pos, std::uint64_t& value) {
    value = 0;
    for (int i = 0; i < 9; ++i) {
        // Data that ends inside the number fails the read; pos has then already moved, so the
        // caller must give up on the cell or record.
        if (pos >= data.size()) return false;
        const std::uint8_t b = data[pos++];
        if (i == 8) {
            value = (value << 8) | b;
            return true;
        }
        // The high bit says that more bytes follow: 0x81 0x05 reads as (1 << 7) | 5 = 133.
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return true;
}

// The database's pages, each at its newest committed version.
class Pages {
public:
    void Load(std::vector<std::uint8_t> main, std::vector<std::uint8_t> wal) {
        main_ = std::move(main);

        std::uint32_t walPageSize = 0;
        // walPageSize stays 0 unless the log header is long enough and plausible. As 0 never
        // equals a page size, that also keeps ReadLog from being called on a log too short for its
        // header.
        if (wal.size() >= kWalHeaderSize && (Be32(wal.data()) | 1u) == (kWalMagic | 1u) &&
            Be32(wal.data() + 4) == kWalVersion && ValidPageSize(Be32(wal.data() + 8)))
            walPageSize = Be32(wal.data() + 8);

        pageSize_ = kDefaultPageSize;
        if (HeaderValid(main_)) {
            const std::uint32_t size = Be16(main_.data() + 16);
            // The field has 16 bits and cannot hold 65536, so the format writes 1 for it.
            pageSize_ = size == 1 ? 65536 : size;
            reserved_ = main_[20];
        } else if (walPageSize != 0) {
            // With the main header damaged, the log's header still tells how the pages are cut.
            pageSize_ = walPageSize;
        }
        // SQLite needs at least 480 usable bytes in a page. The limit also keeps the subtractions
        // on the usable size in Payload from wrapping below zero.
        if (!ValidPageSize(pageSize_) || reserved_ >= pageSize_ - 480) {
            pageSize_ = kDefaultPageSize;
            reserved_ = 0;
        }
        // Rounds down, so a cut-off last page is not counted: 10000 bytes at 4096 make 2 pages.
        count_ = static_cast<std::uint32_t>(main_.size() / pageSize_);
        // Runs last because it needs the final page size and may replace the page count. A log
        // with another page size is ignored, since its frames could not stand in for these pages.
        if (walPageSize == pageSize_) ReadLog(std::move(wal));
    }

    std::uint32_t Count() const { return count_; }
    std::uint32_t Usable() const { return pageSize_ - reserved_; }

    // The page's usable bytes, or nothing when the page is beyond the data.
    Bytes Page(std::uint32_t number) const {
        // Page numbers start at 1. Numbers read from damaged pages come here unchecked, so 0 and
        // anything past the end give an empty span, which callers must test for.
        if (number == 0 || number > count_) return {};
        if (auto it = fromLog_.find(number); it != fromLog_.end())
            return Bytes(log_.data() + it->second, Usable());
        // Page 3 at 4096 bytes starts at offset 8192. The count may come from the log and exceed
        // what the main file holds, hence the check that follows.
        const std::size_t offset = static_cast<std::size_t>(number - 1) * pageSize_;
        if (offset + pageSize_ > main_.size()) return {};
        return Bytes(main_.data() + offset, Usable());
    }

    // The file header as it stands now (page 1 may be newer in the log), when it is intact.
    std::optional<Bytes> Header() const {
        Bytes first = Page(1);
        if (first.size() < kFileHeaderSize || std::memcmp(first.data(), kHeaderMagic, 16) != 0) return std::nullopt;
        return first.first(kFileHeaderSize);
    }

private:
    static bool HeaderValid(const std::vector<std::uint8_t>& file) {
        return file.size() >= kFileHeaderSize && std::memcmp(file.data(), kHeaderMagic, 16) == 0;
    }

    // Each step feeds on both sums of the step before, so blocks must be passed in file order. The
    // sums wrap at 32 bits by design, and sizes must be multiples of 8.
    static void Checksum(const std::uint8_t* data, std::size_t size, bool bigEndian, std::uint32_t& s1,
                         std::uint32_t& s2) {
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            const std::uint32_t x0 = bigEndian ? Be32(data + i) : Le32(data + i);
            const std::uint32_t x1 = bigEndian ? Be32(data + i + 4) : Le32(data + i + 4);
            s1 += x0 + s2;
            s2 += x1 + s1;
        }
    }

    // Takes the frames of the log up to its last intact commit; a frame whose salt or running
    // checksum does not match ends the log there, as it does for the database itself.
    void ReadLog(std::vector<std::uint8_t> wal) {
        // The flag governs only how checksum input is read as words; the stored fields are
        // big-endian either way.
        const bool bigEndian = (Be32(wal.data()) & 1u) != 0;
        std::uint32_t s1 = 0, s2 = 0;
        Checksum(wal.data(), 24, bigEndian, s1, s2);
        // The header's own sums cover its first 24 bytes and seed those of the first frame.
        // Without a match no frame could be verified, so the whole log is dropped.
        if (s1 != Be32(wal.data() + 24) || s2 != Be32(wal.data() + 28)) return;
        const std::size_t frameSize = kWalFrameHeaderSize + pageSize_;
        std::unordered_map<std::uint32_t, std::size_t> uncommitted;
        std::uint32_t committedCount = 0;
        for (std::size_t at = kWalHeaderSize; at + frameSize <= wal.size(); at += frameSize) {
            const std::uint8_t* frame = wal.data() + at;
            // SQLite changes the salts when it restarts a log, so frames left over from an earlier
            // round differ here and must not be replayed.
            if (std::memcmp(frame + 8, wal.data() + 16, 8) != 0) break;
            // Only the page number and commit field (8 bytes) and the page content are summed; the
            // salts and the sums themselves are left out.
            Checksum(frame, 8, bigEndian, s1, s2);
            Checksum(frame + kWalFrameHeaderSize, pageSize_, bigEndian, s1, s2);
            if (s1 != Be32(frame + 16) || s2 != Be32(frame + 20)) break;
            const std::uint32_t number = Be32(frame);
            if (number == 0) break;
            // A later frame for the same page replaces the earlier one, so the newest version
            // wins.
            uncommitted[number] = at + kWalFrameHeaderSize;
            // Nonzero only in the last frame of a transaction, where it gives the database's size
            // in pages. Frames after the last such frame stay in uncommitted and are dropped with
            // it.
            if (const std::uint32_t pagesAfter = Be32(frame + 4); pagesAfter != 0) {
                for (const auto& [page, offset] : uncommitted) committed_[page] = offset;
                uncommitted.clear();
                committedCount = pagesAfter;
            }
        }
        if (committed_.empty()) return;
        // The maps hold offsets, not pointers, so they fit the buffer after the move.
        log_ = std::move(wal);
        fromLog_ = std::move(committed_);
        // The size at the last commit overrides the file's: the log may hold pages the main file
        // lacks, or the database may have shrunk.
        count_ = committedCount;
    }

    std::vector<std::uint8_t> main_, log_;
    std::unordered_map<std::uint32_t, std::size_t> committed_, fromLog_;
    std::uint32_t pageSize_ = kDefaultPageSize;
    std::uint32_t reserved_ = 0;
    std::uint32_t count_ = 0;
};

// Collects one table's rows from a loaded Pages. Serves a single Run, which moves the rows out at
// its end.
class Salvager {
public:
    explicit Salvager(const Pages& pages) : pages_(pages) {}

    std::vector<StoredRow> Run(const std::string& table) {
        // Must come first: free pages can still hold deleted rows, and both the walk and the scan
        // rely on free_ to skip them.
        MarkFreePages();
        // Comes before the scan because the first row found for a key stays, so a row reachable
        // from the root beats a stale copy in a stray page. Without a root the scan has to find
        // everything.
        if (std::optional<std::uint32_t> root = FindRoot(table)) WalkTree(*root);
        // Tree pages that no intact parent reached: a damaged interior page cuts its children
        // off, but they still hold their rows.
        for (std::uint32_t n = 1; n <= pages_.Count(); ++n) {
            if (visited_.count(n) || free_.count(n) || overflow_.count(n)) continue;
            const std::uint8_t type = PageType(n);
            // No descent, as this loop comes to each page itself. Nothing here ties a page to the
            // table; only the row shape checked in ReadIndexPage does.
            if (type == kIndexLeaf || type == kIndexInterior) ReadIndexPage(n, /*descend=*/false);
        }
        std::vector<StoredRow> out;
        out.reserve(rows_.size());
        // The map makes the result sorted by key, with one row per key.
        for (auto& [key, row] : rows_) out.push_back(std::move(row));
        return out;
    }

private:
    // Page 1 begins with the file header, so its tree header starts at byte 100. Cell offsets
    // still count from the start of the page.
    static std::size_t HeaderOffset(std::uint32_t page) { return page == 1 ? kFileHeaderSize : 0; }

    std::uint8_t PageType(std::uint32_t n) const {
        Bytes page = pages_.Page(n);
        const std::size_t h = HeaderOffset(n);
        // Returns 0, which is no tree type, for a missing page. Any other result guarantees the 12
        // header bytes, including the right child at offset 8 that callers read unchecked.
        return page.size() > h + 12 ? page[h] : 0;
    }

    // The cells' offsets in a tree page, each checked to lie in the page.
    std::vector<std::size_t> Cells(Bytes page, std::uint32_t n) const {
        std::vector<std::size_t> cells;
        const std::size_t h = HeaderOffset(n);
        if (page.size() <= h + 12) return cells;
        const std::uint8_t type = page[h];
        const std::size_t headerSize = (type == kIndexInterior || type == kTableInterior) ? 12 : 8;
        const std::size_t count = Be16(page.data() + h + 3);
        const std::size_t pointers = h + headerSize;
        if (pointers + 2 * count > page.size()) return cells;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = Be16(page.data() + pointers + 2 * i);
            // A cell cannot lie in the header or the pointer array. A bad pointer loses only its
            // own cell.
            if (at >= pointers + 2 * count && at < page.size()) cells.push_back(at);
        }
        return cells;
    }

    // A cell's whole payload, its overflow pages followed; false when any piece is missing.
    bool Payload(Bytes page, std::size_t at, std::uint64_t size, bool index, std::string& payload) {
        const std::uint64_t usable = pages_.Usable();
        // Also keeps a garbage size from overflowing the sums below.
        if (size > kMaxFileBytes) return false;
        // How much of a payload stays in the page is fixed by the format. With 4096 usable bytes
        // an index cell keeps at most 1002 and a spilling one at least 489. A size of 5000 gives
        // 489 + 4511 % 4092 = 908 local bytes, and the other 4092 fill one overflow page. A size
        // of 2000 gives 2000, above 1002, so 489 stay.
        const std::uint64_t maxLocal = index ? (usable - 12) * 64 / 255 - 23 : usable - 35;
        const std::uint64_t minLocal = (usable - 12) * 32 / 255 - 23;
        std::uint64_t local = size;
        if (size > maxLocal) {
            const std::uint64_t surplus = minLocal + (size - minLocal) % (usable - 4);
            local = surplus <= maxLocal ? surplus : minLocal;
        }
        if (at + local > page.size()) return false;
        payload.assign(reinterpret_cast<const char*>(page.data() + at), static_cast<std::size_t>(local));
        if (local == size) return true;
        if (at + local + 4 > page.size()) return false;
        std::uint32_t next = Be32(page.data() + at + local);
        std::set<std::uint32_t> chain;
        while (payload.size() < size) {
            Bytes over = pages_.Page(next);
            // A page seen twice means the chain loops.
            if (over.size() < 4 || !chain.insert(next).second) return false;
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(size - payload.size(), usable - 4));
            payload.append(reinterpret_cast<const char*>(over.data() + 4), take);
            next = Be32(over.data());
        }
        // Recorded only once the chain is complete, so that the scan does not take payload bytes
        // for a tree page. Pages of a broken chain stay open to the scan.
        overflow_.insert(chain.begin(), chain.end());
        return true;
    }

    // A record: its header of serial types, then the values one after another.
    static bool Record(const std::string& payload, std::vector<StoredValue>& values) {
        Bytes data(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
        std::size_t pos = 0;
        std::uint64_t headerSize = 0;
        // The header size counts its own bytes, so it can be neither less than pos nor more than
        // the payload.
        if (!ReadVarint(data, pos, headerSize) || headerSize > data.size() || headerSize < pos) return false;
        std::vector<std::uint64_t> types;
        while (pos < headerSize) {
            std::uint64_t type = 0;
            if (!ReadVarint(data, pos, type)) return false;
            types.push_back(type);
        }
        if (pos != headerSize) return false;
        for (std::uint64_t type : types) {
            StoredValue v;
            static constexpr std::size_t kIntWidth[] = {0, 1, 2, 3, 4, 6, 8};
            if (type == 0) {
                v.kind = StoredValue::Kind::Null;
            } else if (type <= 6) {
                const std::size_t width = kIntWidth[type];
                if (pos + width > data.size()) return false;
                // Starting from all ones extends the sign of a negative number: the single byte
                // 0xFE becomes -2.
                std::uint64_t bits = (data[pos] & 0x80) ? ~std::uint64_t{0} : 0;
                for (std::size_t i = 0; i < width; ++i) bits = (bits << 8) | data[pos + i];
                pos += width;
                v.kind = StoredValue::Kind::Integer;
                v.integer = static_cast<std::int64_t>(bits);
            } else if (type == 7) {
                if (pos + 8 > data.size()) return false;
                std::uint64_t bits = 0;
                for (std::size_t i = 0; i < 8; ++i) bits = (bits << 8) | data[pos + i];
                pos += 8;
                v.kind = StoredValue::Kind::Real;
                std::memcpy(&v.real, &bits, sizeof bits);
            } else if (type == 8 || type == 9) {
                // The constants 0 and 1 live in the type itself and take no bytes in the body.
                v.kind = StoredValue::Kind::Integer;
                v.integer = type == 9 ? 1 : 0;
            } else if (type >= 12) {
                // Even types are blobs and odd ones text: 18 is a blob of 3 bytes, 19 a text of 3
                // bytes.
                const std::uint64_t length = (type - 12) / 2;
                if (length > data.size() - pos) return false;
                v.kind = (type & 1) ? StoredValue::Kind::Text : StoredValue::Kind::Blob;
                v.text.assign(payload, pos, static_cast<std::size_t>(length));
                pos += static_cast<std::size_t>(length);
            } else {
                return false;  // 10 and 11 are never written
            }
            values.push_back(std::move(v));
        }
        return true;
    }

    void MarkFreePages() {
        std::optional<Bytes> header = pages_.Header();
        if (!header) return;
        std::uint32_t trunk = Be32(header->data() + 32);
        // Each trunk page holds the next trunk's number, a count and that many leaf numbers. A
        // failed insert means the page was already marked, which ends a looping list.
        while (trunk != 0 && free_.insert(trunk).second) {
            Bytes page = pages_.Page(trunk);
            if (page.size() < 8) return;
            // The count is capped by what fits in the page, 1022 at 4096 usable bytes, so a
            // damaged one cannot read past the end.
            const std::size_t count = std::min<std::size_t>(Be32(page.data() + 4), (page.size() - 8) / 4);
            for (std::size_t i = 0; i < count; ++i) free_.insert(Be32(page.data() + 8 + 4 * i));
            trunk = Be32(page.data());
        }
    }

    // The table's root page, from the schema table's tree on page 1.
    std::optional<std::uint32_t> FindRoot(const std::string& table) {
        std::vector<std::uint32_t> todo{1};
        std::unordered_set<std::uint32_t> seen;
        while (!todo.empty()) {
            const std::uint32_t n = todo.back();
            todo.pop_back();
            // Damaged child pointers may form a loop; each page is taken once.
            if (!seen.insert(n).second) continue;
            Bytes page = pages_.Page(n);
            const std::uint8_t type = PageType(n);
            if (type == kTableInterior) {
                for (std::size_t at : Cells(page, n))
                    if (at + 4 <= page.size()) todo.push_back(Be32(page.data() + at));
                todo.push_back(Be32(page.data() + HeaderOffset(n) + 8));
            } else if (type == kTableLeaf) {
                for (std::size_t at : Cells(page, n)) {
                    std::size_t pos = at;
                    std::uint64_t size = 0, rowid = 0;
                    std::string payload;
                    std::vector<StoredValue> values;
                    // A table leaf cell is the payload size, the rowid, then the payload. The
                    // rowid is read only to get past it.
                    if (!ReadVarint(page, pos, size) || !ReadVarint(page, pos, rowid) ||
                        !Payload(page, pos, size, /*index=*/false, payload) || !Record(payload, values) ||
                        values.size() < 4)
                        continue;
                    // Schema columns are type, name, table name, root page and SQL. The name must
                    // match byte for byte.
                    if (values[0].text == "table" && values[1].text == table &&
                        values[3].kind == StoredValue::Kind::Integer && values[3].integer > 0)
                        return static_cast<std::uint32_t>(values[3].integer);
                }
            }
        }
        return std::nullopt;
    }

    void WalkTree(std::uint32_t root) {
        std::vector<std::uint32_t> todo{root};
        while (!todo.empty()) {
            const std::uint32_t n = todo.back();
            todo.pop_back();
            // The visited check ends loops and tells the later scan which pages are done.
            if (visited_.count(n) || free_.count(n)) continue;
            const std::uint8_t type = PageType(n);
            if (type != kIndexLeaf && type != kIndexInterior) continue;  // left for the page scan
            visited_.insert(n);
            for (std::uint32_t child : ReadIndexPage(n, /*descend=*/true)) todo.push_back(child);
        }
    }

    // Keeps the rows of one page of the table's tree; returns its children when asked.
    std::vector<std::uint32_t> ReadIndexPage(std::uint32_t n, bool descend) {
        std::vector<std::uint32_t> children;
        Bytes page = pages_.Page(n);
        const bool interior = PageType(n) == kIndexInterior;
        for (std::size_t at : Cells(page, n)) {
            std::size_t pos = at;
            if (interior) {
                if (pos + 4 > page.size()) continue;
                // Taken before the payload is parsed, so a damaged cell does not cost the subtree
                // below it. Interior cells of an index tree carry rows too, hence no early exit
                // here.
                children.push_back(Be32(page.data() + pos));
                pos += 4;
            }
            std::uint64_t size = 0;
            std::string payload;
            std::vector<StoredValue> values;
            if (!ReadVarint(page, pos, size) || !Payload(page, pos, size, /*index=*/true, payload) ||
                !Record(payload, values))
                continue;
            // A row is a text key, an integer and a value of any kind; records of another shape
            // are passed over.
            if (values.size() != 3 || values[0].kind != StoredValue::Kind::Text ||
                values[1].kind != StoredValue::Kind::Integer)
                continue;
            const std::string& key = values[0].text;
            if (!rows_.count(key)) rows_.emplace(key, StoredRow{key, values[1].integer, std::move(values[2])});
        }
        // The rightmost child has no cell; its number sits in the page header.
        if (interior) children.push_back(Be32(page.data() + HeaderOffset(n) + 8));
        if (!descend) children.clear();
        return children;
    }

    // Held by reference, so the Pages must outlive the Salvager.
    const Pages& pages_;
    std::unordered_set<std::uint32_t> visited_, free_, overflow_;
    std::map<std::string, StoredRow> rows_;  // the first row found for a key stays
};

}  // namespace

std::vector<StoredRow> SalvageRows(std::span<const std::uint8_t> file, std::span<const std::uint8_t> log,
                                   const std::string& table) {
    Pages pages;
    // Copies both inputs, as Pages keeps its own buffers. An empty log is fine: the main file then
    // stands alone.
    pages.Load({file.begin(), file.end()}, {log.begin(), log.end()});
    return Salvager(pages).Run(table);
}

std::vector<StoredRow> SalvageRows(const std::string& path, const std::string& table) {
    std::vector<std::uint8_t> file, log;
    std::string error;
    // A failed read counts as an empty file and its error text is dropped. Either file can yield
    // rows without the other, since an intact log brings its own page size and count.
    if (ReadFile(path, file, kMaxFileBytes, error) != FileStatus::Ok) file.clear();
    if (ReadFile(path + "-wal", log, kMaxFileBytes, error) != FileStatus::Ok) log.clear();
    return SalvageRows(file, log, table);
}

}  // namespace engine::prefs
