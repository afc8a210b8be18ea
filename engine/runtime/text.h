// Text helpers over UTF-8 std::string.
//
// Positions: IndexOf, Substring, Remove and Insert work in bytes, so a position found by
// IndexOf can be handed to Substring. Where a length is a count of characters as a player
// sees them (limits on names, cut titles, padding), use the Utf16* functions: they count
// UTF-16 code units, as the game's stored limits assume, and never cut inside a UTF-8 sequence.
// Comparisons are ordinal (byte by byte). Bytes that are not valid UTF-8 decode to U+FFFD.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// --- UTF-8 and UTF-16 ------------------------------------------------------------------------

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at byte i and advances i past it. An invalid sequence gives U+FFFD
// and advances past its longest valid-looking prefix (at least one byte).
char32_t DecodeUtf8At(std::string_view text, std::size_t& i);
// Appends the UTF-8 form of a code point; surrogates and values above U+10FFFF append U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);
std::string EncodeUtf8(char32_t codePoint);
bool IsValidUtf8(std::string_view text);
// The text with every invalid sequence replaced by U+FFFD (valid text comes back unchanged).
std::string SanitizeUtf8(std::string_view text);
std::string DecodeUtf8(std::span<const std::uint8_t> bytes);
std::u32string ToCodePoints(std::string_view text);
std::u16string ToUtf16(std::string_view text);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string FromUtf16(std::u16string_view text);

// Number of UTF-16 code units (characters above U+FFFF count two).
int Utf16Length(std::string_view text);
// The characters wholly inside units [start, start + length). Throws ArgumentOutOfRangeError
// when start or length is negative or the range passes the end. A boundary that falls
// between the two halves of a character above U+FFFF leaves that character out.
std::string Utf16Substring(std::string_view text, int start, int length);
std::string Utf16Substring(std::string_view text, int start);
// At most maxUnits units from the start (no error when the text is shorter).
std::string Utf16Truncate(std::string_view text, int maxUnits);
// Pads on the left/right with the character to at least totalWidth units.
std::string PadLeft(std::string_view text, int totalWidth, char32_t padding = U' ');
std::string PadRight(std::string_view text, int totalWidth, char32_t padding = U' ');

// --- characters ------------------------------------------------------------------------------

// White space as Trim and Split know it (ASCII controls 9-13, space, U+0085, U+00A0,
// U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool IsWhiteSpace(char32_t c);
bool IsAsciiDigit(char32_t c);
// Letter case mapping for ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic; other
// characters map to themselves.
char32_t ToLowerChar(char32_t c);
char32_t ToUpperChar(char32_t c);

// --- texts -----------------------------------------------------------------------------------

std::string Trim(std::string_view text);
std::string TrimStart(std::string_view text);
std::string TrimEnd(std::string_view text);
// Trims any of the given (ASCII) characters instead of white space.
std::string Trim(std::string_view text, std::string_view characters);
bool IsNullOrWhiteSpace(std::string_view text);

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Splits at every separator, keeping empty pieces: Split("a,,b", ',') -> {"a", "", "b"};
// Split("", ',') -> {""}. removeEmpty drops the empty pieces.
std::vector<std::string> Split(std::string_view text, char separator, bool removeEmpty = false);
// An empty separator gives the whole text as one piece.
std::vector<std::string> Split(std::string_view text, std::string_view separator, bool removeEmpty = false);
// Splits at any one of the given (ASCII) characters.
std::vector<std::string> SplitAny(std::string_view text, std::string_view separators, bool removeEmpty = false);
std::string Join(std::string_view separator, const std::vector<std::string>& pieces);

// Replaces every occurrence, scanning left to right; an empty oldValue is an ArgumentError.
std::string Replace(std::string_view text, std::string_view oldValue, std::string_view newValue);
std::string Replace(std::string_view text, char oldChar, char newChar);

bool Contains(std::string_view text, std::string_view value);
bool StartsWith(std::string_view text, std::string_view value);
bool EndsWith(std::string_view text, std::string_view value);
// Byte position of the first occurrence at or after startIndex, or -1. An empty value is
// found at startIndex. startIndex outside [0, size] throws ArgumentOutOfRangeError.
int IndexOf(std::string_view text, std::string_view value, int startIndex = 0);
int IndexOf(std::string_view text, char value, int startIndex = 0);
int LastIndexOf(std::string_view text, std::string_view value);
int LastIndexOf(std::string_view text, char value);

// Byte ranges. They throw ArgumentOutOfRangeError when start or length is negative or the
// range passes the end of the text.
std::string Substring(std::string_view text, int start);
std::string Substring(std::string_view text, int start, int length);
std::string Remove(std::string_view text, int start);
std::string Remove(std::string_view text, int start, int count);
std::string Insert(std::string_view text, int start, std::string_view value);

}  // namespace engine
