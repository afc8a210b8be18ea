/*
 * Decodes, encodes, measures, cuts, case-maps and searches UTF-8 text without keeping state
 * between calls. Loops over the characters of a UTF-8 text step with DecodeUtf8At, which moves the
 * caller's index on by at least one byte, so they end on malformed input too. MapChars pairs it
 * with AppendUtf8 to clean text or change its case, and ByteOffsetOfUnit turns UTF-16 positions
 * into byte offsets for the Utf16 cuts. The splitting functions share one loop, SplitWith, and
 * differ in the search they pass to it. Functions taking byte positions check them first and
 * report a bad one through OutOfRange.
 */
#include "engine/runtime/text.h"

#include "engine/runtime/errors.h"

#include <string>

namespace engine {

namespace {

// True for bytes of the form 10xxxxxx, 0x80 to 0xBF.
bool IsContinuation(unsigned char b) { return (b & 0xC0u) == 0x80u; }

[[noreturn]] void OutOfRange(const char* what) { throw ArgumentOutOfRangeError(what); }

// The sign tests come first because a negative int cast to size_t becomes a huge number. Comparing
// length with size - start avoids a sum, and the subtraction cannot wrap since start <= size by
// then. start == size with length 0 passes.
void CheckRange(std::size_t size, int start, int length) {
    if (start < 0) OutOfRange("startIndex cannot be less than zero.");
    if (length < 0) OutOfRange("Length cannot be less than zero.");
    if (static_cast<std::size_t>(start) > size) OutOfRange("startIndex cannot be larger than length of string.");
    if (static_cast<std::size_t>(length) > size - static_cast<std::size_t>(start)) {
        OutOfRange("Index and length must refer to a location within the string.");
    }
}

// findNext takes a byte offset and returns where the next separator starts and how many bytes it
// spans, or npos when none is left. The width must be at least 1, or start would stop advancing
// and the loop would not end.
template <typename Keep>
std::vector<std::string> SplitWith(std::string_view text, bool removeEmpty, Keep findNext) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        auto [at, width] = findNext(start);
        std::string_view piece = at == std::string_view::npos ? text.substr(start) : text.substr(start, at - start);
        if (!removeEmpty || !piece.empty()) pieces.emplace_back(piece);
        if (at == std::string_view::npos) break;
        // May equal text.size() after a trailing separator; the next round then adds one last
        // empty piece, so "a," gives "a" and "".
        start = at + width;
    }
    return pieces;
}

// Byte offset of the given UTF-16 unit boundary. roundUp decides whether a boundary inside a
// character above U+FFFF moves past that character (true) or before it (false).
std::size_t ByteOffsetOfUnit(std::string_view text, int unit, bool roundUp) {
    std::size_t i = 0;
    int units = 0;
    while (i < text.size() && units < unit) {
        std::size_t before = i;
        char32_t c = DecodeUtf8At(text, i);
        int width = c > 0xFFFF ? 2 : 1;
        // The boundary falls between the two halves of a surrogate pair. For "a" followed by
        // U+1F600 and unit 2, the result is 5 when rounding up and 1 when rounding down.
        if (units + width > unit) return roundUp ? i : before;
        units += width;
    }
    // A unit at or past the end of the text gives text.size().
    return i;
}

// Decodes each character, passes it through map and builds a new text, which is valid UTF-8
// whatever the input was.
template <typename Map>
std::string MapChars(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t before = i;
        char32_t c = DecodeUtf8At(text, i);
        char32_t m = map(c);
        // An unchanged character is copied with its own bytes. U+FFFD is left out of this shortcut
        // because it may stand for malformed bytes, which must not reach the output; a genuine
        // U+FFFD is encoded again to the same three bytes.
        if (m == c && c != kReplacementCharacter) {
            out.append(text, before, i - before);
        } else {
            AppendUtf8(out, m);
        }
    }
    return out;
}

}  // namespace

// --- UTF-8 and UTF-16 ------------------------------------------------------------------------

char32_t DecodeUtf8At(std::string_view text, std::size_t& i) {
    // The caller must ensure i < text.size(), as the first byte is read without a check.
    const std::size_t n = text.size();
    const unsigned char b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80u) {
        ++i;
        return b0;
    }
    int needed;
    char32_t cp;
    unsigned char lo = 0x80u, hi = 0xBFu;  // allowed range of the second byte
    // 0xC0 and 0xC1 are not accepted as lead bytes: they could only start overlong forms of ASCII
    // characters.
    if (b0 >= 0xC2u && b0 <= 0xDFu) {
        needed = 1;
        cp = b0 & 0x1Fu;
    } else if (b0 >= 0xE0u && b0 <= 0xEFu) {
        needed = 2;
        cp = b0 & 0x0Fu;
        if (b0 == 0xE0u) lo = 0xA0u;  // no overlong forms
        if (b0 == 0xEDu) hi = 0x9Fu;  // no surrogates
    } else if (b0 >= 0xF0u && b0 <= 0xF4u) {
        needed = 3;
        cp = b0 & 0x07u;
        // A smaller second byte would be an overlong form of a value below U+10000.
        if (b0 == 0xF0u) lo = 0x90u;
        if (b0 == 0xF4u) hi = 0x8Fu;  // nothing above U+10FFFF
    } else {
        // A stray continuation byte or a byte that cannot start a sequence is consumed alone.
        ++i;
        return kReplacementCharacter;
    }
    std::size_t j = i + 1;
    for (int k = 0; k < needed; ++k, ++j) {
        if (j >= n) {
            i = j;
            return kReplacementCharacter;
        }
        unsigned char b = static_cast<unsigned char>(text[j]);
        bool ok = k == 0 ? (b >= lo && b <= hi) : IsContinuation(b);
        if (!ok) {
            // The offending byte is not consumed, since it may start a character itself: E2 82 41
            // gives U+FFFD and then "A".
            i = j;
            return kReplacementCharacter;
        }
        // Each continuation byte adds six bits. E2 82 AC starts with 0x2, grows to 0x82 and ends
        // as 0x20AC.
        cp = (cp << 6) | (b & 0x3Fu);
    }
    i = j;
    return cp;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Replacing bad values before the length is chosen keeps the output valid for any argument.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacementCharacter;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // Two bytes carry 5 + 6 bits: U+00E9 splits into 0x03 and 0x29 and is written as C3 A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string EncodeUtf8(char32_t codePoint) {
    std::string out;
    AppendUtf8(out, codePoint);
    return out;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t before = i;
        char32_t c = DecodeUtf8At(text, i);
        // Decoding reports malformed bytes as U+FFFD, but the text may also hold that character
        // properly encoded. Comparing the consumed bytes with its encoding tells the two apart.
        if (c == kReplacementCharacter && text.compare(before, i - before, "\xEF\xBF\xBD") != 0) return false;
    }
    return true;
}

// The identity map is enough, because MapChars writes malformed sequences out as U+FFFD.
std::string SanitizeUtf8(std::string_view text) {
    return MapChars(text, [](char32_t c) { return c; });
}

// The bytes are viewed as chars and copied once, while being cleaned. A leading byte order mark is
// kept as U+FEFF.
std::string DecodeUtf8(std::span<const std::uint8_t> bytes) {
    return SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::u32string ToCodePoints(std::string_view text) {
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) out += DecodeUtf8At(text, i);
    return out;
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: no sequence yields more units than it has bytes.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = DecodeUtf8At(text, i);
        if (c > 0xFFFF) {
            // Surrogates carry the 20 bits left after subtracting 0x10000, ten in each half:
            // U+1F600 leaves 0xF600, which gives D83D and DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Only a high surrogate directly followed by a low one forms a pair; the test on i + 1
        // keeps a high surrogate at the very end from reading past the text.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, c);  // a lone surrogate becomes U+FFFD here
    }
    return out;
}

// A malformed sequence counts as one unit, matching the U+FFFD that the Utf16 cuts put in its
// place.
int Utf16Length(std::string_view text) {
    int units = 0;
    std::size_t i = 0;
    while (i < text.size()) units += DecodeUtf8At(text, i) > 0xFFFF ? 2 : 1;
    return units;
}

// Start rounds up and end rounds down, so a character split by either boundary is dropped.
// CheckRange runs first and keeps start + length within total.
std::string Utf16Substring(std::string_view text, int start, int length) {
    int total = Utf16Length(text);
    CheckRange(static_cast<std::size_t>(total), start, length);
    std::size_t from = ByteOffsetOfUnit(text, start, true);
    std::size_t to = ByteOffsetOfUnit(text, start + length, false);
    // Happens when an empty range lies between the halves of a pair: for U+1F600 alone, start 1
    // and length 0 give from = 4 and to = 0.
    if (to < from) to = from;
    return SanitizeUtf8(text.substr(from, to - from));
}

std::string Utf16Substring(std::string_view text, int start) {
    int total = Utf16Length(text);
    // Checked here so that total - start cannot be negative in the call below.
    if (start < 0 || start > total) OutOfRange("startIndex cannot be larger than length of string.");
    return Utf16Substring(text, start, total - start);
}

// A limit of zero or less gives an empty text, not an error. A pair that straddles the limit is
// dropped whole: "a" and U+1F600 cut to 2 units leave "a".
std::string Utf16Truncate(std::string_view text, int maxUnits) {
    if (maxUnits <= 0) return {};
    return SanitizeUtf8(text.substr(0, ByteOffsetOfUnit(text, maxUnits, false)));
}

std::string PadLeft(std::string_view text, int totalWidth, char32_t padding) {
    if (totalWidth < 0) OutOfRange("Non-negative number required.");
    std::string pad;
    // A padding character above U+FFFF adds two units a step, so the result can be one unit wider
    // than asked: an empty text padded to 3 ends at 4. Text that is already wide enough gets no
    // padding.
    for (int n = Utf16Length(text); n < totalWidth; n += padding > 0xFFFF ? 2 : 1) AppendUtf8(pad, padding);
    return pad + std::string(text);
}

std::string PadRight(std::string_view text, int totalWidth, char32_t padding) {
    if (totalWidth < 0) OutOfRange("Non-negative number required.");
    std::string out(text);
    // Counts as PadLeft does. The text itself is copied byte for byte, without replacing malformed
    // sequences.
    for (int n = Utf16Length(text); n < totalWidth; n += padding > 0xFFFF ? 2 : 1) AppendUtf8(out, padding);
    return out;
}

// --- characters ------------------------------------------------------------------------------

bool IsWhiteSpace(char32_t c) {
    return c == U' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Maps one code point to one code point, by fixed offsets where a block keeps its cases apart and
// by parity where upper and lower alternate.
char32_t ToLowerChar(char32_t c) {
    if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
    // U+00D7, the multiplication sign, sits among the capitals and has no lower case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130) return U'i';
        if (c == 0x178) return 0xFF;
        // In these two runs capitals are odd and the small letter follows; in the rest of the
        // block capitals are even.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
        // Letters without a partner in this block. Without this line the parity rule below would
        // turn U+0138 into U+0139.
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    // U+03A2 is skipped because no letter is assigned there.
    if ((c >= 0x391 && c <= 0x3A1) || (c >= 0x3A3 && c <= 0x3A9)) return c + 32;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    // The gap from U+0482 to U+0489 holds signs and combining marks, not letter pairs.
    if (((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) && c % 2 == 0) return c + 1;
    return c;
}

// Mirrors ToLowerChar, but not every mapping can be undone: U+0131, U+017F and U+03C2 go to
// capitals whose small letter is a different character.
char32_t ToUpperChar(char32_t c) {
    if (c < 0x80) return (c >= U'a' && c <= U'z') ? c - 32 : c;
    // U+00F7, the division sign, is left alone. U+00DF lies below the range and stays too, as its
    // capital form "SS" is not a single character.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) return U'I';
        if (c == 0x17F) return U'S';
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
        // Keeps the parity rule below from turning U+0149 into U+0148.
        if (c == 0x130 || c == 0x138 || c == 0x149 || c == 0x178) return c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    if ((c >= 0x3B1 && c <= 0x3C1) || (c >= 0x3C3 && c <= 0x3C9)) return c - 32;
    // Final sigma shares its capital with U+03C3.
    if (c == 0x3C2) return 0x3A3;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 37;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 63;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    if (((c >= 0x461 && c <= 0x481) || (c >= 0x48B && c <= 0x4BF)) && c % 2 == 1) return c - 1;
    return c;
}

// --- texts -----------------------------------------------------------------------------------

namespace {

// Byte offset of the first character that is not white space, or text.size() if there is none.
std::size_t TrimmedStart(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Decoding advances a copy, so i still points before the character that ends the scan.
        std::size_t next = i;
        if (!IsWhiteSpace(DecodeUtf8At(text, next))) break;
        i = next;
    }
    return i;
}

// Scans forward, as sequences are decoded from their first byte, and remembers the end of the last
// character that is not white space. "a b " moves end to 1, then to 3, where it stays. With white
// space alone the result is from.
std::size_t TrimmedEnd(std::string_view text, std::size_t from) {
    std::size_t end = from, i = from;
    while (i < text.size()) {
        char32_t c = DecodeUtf8At(text, i);
        if (!IsWhiteSpace(c)) end = i;
    }
    return end;
}

}  // namespace

std::string Trim(std::string_view text) {
    std::size_t start = TrimmedStart(text);
    // Starting the end scan at start keeps the length from going negative; for a blank text both
    // offsets are text.size().
    return std::string(text.substr(start, TrimmedEnd(text, start) - start));
}

std::string TrimStart(std::string_view text) { return std::string(text.substr(TrimmedStart(text))); }

std::string TrimEnd(std::string_view text) { return std::string(text.substr(0, TrimmedEnd(text, 0))); }

std::string Trim(std::string_view text, std::string_view characters) {
    std::size_t start = text.find_first_not_of(characters);
    if (start == std::string_view::npos) return {};
    // Cannot be npos here: the search above has already found a byte to keep.
    std::size_t end = text.find_last_not_of(characters);
    return std::string(text.substr(start, end - start + 1));
}

bool IsNullOrWhiteSpace(std::string_view text) { return TrimmedStart(text) == text.size(); }

// The byte length can change: U+0130 takes two bytes and becomes the one-byte "i".
std::string ToLower(std::string_view text) { return MapChars(text, ToLowerChar); }
std::string ToUpper(std::string_view text) { return MapChars(text, ToUpperChar); }

// Comparing capitals makes both small sigmas equal. Malformed sequences become U+FFFD first, so
// different bad bytes can compare equal.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return ToUpper(a) == ToUpper(b); }

std::vector<std::string> Split(std::string_view text, char separator, bool removeEmpty) {
    return SplitWith(text, removeEmpty, [&](std::size_t from) {
        return std::pair<std::size_t, std::size_t>(text.find(separator, from), 1);
    });
}

std::vector<std::string> Split(std::string_view text, std::string_view separator, bool removeEmpty) {
    // Must not reach SplitWith: an empty separator is found at once with width 0, and the loop
    // would never advance.
    if (separator.empty()) {
        if (removeEmpty && text.empty()) return {};
        return {std::string(text)};
    }
    return SplitWith(text, removeEmpty, [&](std::size_t from) {
        return std::pair<std::size_t, std::size_t>(text.find(separator, from), separator.size());
    });
}

// Adjacent separators each end a piece: "a, b" split at ", " gives "a", "" and "b" unless empty
// pieces are removed.
std::vector<std::string> SplitAny(std::string_view text, std::string_view separators, bool removeEmpty) {
    return SplitWith(text, removeEmpty, [&](std::size_t from) {
        return std::pair<std::size_t, std::size_t>(separators.empty() ? std::string_view::npos
                                                                      : text.find_first_of(separators, from),
                                                   1);
    });
}

std::string Join(std::string_view separator, const std::vector<std::string>& pieces) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += separator;
        out += pieces[i];
    }
    return out;
}

std::string Replace(std::string_view text, std::string_view oldValue, std::string_view newValue) {
    // An empty oldValue would match at the same place forever.
    if (oldValue.empty()) throw ArgumentError("String cannot be of zero length.");
    std::string out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(oldValue, start);
        if (at == std::string_view::npos) break;
        out.append(text, start, at - start);
        out += newValue;
        // The search goes on behind the match in the source, so inserted text is not searched
        // again: replacing "aa" by "b" in "aaa" gives "ba".
        start = at + oldValue.size();
    }
    out.append(text, start, std::string_view::npos);
    return out;
}

// Works on single bytes. An ASCII oldChar cannot match inside a multi-byte character, whose bytes
// are all 0x80 or above.
std::string Replace(std::string_view text, char oldChar, char newChar) {
    std::string out(text);
    for (char& c : out) {
        if (c == oldChar) c = newChar;
    }
    return out;
}

bool Contains(std::string_view text, std::string_view value) { return text.find(value) != std::string_view::npos; }
bool StartsWith(std::string_view text, std::string_view value) { return text.substr(0, value.size()) == value; }
bool EndsWith(std::string_view text, std::string_view value) {
    // The size test must come first, or the unsigned subtraction would wrap for a text shorter
    // than value.
    return text.size() >= value.size() && text.substr(text.size() - value.size()) == value;
}

int IndexOf(std::string_view text, std::string_view value, int startIndex) {
    if (startIndex < 0 || static_cast<std::size_t>(startIndex) > text.size()) {
        OutOfRange("Index was out of range. Must be non-negative and less than the size of the collection.");
    }
    std::size_t at = text.find(value, static_cast<std::size_t>(startIndex));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int IndexOf(std::string_view text, char value, int startIndex) {
    // The view covers the parameter itself, which lives until the call returns; the explicit
    // length 1 lets a zero character be searched for.
    return IndexOf(text, std::string_view(&value, 1), startIndex);
}

// An empty value is found at the end, so the result is then text.size().
int LastIndexOf(std::string_view text, std::string_view value) {
    std::size_t at = text.rfind(value);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int LastIndexOf(std::string_view text, char value) { return LastIndexOf(text, std::string_view(&value, 1)); }

std::string Substring(std::string_view text, int start) {
    if (start < 0 || static_cast<std::size_t>(start) > text.size()) {
        OutOfRange("startIndex cannot be larger than length of string.");
    }
    return std::string(text.substr(static_cast<std::size_t>(start)));
}

std::string Substring(std::string_view text, int start, int length) {
    // substr would silently shorten a length that passes the end; this check makes it an error.
    CheckRange(text.size(), start, length);
    return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)));
}

std::string Remove(std::string_view text, int start) {
    if (start < 0) OutOfRange("startIndex cannot be less than zero.");
    // Stricter than Substring: start == size is refused, so an empty text throws for every start.
    if (static_cast<std::size_t>(start) >= text.size()) {
        OutOfRange("startIndex must be less than length of string.");
    }
    return std::string(text.substr(0, static_cast<std::size_t>(start)));
}

std::string Remove(std::string_view text, int start, int count) {
    // Ensures that start + count is at most text.size(), which append needs as its start position.
    CheckRange(text.size(), start, count);
    std::string out(text.substr(0, static_cast<std::size_t>(start)));
    out.append(text, static_cast<std::size_t>(start) + static_cast<std::size_t>(count), std::string_view::npos);
    return out;
}

std::string Insert(std::string_view text, int start, std::string_view value) {
    // start == size is allowed and appends value.
    if (start < 0 || static_cast<std::size_t>(start) > text.size()) {
        OutOfRange("Index must be within the bounds of the string.");
    }
    std::string out(text);
    out.insert(static_cast<std::size_t>(start), value);
    return out;
}

}  // namespace engine
