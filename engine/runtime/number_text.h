// Numbers to text and back, independent of the C library's locale (everything is built on
// std::to_chars / std::from_chars). Every function takes an optional culture; the default is
// the invariant culture, which is what data (tables, stored texts, files) must use. Pass
// Culture::Current() only for text shown to the player.
//
// Parsing accepts the styles below. Integers default to Integer style (white space around,
// one leading sign, decimal digits); floats and doubles to Any (also a trailing sign,
// parentheses for a negative number, group separators after the first digit, one decimal
// separator, an exponent and the culture's currency symbol). The Try* forms return false on
// failure; the Parse* forms throw FormatError for malformed text and OverflowError (a kind of
// FormatError) for a number outside the type's range.
#pragma once

#include "engine/runtime/culture.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class NumberStyles : unsigned {
    None = 0,
    AllowLeadingWhite = 1,
    AllowTrailingWhite = 2,
    AllowLeadingSign = 4,
    AllowTrailingSign = 8,
    AllowParentheses = 16,
    AllowDecimalPoint = 32,
    AllowThousands = 64,
    AllowExponent = 128,
    AllowCurrencySymbol = 256,
    Integer = AllowLeadingWhite | AllowTrailingWhite | AllowLeadingSign,
    // White space, leading sign, decimal point and exponent.
    Float = Integer | AllowDecimalPoint | AllowExponent,
    // Integer plus trailing sign, decimal point and group separators.
    Number = Integer | AllowTrailingSign | AllowDecimalPoint | AllowThousands,
    Any = 511,
};

constexpr NumberStyles operator|(NumberStyles a, NumberStyles b) {
    return static_cast<NumberStyles>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasStyle(NumberStyles styles, NumberStyles flag) {
    return (static_cast<unsigned>(styles) & static_cast<unsigned>(flag)) != 0;
}

// The number parser's white space: space and the controls tab to carriage return.
constexpr bool IsNumberWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// --- parsing ---------------------------------------------------------------------------------

bool TryParseInt32(std::string_view text, std::int32_t& result, const Culture& culture = Culture::Invariant());
bool TryParseInt32(std::string_view text, std::int32_t& result, NumberStyles styles,
                   const Culture& culture = Culture::Invariant());
bool TryParseInt64(std::string_view text, std::int64_t& result, const Culture& culture = Culture::Invariant());
bool TryParseInt64(std::string_view text, std::int64_t& result, NumberStyles styles,
                   const Culture& culture = Culture::Invariant());
bool TryParseUInt8(std::string_view text, std::uint8_t& result, const Culture& culture = Culture::Invariant());
bool TryParseFloat(std::string_view text, float& result, const Culture& culture = Culture::Invariant());
bool TryParseFloat(std::string_view text, float& result, NumberStyles styles,
                   const Culture& culture = Culture::Invariant());
bool TryParseDouble(std::string_view text, double& result, const Culture& culture = Culture::Invariant());
bool TryParseDouble(std::string_view text, double& result, NumberStyles styles,
                    const Culture& culture = Culture::Invariant());
// Hexadecimal digits only (no sign, prefix or white space), at most 8 significant ones.
bool TryParseHex(std::string_view text, std::uint32_t& result);

std::int32_t ParseInt32(std::string_view text, const Culture& culture = Culture::Invariant());
std::int32_t ParseInt32(std::string_view text, NumberStyles styles, const Culture& culture = Culture::Invariant());
std::int64_t ParseInt64(std::string_view text, const Culture& culture = Culture::Invariant());
std::int64_t ParseInt64(std::string_view text, NumberStyles styles, const Culture& culture = Culture::Invariant());
std::uint8_t ParseUInt8(std::string_view text, const Culture& culture = Culture::Invariant());
float ParseFloat(std::string_view text, const Culture& culture = Culture::Invariant());
float ParseFloat(std::string_view text, NumberStyles styles, const Culture& culture = Culture::Invariant());
double ParseDouble(std::string_view text, const Culture& culture = Culture::Invariant());
double ParseDouble(std::string_view text, NumberStyles styles, const Culture& culture = Culture::Invariant());
std::uint32_t ParseHex(std::string_view text);

// --- formatting ------------------------------------------------------------------------------

// Decimal digits with the culture's negative sign: "-42".
std::string FormatInt32(std::int32_t value, const Culture& culture = Culture::Invariant());
std::string FormatInt64(std::int64_t value, const Culture& culture = Culture::Invariant());
// At least minDigits digits, zero-padded after the sign: (-7, 3) -> "-007".
std::string FormatIntPadded(std::int64_t value, int minDigits, const Culture& culture = Culture::Invariant());
// Hexadecimal, at least minDigits digits: (255, 4) -> "00FF" (or "00ff").
std::string FormatHex(std::uint64_t value, int minDigits = 0, bool upperCase = true);

// General form with 7 significant digits, trailing zeros dropped: 0.1f -> "0.1", 1 -> "1",
// 1e7f -> "1E+07", 1e-5f -> "1E-05".
std::string FormatFloat(float value, const Culture& culture = Culture::Invariant());
// General form with 15 significant digits: plain below 1E+15 ("123456789", "0.0001"),
// else exponent form with upper-case E, a sign and at least two digits
// ("1.23456789012346E+20", "1E-05").
std::string FormatDouble(double value, const Culture& culture = Culture::Invariant());
// General form with the given significant digits (0 means 15).
std::string FormatGeneral(double value, int precision, const Culture& culture = Culture::Invariant());

// Fixed point with the given decimals ("F2"): the value is first taken to 15 significant
// digits (7 for a float), then rounded half away from zero at the last decimal; a result of
// zero has no sign. (1.005, 2) -> "1.01" (its 15-digit text is 1.00500000000000).
std::string FormatFixed(double value, int decimals, const Culture& culture = Culture::Invariant());
std::string FormatFixed(float value, int decimals, const Culture& culture = Culture::Invariant());
// As FormatFixed with the culture's group separators: (1234567.5, 0) -> "1,234,568" ("N0").
std::string FormatNumber(double value, int decimals, const Culture& culture = Culture::Invariant());
std::string FormatNumber(float value, int decimals, const Culture& culture = Culture::Invariant());

// A number's decimal digits, as the formatters see them: digits holds `precision`
// significant digits ("0" for zero), the value being 0.d1d2... x 10^scale.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int scale = 0;
    bool finite = true;  // false for NaN and infinities (digits then empty)
};
DecimalDigits ToDecimalDigits(double value, int precision);
// The digits FormatFixed shows: `precision` significant digits rounded half away from zero
// at `decimals` decimals, trailing zeros dropped (empty digits for zero, never negative).
DecimalDigits ToFixedDigits(double value, int decimals, int precision = 15);

}  // namespace engine
