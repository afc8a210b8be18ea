#include "engine/runtime/number_text.h"

#include "engine/runtime/errors.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

namespace engine {

namespace {

// Significant digits kept while parsing; more cannot change a double's rounding except in
// contrived inputs, and the count bounds the work for very long texts.
constexpr std::size_t kMaxParsedDigits = 800;

// Malformed ends as a FormatError and Overflow as an OverflowError in the Parse functions.
enum class Status { Ok, Malformed, Overflow };

// The form between grammar and conversion. "12.50" is digits "125" with scale 2, and "0.05" is "5"
// with scale -1. Empty digits mean zero.
struct ParsedNumber {
    bool negative = false;
    std::string digits;      // significant digits, no leading or trailing zeros
    std::int64_t scale = 0;  // value = 0.digits x 10^scale
};

// Moves i past the token on a match and leaves it alone otherwise. An empty token must not match:
// it would report success without moving, and the loops in ParseDecimal would take it as progress.
bool Match(std::string_view text, std::size_t& i, const std::string& token) {
    if (token.empty() || text.size() - i < token.size()) return false;
    if (text.compare(i, token.size(), token) != 0) return false;
    i += token.size();
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The culture's positive or negative sign at i; a negative one sets negative.
bool MatchSign(std::string_view text, std::size_t& i, const Culture& culture, bool& negative) {
    if (Match(text, i, culture.positiveSign)) return true;
    if (Match(text, i, culture.negativeSign)) {
        negative = true;
        return true;
    }
    return false;
}

// The shared grammar of every decimal style (the culture's separators and signs).
bool ParseDecimal(std::string_view text, NumberStyles styles, const Culture& culture, ParsedNumber& out) {
    // sign and currency let each be accepted once in the whole text, before or after the digits.
    // parens stays set from the opening parenthesis until the closing one is read.
    bool sign = false, parens = false, currency = false, anyDigits = false, nonZero = false, decimal = false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Leading white space, sign, parenthesis and currency symbol, in any order.
    while (i < n) {
        char ch = text[i];
        // White space after a sign is refused unless the currency symbol has been read, so "- 5"
        // is malformed.
        if (IsNumberWhiteSpace(ch) && HasStyle(styles, NumberStyles::AllowLeadingWhite) && (!sign || currency)) {
            ++i;
            continue;
        }
        if (HasStyle(styles, NumberStyles::AllowLeadingSign) && !sign && MatchSign(text, i, culture, out.negative)) {
            sign = true;
            continue;
        }
        if (ch == '(' && HasStyle(styles, NumberStyles::AllowParentheses) && !sign) {
            // The parenthesis counts as the sign, so "(5)" is -5 and "(-5)" is rejected.
            sign = parens = true;
            out.negative = true;
            ++i;
            continue;
        }
        if (HasStyle(styles, NumberStyles::AllowCurrencySymbol) && !currency && Match(text, i, culture.currencySymbol)) {
            currency = true;
            continue;
        }
        break;
    }
    // Digits with one decimal separator; group separators only after a digit, before it.
    while (i < n) {
        char ch = text[i];
        if (IsDigit(ch)) {
            anyDigits = true;
            // Leading zeros are not stored. From the first other digit on, each digit before the
            // separator raises the scale.
            if (ch != '0' || nonZero) {
                // Digits past the limit are dropped while the scale still counts them, so a very
                // long integer keeps its size.
                if (out.digits.size() < kMaxParsedDigits) out.digits.push_back(ch);
                if (!decimal) ++out.scale;
                nonZero = true;
            } else if (decimal) {
                // A zero between the separator and the first other digit lowers the scale: "0.05"
                // reaches -1 before the 5 is stored.
                --out.scale;
            }
            ++i;
            continue;
        }
        if (HasStyle(styles, NumberStyles::AllowDecimalPoint) && !decimal && Match(text, i, culture.decimalSeparator)) {
            decimal = true;
            continue;
        }
        if (HasStyle(styles, NumberStyles::AllowThousands) && anyDigits && !decimal &&
            Match(text, i, culture.groupSeparator)) {
            // Group sizes are not checked, so where "," is the group separator "1,2,3" reads as
            // 123.
            continue;
        }
        break;
    }
    if (!anyDigits) return false;
    // Exponent: E or e, an optional sign, digits. Without digits the E is not consumed.
    if (HasStyle(styles, NumberStyles::AllowExponent) && i < n && (text[i] == 'E' || text[i] == 'e')) {
        // Keeps the position of the E, since it can't be known yet whether digits follow.
        std::size_t save = i++;
        bool negativeExponent = false;
        if (!Match(text, i, culture.positiveSign) && Match(text, i, culture.negativeSign)) negativeExponent = true;
        if (i < n && IsDigit(text[i])) {
            std::int64_t exponent = 0;
            while (i < n && IsDigit(text[i])) {
                // Stops growing once it has reached 1000000000, so it stays below 10^10 and the
                // scale can't overflow. The remaining digits are still consumed, because an unread
                // one would make the text malformed.
                if (exponent < 1000000000) exponent = exponent * 10 + (text[i] - '0');
                ++i;
            }
            out.scale += negativeExponent ? -exponent : exponent;
        } else {
            // The trailing pass sees the E again, where it may begin a currency symbol.
            i = save;
        }
    }
    // Trailing white space, sign, closing parenthesis and currency symbol.
    while (i < n) {
        char ch = text[i];
        if (IsNumberWhiteSpace(ch) && HasStyle(styles, NumberStyles::AllowTrailingWhite)) {
            ++i;
            continue;
        }
        if (HasStyle(styles, NumberStyles::AllowTrailingSign) && !sign && MatchSign(text, i, culture, out.negative)) {
            sign = true;
            continue;
        }
        if (ch == ')' && parens) {
            parens = false;
            ++i;
            continue;
        }
        if (HasStyle(styles, NumberStyles::AllowCurrencySymbol) && !currency && Match(text, i, culture.currencySymbol)) {
            currency = true;
            continue;
        }
        break;
    }
    while (i < n && text[i] == '\0') ++i;
    // Leftover text or a parenthesis still open fails, as in "5x" and "(5".
    if (i != n || parens) return false;
    while (!out.digits.empty() && out.digits.back() == '0') out.digits.pop_back();
    if (out.digits.empty()) {
        out.scale = 0;
        if (!decimal) out.negative = false;
    }
    return true;
}

// Converts to an integer within min and max. As trailing zeros are gone, more digits than the
// scale means a real fraction: "1.0" is "1" with scale 1 and passes, "1.5" is "15" with scale 1
// and overflows. result is written on success.
Status ToInteger(const ParsedNumber& p, std::int64_t min, std::int64_t max, std::int64_t& result) {
    if (p.digits.empty()) {
        result = 0;
        return Status::Ok;
    }
    // A fraction that is not zero, or more digits than any 64-bit number has.
    if (p.scale < static_cast<std::int64_t>(p.digits.size()) || p.scale > 20) return Status::Overflow;
    std::uint64_t magnitude = 0;
    for (std::int64_t k = 0; k < p.scale; ++k) {
        // Places beyond the stored digits are zeros: "1e3" is "1" with scale 4 and reads as 1000.
        unsigned d = k < static_cast<std::int64_t>(p.digits.size()) ? static_cast<unsigned>(p.digits[k] - '0') : 0u;
        // Tests before multiplying, since an unsigned product would wrap unnoticed. With d = 5 the
        // largest magnitude that passes is 1844674407370955161, which leads exactly to the 64-bit
        // maximum.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10u) return Status::Overflow;
        magnitude = magnitude * 10u + d;
    }
    if (p.negative) {
        // -min would overflow for the smallest int64, so one is added before negating and again
        // after it: -128 gives limit 128. A type with min 0 gets limit 0, so a negative zero
        // passes and "-1" overflows.
        const std::uint64_t limit = min < 0 ? static_cast<std::uint64_t>(-(min + 1)) + 1u : 0u;
        if (magnitude > limit) return Status::Overflow;
        // The same detour in reverse: magnitude 128 becomes -127 - 1, without ever holding a
        // positive value that doesn't fit.
        result = magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1u) - 1;
    } else {
        if (magnitude > static_cast<std::uint64_t>(max)) return Status::Overflow;
        result = static_cast<std::int64_t>(magnitude);
    }
    return Status::Ok;
}

// Writes the digits as a whole number with a matching exponent and leaves the rounding to
// std::from_chars, which ignores the locale. Digits "125" with scale 2 become "125e-1", which is
// 12.5.
Status ToDouble(const ParsedNumber& p, double& result) {
    if (p.digits.empty()) {
        result = p.negative ? -0.0 : 0.0;
        return Status::Ok;
    }
    std::string literal = p.digits;
    literal += 'e';
    literal += std::to_string(p.scale - static_cast<std::int64_t>(p.digits.size()));
    double value = 0.0;
    auto r = std::from_chars(literal.data(), literal.data() + literal.size(), value, std::chars_format::scientific);
    // from_chars leaves value unchanged here and doesn't say which end was passed, so the scale
    // decides: "1e400" has scale 401 and overflows, "1e-400" has scale -399 and becomes zero.
    if (r.ec == std::errc::result_out_of_range) {
        // Values of 1 and above can only overflow; smaller ones underflow to zero.
        if (p.scale > 0) return Status::Overflow;
        value = 0.0;
    } else if (r.ec != std::errc() || std::isinf(value)) {
        if (std::isinf(value)) return Status::Overflow;
        return Status::Malformed;
    }
    // Applied to an underflowed zero as well, which then keeps its minus sign.
    result = p.negative ? -value : value;
    return Status::Ok;
}

std::string_view TrimNumberWhite(std::string_view text) {
    while (!text.empty() && IsNumberWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsNumberWhiteSpace(text.back())) text.remove_suffix(1);
    return text;
}

// NaN and the infinities by the culture's symbols.
bool ParseSymbol(std::string_view text, NumberStyles styles, const Culture& culture, double& result) {
    // Either white-space style trims both ends.
    if (HasStyle(styles, NumberStyles::AllowLeadingWhite) || HasStyle(styles, NumberStyles::AllowTrailingWhite)) {
        text = TrimNumberWhite(text);
    }
    // Positive infinity may carry the culture's plus sign in front; the other symbols must match
    // exactly.
    if (text == culture.positiveInfinitySymbol || (text.size() > culture.positiveSign.size() &&
                                                  text.substr(0, culture.positiveSign.size()) == culture.positiveSign &&
                                                  text.substr(culture.positiveSign.size()) == culture.positiveInfinitySymbol)) {
        result = std::numeric_limits<double>::infinity();
        return true;
    }
    if (text == culture.negativeInfinitySymbol) {
        result = -std::numeric_limits<double>::infinity();
        return true;
    }
    if (text == culture.nanSymbol) {
        result = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    return false;
}

// The fast path. Texts of the plain form -?digits(.digits)?([eE][+-]?digits)? in a culture
// whose signs and decimal separator are the invariant ones are read by std::from_chars, which
// rounds the whole decimal text once, as the full grammar does with its digits. Anything else
// (white space, a plus sign, group separators, symbols, more digits than the grammar keeps,
// zero with its sign rules, out of range) returns false and takes the full grammar.
enum class Plain { No, Integer, Decimal };

// Checks shape and styles without computing a value. "7" is Integer; "7.", "7.5" and "7e2" are
// Decimal. ".5" is No, since a digit must come first.
Plain PlainForm(std::string_view text, NumberStyles styles, const Culture& culture) {
    const std::size_t n = text.size();
    if (n == 0 || n > kMaxParsedDigits) return Plain::No;
    std::size_t i = 0;
    if (text[0] == '-') {
        if (culture.negativeSign != "-" || !HasStyle(styles, NumberStyles::AllowLeadingSign)) return Plain::No;
        i = 1;
    }
    const std::size_t digits0 = i;
    while (i < n && IsDigit(text[i])) ++i;
    if (i == digits0) return Plain::No;
    if (i == n) return Plain::Integer;
    if (text[i] == '.') {
        if (culture.decimalSeparator != "." || !HasStyle(styles, NumberStyles::AllowDecimalPoint)) return Plain::No;
        ++i;
        while (i < n && IsDigit(text[i])) ++i;
        if (i == n) return Plain::Decimal;
    }
    if (text[i] != 'e' && text[i] != 'E') return Plain::No;
    if (!HasStyle(styles, NumberStyles::AllowExponent)) return Plain::No;
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        // Both signs are tested whichever one was found, so either sign being different sends the
        // text to the full grammar.
        if (culture.positiveSign != "+" || culture.negativeSign != "-") return Plain::No;
        ++i;
    }
    const std::size_t exponent0 = i;
    while (i < n && IsDigit(text[i])) ++i;
    // At least one exponent digit is required, and ExactShortDecimal relies on it when it reads
    // past the E.
    return i == n && i > exponent0 ? Plain::Decimal : Plain::No;
}

// Ok with the result, Malformed, or nothing for the full grammar.
std::optional<Status> FastInteger(std::string_view text, NumberStyles styles, const Culture& culture, std::int64_t min,
                                  std::int64_t max, std::int64_t& result) {
    // The two extra styles let PlainForm recognise a point or exponent that the caller's styles
    // may forbid; the Decimal branch then decides what it means.
    const Plain form = PlainForm(text, styles | NumberStyles::AllowDecimalPoint | NumberStyles::AllowExponent, culture);
    if (form == Plain::No) return std::nullopt;
    if (form == Plain::Decimal) {
        // The integer style takes nothing after the digits but white space: a point or an
        // exponent cannot be read.
        if (styles == NumberStyles::Integer) return Status::Malformed;
        return std::nullopt;
    }
    std::int64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // An out-of-range value is handed on rather than refused here, so that ToInteger reports it as
    // Overflow: "300" for a byte goes this way.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < min || v > max) return std::nullopt;
    result = v;
    return Status::Ok;
}

// A plain-form text of at most kExactDigits significant digits whose power of ten is within
// kExactPowers either way: the digits and the power are both exact doubles, so one product or
// quotient rounds the value once, to the same double std::from_chars gives. False (for the
// general reading) otherwise, and for zero, whose sign rules the grammar keeps.
constexpr int kExactDigits = 15;
// 10^22 is the largest power of ten a double holds exactly, and 15 digits stay below 2^53, so the
// whole number is exact too.
constexpr int kExactPowers = 22;
constexpr double kPowersOfTen[kExactPowers + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Must run after PlainForm has accepted the text: it reads text[0] unchecked and takes whatever
// follows the digits for an exponent. result is written on success.
bool ExactShortDecimal(std::string_view text, double& result) {
    const std::size_t n = text.size();
    std::size_t i = text[0] == '-' ? 1 : 0;
    std::uint64_t digits = 0;
    int significant = 0, power = 0;
    // Adds a digit and returns false once there are too many. Leading zeros don't count, so
    // "0.00012" has two significant digits.
    auto take = [&](char c) {
        if (digits == 0 && c == '0') return true;  // a leading zero
        if (++significant > kExactDigits) return false;
        digits = digits * 10 + std::uint64_t(c - '0');
        return true;
    };
    for (; i < n && IsDigit(text[i]); ++i)
        if (!take(text[i])) return false;
    if (i < n && text[i] == '.')
        for (++i; i < n && IsDigit(text[i]); ++i) {
            if (!take(text[i])) return false;
            // Each decimal moves the power down, leading zeros included: "0.05" becomes 5 with
            // power -2.
            --power;
        }
    if (i < n) {  // the exponent of the plain form
        ++i;
        bool negative = false;
        if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
        int exponent = 0;
        for (; i < n; ++i) {
            exponent = exponent * 10 + (text[i] - '0');
            // Gives up at large exponents, which also keeps the int from overflowing on a long run
            // of digits.
            if (exponent > 2 * kExactPowers + 2 * kExactDigits) return false;
        }
        power += negative ? -exponent : exponent;
    }
    if (digits == 0 || power < -kExactPowers || power > kExactPowers) return false;
    // "12.5" is 125 with power -1 and computed as 125 / 10. Multiplying by 0.1 instead would bring
    // in a factor that isn't exact and round twice.
    const double v = power < 0 ? double(digits) / kPowersOfTen[-power] : double(digits) * kPowersOfTen[power];
    result = text[0] == '-' ? -v : v;
    return true;
}

// Tries the exact arithmetic first and std::from_chars next. False means undecided, not malformed.
bool FastDouble(std::string_view text, NumberStyles styles, const Culture& culture, double& result) {
    if (PlainForm(text, styles, culture) == Plain::No) return false;
    if (ExactShortDecimal(text, result)) return true;
    double v = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // Zero goes on to the grammar for its sign rules, and a range failure for the choice between
    // overflow and zero.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v == 0.0 || !std::isfinite(v)) return false;
    result = v;
    return true;
}

// A text whose first byte is ASCII and starts nothing the grammar or the symbols take (a digit,
// white space, a parenthesis, or the first byte of a sign, separator or symbol of the culture)
// is no number: most words are told at their first letter.
bool CannotStartNumber(std::string_view text, const Culture& culture) {
    // False means no verdict; an empty text is then rejected by the grammar.
    if (text.empty()) return false;
    const unsigned char c = static_cast<unsigned char>(text[0]);
    // Bytes from 0x80 up may start a multi-byte sign, space or symbol, so they are left to the
    // full check.
    if (c >= 0x80 || IsDigit(char(c)) || IsNumberWhiteSpace(char(c)) || c == '(') return false;
    for (const std::string* s : {&culture.positiveSign, &culture.negativeSign, &culture.currencySymbol,
                                 &culture.decimalSeparator, &culture.groupSeparator, &culture.nanSymbol,
                                 &culture.positiveInfinitySymbol, &culture.negativeInfinitySymbol})
        if (!s->empty() && static_cast<unsigned char>((*s)[0]) == c) return false;
    return true;
}

// The order matters for speed: common plain numbers first, then obvious words, then the grammar.
Status ParseIntegerStatus(std::string_view text, NumberStyles styles, const Culture& culture, std::int64_t min,
                          std::int64_t max, std::int64_t& result) {
    if (const std::optional<Status> fast = FastInteger(text, styles, culture, min, max, result)) return *fast;
    if (CannotStartNumber(text, culture)) return Status::Malformed;
    ParsedNumber p;
    if (!ParseDecimal(text, styles, culture, p)) return Status::Malformed;
    return ToInteger(p, min, max, result);
}

Status ParseDoubleStatus(std::string_view text, NumberStyles styles, const Culture& culture, double& result) {
    if (FastDouble(text, styles, culture, result)) return Status::Ok;
    if (CannotStartNumber(text, culture)) return Status::Malformed;
    ParsedNumber p;
    // Symbols are tried after the grammar has failed, since they contain no digits it could use in
    // the usual cultures. ParseSymbol starts again from the whole text.
    if (!ParseDecimal(text, styles, culture, p)) {
        return ParseSymbol(text, styles, culture, result) ? Status::Ok : Status::Malformed;
    }
    return ToDouble(p, result);
}

// Reads a double and narrows it. An infinity read from its symbol passes the range check and stays
// infinite; a finite text too large for a float is Overflow.
Status ParseFloatStatus(std::string_view text, NumberStyles styles, const Culture& culture, float& result) {
    double d = 0.0;
    Status s = ParseDoubleStatus(text, styles, culture, d);
    if (s != Status::Ok) return s;
    // Halfway between the largest float and the next power of two rounds to infinity.
    if (std::isfinite(d) && std::fabs(d) >= 0x1.ffffffp+127) return Status::Overflow;
    result = static_cast<float>(d);
    return Status::Ok;
}

// Call it with a failed status: whatever isn't Overflow is reported as a format error. type
// includes its article, as in "an Int32".
[[noreturn]] void Throw(Status s, const char* type) {
    if (s == Status::Overflow) throw OverflowError(std::string("Value was either too large or too small for ") + type + ".");
    throw FormatError("Input string was not in a correct format.");
}

// Takes bare hexadecimal digits in either case: a sign, white space or an "0x" prefix is
// malformed. Leading zeros are free, since the value is limited and not the length.
Status ParseHexStatus(std::string_view text, std::uint32_t& result) {
    if (text.empty()) return Status::Malformed;
    std::uint64_t value = 0;
    for (char c : text) {
        unsigned d;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else return Status::Malformed;
        value = value * 16u + d;
        // Checked after each digit, so the 64-bit value holds at most 36 bits and can't wrap.
        if (value > 0xFFFFFFFFull) {
            // Keep scanning: a bad character later is a format error, not an overflow.
            for (char rest : text) {
                // Scans the whole text again, so "1FFFFFFFFZ" is malformed although it has already
                // passed 32 bits.
                bool hex = (rest >= '0' && rest <= '9') || (rest >= 'a' && rest <= 'f') || (rest >= 'A' && rest <= 'F');
                if (!hex) return Status::Malformed;
            }
            return Status::Overflow;
        }
    }
    result = static_cast<std::uint32_t>(value);
    return Status::Ok;
}

}  // namespace

// --- parsing ---------------------------------------------------------------------------------

namespace {

// An integer type's range check on top of the shared decimal grammar.
template <typename Int>
Status ParseIntegral(std::string_view text, NumberStyles styles, const Culture& culture, Int& result) {
    // The limits of Int must fit in int64_t, as ToInteger works in that type; an unsigned 64-bit
    // Int would not. The range has been checked by the time of the cast, so it loses nothing.
    std::int64_t v = 0;
    Status s = ParseIntegerStatus(text, styles, culture, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max(), v);
    if (s == Status::Ok) result = static_cast<Int>(v);
    return s;
}

// The Try* forms leave the result alone on failure; the Parse* forms throw.
template <typename T, typename Parse>
bool TryWith(T& result, Parse parse) {
    // Parses into a local, so the caller's result stays as it was even if a parser wrote to its
    // output before failing.
    T v{};
    if (parse(v) != Status::Ok) return false;
    result = v;
    return true;
}

// Shares the Status parsers with TryWith, so a Parse function accepts exactly the texts of its Try
// counterpart.
template <typename T, typename Parse>
T ParseWith(const char* type, Parse parse) {
    T v{};
    Status s = parse(v);
    if (s != Status::Ok) Throw(s, type);
    return v;
}

}  // namespace

// Without explicit styles the integer functions use Integer, which takes no separators or
// exponent; the floating ones use Any.
bool TryParseInt32(std::string_view text, std::int32_t& result, const Culture& culture) {
    return TryParseInt32(text, result, NumberStyles::Integer, culture);
}
bool TryParseInt32(std::string_view text, std::int32_t& result, NumberStyles styles, const Culture& culture) {
    return TryWith(result, [&](std::int32_t& v) { return ParseIntegral(text, styles, culture, v); });
}
bool TryParseInt64(std::string_view text, std::int64_t& result, const Culture& culture) {
    return TryParseInt64(text, result, NumberStyles::Integer, culture);
}
bool TryParseInt64(std::string_view text, std::int64_t& result, NumberStyles styles, const Culture& culture) {
    return TryWith(result, [&](std::int64_t& v) { return ParseIntegral(text, styles, culture, v); });
}
// Range 0 to 255 comes from the type's limits: "256" and "-1" both fail here and are
// OverflowErrors in ParseUInt8.
bool TryParseUInt8(std::string_view text, std::uint8_t& result, const Culture& culture) {
    return TryWith(result, [&](std::uint8_t& v) { return ParseIntegral(text, NumberStyles::Integer, culture, v); });
}
bool TryParseFloat(std::string_view text, float& result, const Culture& culture) {
    return TryParseFloat(text, result, NumberStyles::Any, culture);
}
bool TryParseFloat(std::string_view text, float& result, NumberStyles styles, const Culture& culture) {
    return TryWith(result, [&](float& v) { return ParseFloatStatus(text, styles, culture, v); });
}
bool TryParseDouble(std::string_view text, double& result, const Culture& culture) {
    return TryParseDouble(text, result, NumberStyles::Any, culture);
}
bool TryParseDouble(std::string_view text, double& result, NumberStyles styles, const Culture& culture) {
    return TryWith(result, [&](double& v) { return ParseDoubleStatus(text, styles, culture, v); });
}
bool TryParseHex(std::string_view text, std::uint32_t& result) {
    return TryWith(result, [&](std::uint32_t& v) { return ParseHexStatus(text, v); });
}

std::int32_t ParseInt32(std::string_view text, const Culture& culture) {
    return ParseInt32(text, NumberStyles::Integer, culture);
}
std::int32_t ParseInt32(std::string_view text, NumberStyles styles, const Culture& culture) {
    return ParseWith<std::int32_t>("an Int32", [&](std::int32_t& v) { return ParseIntegral(text, styles, culture, v); });
}
std::int64_t ParseInt64(std::string_view text, const Culture& culture) {
    return ParseInt64(text, NumberStyles::Integer, culture);
}
std::int64_t ParseInt64(std::string_view text, NumberStyles styles, const Culture& culture) {
    return ParseWith<std::int64_t>("an Int64", [&](std::int64_t& v) { return ParseIntegral(text, styles, culture, v); });
}
std::uint8_t ParseUInt8(std::string_view text, const Culture& culture) {
    return ParseWith<std::uint8_t>("an unsigned byte",
                                   [&](std::uint8_t& v) { return ParseIntegral(text, NumberStyles::Integer, culture, v); });
}
float ParseFloat(std::string_view text, const Culture& culture) { return ParseFloat(text, NumberStyles::Any, culture); }
float ParseFloat(std::string_view text, NumberStyles styles, const Culture& culture) {
    return ParseWith<float>("a Single", [&](float& v) { return ParseFloatStatus(text, styles, culture, v); });
}
double ParseDouble(std::string_view text, const Culture& culture) { return ParseDouble(text, NumberStyles::Any, culture); }
double ParseDouble(std::string_view text, NumberStyles styles, const Culture& culture) {
    return ParseWith<double>("a Double", [&](double& v) { return ParseDoubleStatus(text, styles, culture, v); });
}
std::uint32_t ParseHex(std::string_view text) {
    return ParseWith<std::uint32_t>("a UInt32", [&](std::uint32_t& v) { return ParseHexStatus(text, v); });
}

// --- formatting ------------------------------------------------------------------------------

namespace {

// 20 digits are the most a 64-bit value needs. to_chars writes no terminator, so the length comes
// from r.ptr.
std::string Unsigned(std::uint64_t magnitude) {
    char buffer[24];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    return std::string(buffer, r.ptr);
}

// Adds one before negating and again after it, because the smallest int64 has no positive
// counterpart.
std::uint64_t Magnitude(std::int64_t value) {
    return value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1u : static_cast<std::uint64_t>(value);
}

std::string NonFinite(double value, const Culture& culture) {
    if (std::isnan(value)) return culture.nanSymbol;
    return value > 0 ? culture.positiveInfinitySymbol : culture.negativeInfinitySymbol;
}

// Reads as '0' on both sides of the stored digits, so callers can walk past trimmed trailing zeros
// or start before the first digit.
char DigitAt(const std::string& digits, std::int64_t k) {
    return k >= 0 && k < static_cast<std::int64_t>(digits.size()) ? digits[static_cast<std::size_t>(k)] : '0';
}

// Writes the shortest layout of at most precision significant digits. 1234.5 is "12345" with scale
// 4, so the separator goes after the fourth digit.
std::string FormatGeneralImpl(double value, int precision, const Culture& culture) {
    if (!std::isfinite(value)) return NonFinite(value, culture);
    DecimalDigits d = ToDecimalDigits(value, precision);
    std::string& digits = d.digits;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // Negative zero returns here too and is written without a sign.
    if (digits == "0") return "0";
    std::string out = d.negative ? culture.negativeSign : std::string();
    const int len = static_cast<int>(digits.size());
    // The scale is taken after rounding, so a value rounded up to the next power of ten is judged
    // by its new size. 0.0001 has scale -3 and stays "0.0001"; 0.00001 has scale -4 and becomes
    // "1E-05".
    if (d.scale > precision || d.scale < -3) {
        out += digits[0];
        if (len > 1) {
            out += culture.decimalSeparator;
            out.append(digits, 1, std::string::npos);
        }
        int exponent = d.scale - 1;
        out += 'E';
        out += exponent < 0 ? culture.negativeSign : culture.positiveSign;
        std::string e = Unsigned(static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent));
        // Exponents have two digits at least, and three where needed.
        if (e.size() < 2) out += '0';
        out += e;
    } else if (d.scale > 0) {
        // Refills trimmed zeros: 1200 is "12" with scale 4.
        for (int k = 0; k < d.scale; ++k) out += DigitAt(digits, k);
        if (len > d.scale) {
            out += culture.decimalSeparator;
            out.append(digits, static_cast<std::size_t>(d.scale), std::string::npos);
        }
    } else {
        out += '0';
        out += culture.decimalSeparator;
        // 0.05 is "5" with scale -1, so one zero goes between separator and digit.
        out.append(static_cast<std::size_t>(-d.scale), '0');
        out += digits;
    }
    return out;
}

// precision is the number of significant digits trusted in value before rounding to decimals: 15
// for a double and 7 for a float in the callers below.
std::string FormatFixedImpl(double value, int decimals, int precision, bool groups, const Culture& culture) {
    // Tested first, so a bad precision throws even when the value is NaN or infinite.
    if (decimals < 0 || decimals > 99) throw FormatError("Format specifier was invalid.");
    if (!std::isfinite(value)) return NonFinite(value, culture);
    DecimalDigits d = ToFixedDigits(value, decimals, precision);
    const std::string& digits = d.digits;
    const std::int64_t scale = d.scale;
    std::string out = d.negative ? culture.negativeSign : std::string();
    if (scale <= 0) {
        out += '0';
    } else {
        for (std::int64_t k = 0; k < scale; ++k) {
            // The separator goes before digit k when whole groups remain from k on: 1234567 has 6
            // digits left at k = 1. k > 0 prevents one at the very front.
            if (groups && k > 0 && culture.groupSize > 0 && (scale - k) % culture.groupSize == 0) {
                out += culture.groupSeparator;
            }
            out += DigitAt(digits, k);
        }
    }
    if (decimals > 0) {
        out += culture.decimalSeparator;
        // Starts at the scale, which may be negative. For 0.05 with 2 decimals k runs from -1 to 0
        // and yields '0', then '5'.
        for (std::int64_t k = scale; k < scale + decimals; ++k) out += DigitAt(digits, k);
    }
    return out;
}

}  // namespace

// Lets std::to_chars round to precision digits, then takes its scientific text apart. 12.5 with 3
// digits is "1.25e+01", giving digits "125" and scale 2. Trailing zeros remain, unlike in
// ToFixedDigits.
DecimalDigits ToDecimalDigits(double value, int precision) {
    DecimalDigits d;
    if (!std::isfinite(value)) {
        d.finite = false;
        d.negative = std::signbit(value) && !std::isnan(value);
        return d;
    }
    // The clamp keeps the text within buffer: 100 digits, sign, point and exponent need less than
    // 110 characters.
    if (precision < 1) precision = 1;
    if (precision > 100) precision = 100;
    if (value == 0.0) {
        d.digits.assign(1, '0');
        return d;
    }
    char buffer[160];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
    std::string_view text(buffer, static_cast<std::size_t>(r.ptr - buffer));
    if (!text.empty() && text.front() == '-') {
        d.negative = true;
        text.remove_prefix(1);
    }
    std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') d.digits += text[i];
    }
    int exponent = 0;
    std::string_view exp = text.substr(e + 1);
    bool negativeExponent = exp.front() == '-';
    // to_chars writes a sign in the exponent either way, and from_chars doesn't accept a plus, so
    // the sign is removed by hand.
    exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    // One more than the exponent, since the digits are read with the point before the first one.
    d.scale = (negativeExponent ? -exponent : exponent) + 1;
    return d;
}

// Rounds twice: first to precision significant digits, then to decimals. The double 2.675 lies
// slightly below its decimal text, but 15 digits give 2.67500000000000, so two decimals give 2.68.
// The result has no trailing zeros, and zero has empty digits, which ApplyPattern tests.
DecimalDigits ToFixedDigits(double value, int decimals, int precision) {
    DecimalDigits d = ToDecimalDigits(value, precision);
    if (!d.finite) return d;
    if (d.digits == "0") d.digits.clear();
    std::int64_t scale = d.digits.empty() ? 0 : d.scale;
    std::string& digits = d.digits;
    // Round half away from zero at the last decimal kept.
    std::int64_t keep = scale + decimals;
    // The last place kept lies left of the first digit's neighbour, so nothing can round up:
    // 0.0004 with 2 decimals has scale -3 and keep -1.
    if (keep < 0) {
        digits.clear();
    } else if (keep < static_cast<std::int64_t>(digits.size())) {
        bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            // Carries through nines. 9.99 with 1 decimal keeps "99", turns it into "00", gets a
            // '1' in front and scale 2, and is trimmed to "1", which is 10.
            std::int64_t i = keep - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                // Also reached with keep at 0: 0.005 with 2 decimals has no digit left to raise,
                // so the '1' becomes the only digit, with scale -1, which is 0.01.
                digits.insert(digits.begin(), '1');
                ++scale;
            }
        }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    // A value rounded away loses its sign, so -0.001 with 2 decimals prints as "0.00".
    if (digits.empty()) {
        scale = 0;
        d.negative = false;
    }
    d.scale = static_cast<int>(scale);
    return d;
}

std::string FormatInt32(std::int32_t value, const Culture& culture) { return FormatInt64(value, culture); }

std::string FormatInt64(std::int64_t value, const Culture& culture) {
    std::string digits = Unsigned(Magnitude(value));
    return value < 0 ? culture.negativeSign + digits : digits;
}

// minDigits counts digits without the sign, so -5 with 3 is "-005". It is capped at 99; zero or
// less pads nothing.
std::string FormatIntPadded(std::int64_t value, int minDigits, const Culture& culture) {
    std::string digits = Unsigned(Magnitude(value));
    if (minDigits > 99) minDigits = 99;
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    return value < 0 ? culture.negativeSign + digits : digits;
}

// Takes four bits at a time from the low end and puts each in front. The do loop runs once for
// zero, so it gives "0" and not an empty text; 255 with 4 digits is "00FF".
std::string FormatHex(std::uint64_t value, int minDigits, bool upperCase) {
    const char* alphabet = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), alphabet[value & 0xFu]);
        value >>= 4;
    } while (value != 0);
    if (minDigits > 99) minDigits = 99;
    if (static_cast<int>(out.size()) < minDigits) out.insert(0, static_cast<std::size_t>(minDigits) - out.size(), '0');
    return out;
}

std::string FormatFloat(float value, const Culture& culture) {
    return FormatGeneralImpl(static_cast<double>(value), 7, culture);
}
std::string FormatDouble(double value, const Culture& culture) { return FormatGeneralImpl(value, 15, culture); }
std::string FormatGeneral(double value, int precision, const Culture& culture) {
    return FormatGeneralImpl(value, precision <= 0 ? 15 : precision, culture);
}

std::string FormatFixed(double value, int decimals, const Culture& culture) {
    return FormatFixedImpl(value, decimals, 15, false, culture);
}
// Rounds from 7 digits like the float form of FormatNumber; calling the double overload with a
// float value can give a different last decimal.
std::string FormatFixed(float value, int decimals, const Culture& culture) {
    return FormatFixedImpl(static_cast<double>(value), decimals, 7, false, culture);
}
std::string FormatNumber(double value, int decimals, const Culture& culture) {
    return FormatFixedImpl(value, decimals, 15, true, culture);
}
std::string FormatNumber(float value, int decimals, const Culture& culture) {
    return FormatFixedImpl(static_cast<double>(value), decimals, 7, true, culture);
}

}  // namespace engine
