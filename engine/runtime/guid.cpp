/*
 * Makes, prints and reads 128-bit identifiers. NewGuid draws two 64-bit values from one
 * process-wide generator behind a mutex and stamps the version and variant bits; ToString and
 * TryParse walk the bytes in the same order with the same hyphen places, so a printed identifier
 * reads back equal.
 */
#include "engine/runtime/guid.h"

#include "engine/runtime/errors.h"

#include <chrono>
#include <mutex>
#include <random>

namespace engine {

namespace {

std::uint64_t NextRandom() {
    // Seeded once from the system's entropy and the clock; identifiers only need to be
    // unique, not secret. Fuzz builds seed a constant, so that one fuzzer seed always takes
    // the same paths.
    static std::mutex mutex;
    // The language runs this initialiser once even with several threads; the lock below guards the
    // later draws, which change the generator's state.
    static std::mt19937_64 generator([] {
#ifdef BW_FIXED_GUID_SEED
        return std::mt19937_64(BW_FIXED_GUID_SEED);
#endif
        std::random_device device;
        std::seed_seq seq{device(), device(), device(), device(),
                          static_cast<unsigned>(std::chrono::high_resolution_clock::now().time_since_epoch().count())};
        return std::mt19937_64(seq);
    }());
    std::lock_guard<std::mutex> lock(mutex);
    return generator();
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Guid Guid::NewGuid() {
    Guid g;
    std::uint64_t a = NextRandom(), b = NextRandom();
    for (int i = 0; i < 8; ++i) {
        g.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(a >> (8 * i));
        g.bytes[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(b >> (8 * i));
    }
    // Keeps the low four bits: 0x9C becomes 0x4C.
    g.bytes[6] = static_cast<std::uint8_t>((g.bytes[6] & 0x0Fu) | 0x40u);  // version 4
    // Keeps the low six bits: 0xFF becomes 0xBF.
    g.bytes[8] = static_cast<std::uint8_t>((g.bytes[8] & 0x3Fu) | 0x80u);  // RFC 4122 variant
    return g;
}

std::string Guid::ToString() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        // Hyphens before these bytes give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0Fu];
    }
    return out;
}

bool Guid::TryParse(std::string_view text, Guid& result) {
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    bool hyphens = text.size() == 36;
    // The length test keeps later reads in range: 32 digits, plus four hyphens if present.
    if (!hyphens && text.size() != 32) return false;
    // Filled apart from result, which stays untouched on failure.
    Guid g;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        if (hyphens && (i == 4 || i == 6 || i == 8 || i == 10)) {
            if (text[pos] != '-') return false;
            ++pos;
        }
        int hi = HexValue(text[pos]), lo = HexValue(text[pos + 1]);
        if (hi < 0 || lo < 0) return false;
        g.bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
        pos += 2;
    }
    result = g;
    return true;
}

Guid Guid::Parse(std::string_view text) {
    Guid g;
    if (!TryParse(text, g)) throw FormatError("Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).");
    return g;
}

}  // namespace engine
