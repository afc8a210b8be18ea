/*
 * Turns bytes into padded Base64 text and back, three bytes to four characters. The string_view
 * encoder forwards to the span one, and Base64Decode wraps TryBase64Decode, turning its false into
 * a FormatError. The decoder strips white space first, then checks length and padding, then maps
 * characters to 6-bit values; the caller's vector is filled only once the whole text has passed.
 */
#include "engine/runtime/base64.h"

#include "engine/runtime/errors.h"

namespace engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    std::size_t rest = bytes.size() - i;
    // One byte left over needs two characters, the second ending in four zero bits: 0x4D gives
    // "TQ==".
    if (rest == 1) {
        std::uint32_t v = std::uint32_t{bytes[i]} << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    return Base64Encode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

bool TryBase64Decode(std::string_view text, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (!IsSkipped(c)) clean += c;
    }
    if (clean.size() % 4 != 0) return false;
    // Counting up to three is enough to tell too much padding from the allowed two. An '=' further
    // in is not counted here and fails later, because Value() returns -1 for it.
    std::size_t padding = 0;
    while (padding < clean.size() && padding < 3 && clean[clean.size() - 1 - padding] == '=') ++padding;
    if (padding > 2) return false;
    std::vector<std::uint8_t> out;
    out.reserve(clean.size() / 4 * 3);
    const std::size_t dataLength = clean.size() - padding;
    std::uint32_t accumulator = 0;
    int bits = 0;
    for (std::size_t i = 0; i < dataLength; ++i) {
        int v = Value(clean[i]);
        if (v < 0) return false;
        // Bits already emitted drift out at the top of the accumulator, and only the low `bits`
        // still count. "TQ==" brings in 12 bits: 8 become 0x4D and the last 4 are dropped.
        accumulator = (accumulator << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((accumulator >> bits) & 0xFFu));
        }
    }
    bytes = std::move(out);
    return true;
}

std::vector<std::uint8_t> Base64Decode(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    if (!TryBase64Decode(text, bytes)) {
        throw FormatError("The input is not a valid Base-64 string: it has a non-base 64 character, more than two "
                          "padding characters, or a length that is not a multiple of four.");
    }
    return bytes;
}

}  // namespace engine
