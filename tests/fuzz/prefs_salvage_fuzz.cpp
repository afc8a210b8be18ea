// Feeds arbitrary bytes to the salvage of a damaged preference database. An input that starts
// with 'W' and a 4-byte little-endian length is that many bytes of log followed by the file;
// any other input is the file alone. Salvage must never crash, hang or read outside the bytes,
// and returns each key once.
#include "engine/prefs/prefs_salvage.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> file(data, size), log;
    if (size >= 5 && data[0] == 'W') {
        const std::size_t length = std::size_t{data[1]} | std::size_t{data[2]} << 8 | std::size_t{data[3]} << 16 |
                                   std::size_t{data[4]} << 24;
        if (length <= size - 5) {
            log = file.subspan(5, length);
            file = file.subspan(5 + length);
        }
    }
    std::set<std::string> keys;
    for (const auto& row : engine::prefs::SalvageRows(file, log, "prefs")) {
        if (!keys.insert(row.key).second) std::abort();
    }
    return 0;
}
