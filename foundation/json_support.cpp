/*
 * Trims white space, converts numbers to and from text, and makes random GUID texts. Trim and
 * ParseReal share the Unicode-aware SpaceAt, while ParseInteger strips ASCII white space only. The
 * parsers report failure through their result, so a caller reads the output value only after true.
 * Nothing is kept between calls except the per-thread generator in NewGuid.
 */
#include "foundation/json_support.h"

#include <charconv>
#include <cmath>
#include <random>

namespace json_support {

namespace {

// Length of the white-space character starting at text[i], or 0.
std::size_t SpaceAt(std::string_view t, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    // Bytes past the end read as 0, which matches no test below, so a sequence cut off at the end
    // counts as no space.
    auto at = [&](std::size_t k) { return i + k < t.size() ? static_cast<unsigned char>(t[i + k]) : 0; };
    if (c == 0xC2 && (at(1) == 0x85 || at(1) == 0xA0)) return 2;
    if (c == 0xE1 && at(1) == 0x9A && at(2) == 0x80) return 3;
    if (c == 0xE2 && at(1) == 0x80 && ((at(2) >= 0x80 && at(2) <= 0x8A) || at(2) == 0xA8 || at(2) == 0xA9 || at(2) == 0xAF))
        return 3;
    if (c == 0xE2 && at(1) == 0x81 && at(2) == 0x9F) return 3;
    if (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80) return 3;
    return 0;
}

// Start of the UTF-8 character that ends just before position `end`.
std::size_t CharStartBefore(std::string_view t, std::size_t end) {
    // Needs end > 0. Steps back over continuation bytes (10xxxxxx), but never further than four
    // bytes, the longest UTF-8 character.
    std::size_t i = end - 1;
    while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80 && end - i < 4) --i;
    return i;
}

template <class Int>
bool ParseInteger(std::string_view text, Int& value) {
    auto isSpace = [](char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); };
    std::size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    std::string_view s = text.substr(b, e - b);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    using U = std::make_unsigned_t<Int>;
    U magnitude = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    // from_chars stops at the first non-digit, so the end check refuses "12x"; a second sign fails
    // because the type is unsigned.
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    // The negative side reaches one further: for 32 bits "-2147483648" has magnitude 2147483648,
    // which passes here but fails without the sign.
    U limit = negative ? static_cast<U>(static_cast<U>(std::numeric_limits<Int>::max()) + 1)
                       : static_cast<U>(std::numeric_limits<Int>::max());
    if (magnitude > limit) return false;
    // Subtracting in the unsigned type wraps instead of overflowing, which the smallest value
    // needs.
    value = negative ? static_cast<Int>(U(0) - magnitude) : static_cast<Int>(magnitude);
    return true;
}

template <class F>
bool ParseReal(std::string_view text, F& value) {
    std::string_view s = Trim(text);
    if (s.empty()) return false;
    // from_chars takes no leading plus sign.
    if (s[0] == '+') s.remove_prefix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::string_view Trim(std::string_view t) {
    std::size_t b = 0;
    while (b < t.size()) {
        std::size_t n = SpaceAt(t, b);
        if (n == 0) break;
        b += n;
    }
    std::size_t e = t.size();
    while (e > b) {
        std::size_t s = CharStartBefore(t, e);
        // The character must end exactly at e and must not reach back past b, where the first loop
        // stopped.
        if (s < b || SpaceAt(t, s) != e - s) break;
        e = s;
    }
    return t.substr(b, e - b);
}

bool TryParseInt32(std::string_view text, std::int32_t& value) { return ParseInteger(text, value); }
bool TryParseInt64(std::string_view text, std::int64_t& value) { return ParseInteger(text, value); }
bool TryParseFloat(std::string_view text, float& value) { return ParseReal(text, value); }
bool TryParseDouble(std::string_view text, double& value) { return ParseReal(text, value); }

std::string FormatInt(std::int64_t value) {
    char buf[24];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    return std::string(buf, p);
}

std::string FormatFloat(float value) {
    char buf[48];
    // At most seven significant digits, as with %.7g: 0.1f gives "0.1" and 16777216 gives
    // "1.677722e+07".
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    (void)ec;
    return std::string(buf, p);
}

std::string FormatDouble(double value) {
    char buf[48];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    (void)ec;
    return std::string(buf, p);
}

std::string NewGuid() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::uint64_t hi = rng(), lo = rng();
    // Marks a version 4 GUID: the 13th digit becomes 4, and the next line limits the 17th to 8, 9,
    // a or b.
    hi = (hi & ~0xF000ULL) | 0x4000ULL;
    lo = (lo & ~(0xC000000000000000ULL)) | 0x8000000000000000ULL;
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 32; ++i) {
        std::uint64_t word = i < 16 ? hi : lo;
        int shift = 60 - 4 * (i % 16);
        out += kHex[(word >> shift) & 0xF];
        if (i == 7 || i == 11 || i == 15 || i == 19) out += '-';
    }
    return out;
}

}  // namespace json_support
