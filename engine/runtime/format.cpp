/*
 * Fills the placeholders of a template with the text of typed arguments. FormatArgs scans the
 * template once, cuts out each placeholder and asks the argument's ToText for its text, which
 * sends numbers to FormatInteger or FormatFloating by kind. Those two try the format as a standard
 * one first; a text of another shape becomes a custom pattern, which SplitSections, ParsePattern
 * and ApplyPattern handle in that order for CustomNumber. Integers join the floating path for
 * patterns and for F, N, E and P. No state is shared between calls, and malformed input ends in a
 * FormatError.
 */
#include "engine/runtime/format.h"

#include "engine/runtime/errors.h"
#include "engine/runtime/number_text.h"
#include "engine/runtime/text.h"

#include <cmath>

namespace engine {

namespace {

[[noreturn]] void BadFormat() { throw FormatError("Input string was not in a correct format."); }
[[noreturn]] void BadSpecifier() { throw FormatError("Format specifier was invalid."); }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A standard format is one letter and at most two digits; precision -1 when none is given.
bool ParseStandard(std::string_view format, char& letter, int& precision) {
    // The shape alone decides between standard and custom: "F2" is standard, while "00", "0.0" and
    // "F100" (four characters) go on to the pattern code. On false the outputs may be half
    // written, so callers must not read them.
    if (format.empty() || format.size() > 3 || !IsLetter(format[0])) return false;
    precision = -1;
    if (format.size() > 1) {
        precision = 0;
        for (std::size_t i = 1; i < format.size(); ++i) {
            if (!IsDigit(format[i])) return false;
            // "N12" takes precision from 0 to 1 to 12; with two digits at most it stays within 99.
            precision = precision * 10 + (format[i] - '0');
        }
    }
    letter = format[0];
    return true;
}

// One digit stands before the separator, so decimals + 1 significant digits are requested. With 2
// decimals 1234.5 gives digits "123" and scale 4, so the exponent is 3 and the text "1.23E+003".
std::string Exponential(double value, int decimals, bool upper, const Culture& culture) {
    if (!std::isfinite(value)) return FormatDouble(value, culture);
    DecimalDigits d = ToDecimalDigits(value, decimals + 1);
    // Zero comes back as the single digit "0"; the padding gives it the requested decimals.
    d.digits.resize(static_cast<std::size_t>(decimals) + 1, '0');
    std::string out = d.negative ? culture.negativeSign : std::string();
    out += d.digits[0];
    if (decimals > 0) {
        out += culture.decimalSeparator;
        out.append(d.digits, 1, std::string::npos);
    }
    // The digits read as 0.ddd times 10^scale, so moving the point behind the first digit takes
    // one off the scale. Zero has no leading digit to measure and gets exponent 0 outright.
    int exponent = value == 0.0 ? 0 : d.scale - 1;
    out += upper ? 'E' : 'e';
    out += exponent < 0 ? culture.negativeSign : culture.positiveSign;
    out += FormatIntPadded(exponent < 0 ? -exponent : exponent, 3);
    return out;
}

// Tries the short form and keeps it if it parses back to the same value in the same culture.
// Otherwise it uses 9 digits for a float or 17 for a double, which are enough to tell two
// neighbouring values apart. The double 0.1 + 0.2 shortens to "0.3", which reads back as another
// double, so the result is "0.30000000000000004". NaN equals nothing, itself included, so it takes
// the second call and still yields its symbol.
std::string RoundTrip(double value, bool single, const Culture& culture) {
    if (single) {
        float f = static_cast<float>(value);
        std::string s = FormatGeneral(value, 7, culture);
        float back = 0.0f;
        if (TryParseFloat(s, back, culture) && back == f) return s;
        return FormatGeneral(value, 9, culture);
    }
    std::string s = FormatGeneral(value, 15, culture);
    double back = 0.0;
    if (TryParseDouble(s, back, culture) && back == value) return s;
    return FormatGeneral(value, 17, culture);
}

// --- custom numeric patterns -----------------------------------------------------------------

// One element of a parsed pattern. Literal text is kept apart from the placeholders by its kind,
// never by its characters: an escaped or quoted "#", "0" or "." is text like any other.
struct PatternItem {
    enum class Kind { Digit, Point, Literal };
    Kind kind;
    std::string text;  // the literal's text; empty for a digit or the point
};

// What ParsePattern learns about one section. "#,##0.0#" gives four integer placeholders, minInt
// 1, maxDecimals 2, minDecimals 1 and grouping on.
struct Pattern {
    std::vector<PatternItem> items;
    int intPlaceholders = 0;
    // Integer digits to write at least, zero-filled: counted from the first '0' to the last
    // integer placeholder.
    int minInt = 0;
    int maxDecimals = 0;
    int minDecimals = 0;
    bool grouping = false;
    // Number of percent signs; each multiplies the value by 100.
    int percent = 0;
    int thousandsScale = 0;
};

// Cuts at semicolons outside quotes and escapes, so "0';'0" stays one section. The result has at
// least one entry, possibly empty, which lets the caller read sections[0] unchecked. The views
// point into format and must not outlive it.
std::vector<std::string_view> SplitSections(std::string_view format) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '\\') {
            // Steps over the escaped character, so that an escaped semicolon or quote has no
            // effect here.
            ++i;
        } else if (c == ';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(format.substr(start));
    return sections;
}

// Reads the section left to right into items that keep their order, and gathers the counts that
// ApplyPattern needs before it can write the first digit.
Pattern ParsePattern(std::string_view section) {
    Pattern p;
    bool afterPoint = false;
    int firstZero = -1;
    int lastFractionZero = 0;
    bool pendingComma = false;
    // Joins neighbouring text into one item, so a run of plain characters doesn't become one item
    // per character.
    auto literal = [&](std::string_view text) {
        if (p.items.empty() || p.items.back().kind != PatternItem::Kind::Literal) {
            p.items.push_back({PatternItem::Kind::Literal, std::string(text)});
        } else {
            p.items.back().text += text;
        }
    };
    for (std::size_t i = 0; i < section.size(); ++i) {
        char c = section[i];
        if (c == '0' || c == '#') {
            // A comma means grouping once another integer placeholder follows it, as in "#,##0";
            // until then it is just pending.
            if (pendingComma && !afterPoint && p.intPlaceholders > 0) p.grouping = true;
            pendingComma = false;
            p.thousandsScale = 0;
            p.items.push_back({PatternItem::Kind::Digit, {}});
            if (afterPoint) {
                ++p.maxDecimals;
                // Remembers the last '0' after the point, since a '#' before it must be filled
                // too: "0.#0" needs two decimals.
                if (c == '0') lastFractionZero = p.maxDecimals;
            } else {
                if (c == '0' && firstZero < 0) firstZero = p.intPlaceholders;
                ++p.intPlaceholders;
            }
        } else if (c == '.' && !afterPoint) {
            if (pendingComma) p.thousandsScale = 0;
            afterPoint = true;
            p.items.push_back({PatternItem::Kind::Point, {}});
        } else if (c == ',') {
            if (!afterPoint && p.intPlaceholders > 0) {
                pendingComma = true;
                ++p.thousandsScale;
            }
        } else if (c == '%') {
            ++p.percent;
            literal("%");
        } else if (c == '\\' && i + 1 < section.size()) {
            // A backslash with nothing after it fails this test and ends up as ordinary text.
            literal(section.substr(++i, 1));
        } else if (c == '\'' || c == '"') {
            std::size_t end = section.find(c, i + 1);
            // A quote that isn't closed takes the rest of the section as text.
            if (end == std::string_view::npos) end = section.size();
            literal(section.substr(i + 1, end - i - 1));
            i = end;
        } else {
            literal(section.substr(i, 1));
        }
    }
    // Commas right before the point (or the end) divide by 1000 each instead of grouping.
    if (!pendingComma) p.thousandsScale = 0;
    // In "#0#0" the first zero has index 1 of 4 placeholders, so at least 3 integer digits are
    // written.
    p.minInt = firstZero < 0 ? 0 : p.intPlaceholders - firstZero;
    p.minDecimals = lastFractionZero;
    return p;
}

// Expects a magnitude without sign, with the sign passed apart. It scales, rounds to the pattern's
// decimals, splits the digits into integer and fraction, pads both to their minimum, then walks
// the items to place them.
std::string ApplyPattern(const Pattern& p, double magnitude, bool negative, const Culture& culture) {
    // Scaling comes before rounding, so the decimals count on the number that is shown: 0.125 with
    // "0.0%" is rounded as 12.5.
    for (int i = 0; i < p.percent; ++i) magnitude *= 100.0;
    for (int i = 0; i < p.thousandsScale; ++i) magnitude /= 1000.0;
    DecimalDigits d = ToFixedDigits(magnitude, p.maxDecimals);
    std::string intDigits, fracDigits;
    if (d.scale > 0) {
        for (int k = 0; k < d.scale; ++k) {
            // The digits carry no trailing zeros: 1200 arrives as "12" with scale 4, and the
            // missing places are filled here.
            intDigits += k < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(k)] : '0';
        }
        if (static_cast<int>(d.digits.size()) > d.scale) fracDigits = d.digits.substr(static_cast<std::size_t>(d.scale));
    } else if (!d.digits.empty()) {
        // A scale of 0 or less means zeros between the point and the first digit: 0.05 is "5" with
        // scale -1, giving "05".
        fracDigits = std::string(static_cast<std::size_t>(-d.scale), '0') + d.digits;
    }
    if (static_cast<int>(fracDigits.size()) > p.maxDecimals) fracDigits.resize(static_cast<std::size_t>(p.maxDecimals));
    while (static_cast<int>(fracDigits.size()) < p.minDecimals) fracDigits += '0';
    while (static_cast<int>(intDigits.size()) < p.minInt) intDigits.insert(intDigits.begin(), '0');

    std::string out;
    // Empty digits mean the value rounded to zero, and then no sign is written: -0.001 with "0.00"
    // gives "0.00".
    if (negative && !d.digits.empty()) out += culture.negativeSign;
    const int length = static_cast<int>(intDigits.size());
    int intSeen = 0, fracSeen = 0;
    bool afterPoint = false;
    // Writes one integer digit and, when a multiple of the group size remains to its right, a
    // separator after it. For 1234567 in threes, 6 digits remain after the '1' and 3 after the
    // '4'. Counting from the right keeps groups correct across literals.
    auto emitInt = [&](int position) {
        out += intDigits[static_cast<std::size_t>(position)];
        int remaining = length - position - 1;
        if (p.grouping && remaining > 0 && culture.groupSize > 0 && remaining % culture.groupSize == 0) {
            out += culture.groupSeparator;
        }
    };
    for (const PatternItem& item : p.items) {
        if (item.kind == PatternItem::Kind::Digit) {
            if (!afterPoint) {
                // Lines the placeholders up with the digits from the right. 12345 with "00-00"
                // starts at position 1, so the surplus '1' goes out first and the text is
                // "123-45". With "##0" the number 5 gets positions -2, -1 and 0, and the negative
                // ones write nothing.
                int position = length - (p.intPlaceholders - intSeen);
                if (intSeen == 0) {
                    for (int k = 0; k < position; ++k) emitInt(k);  // digits beyond the placeholders
                }
                if (position >= 0) emitInt(position);
                ++intSeen;
            } else {
                // Placeholders past the remaining digits write nothing; the ones that must show a
                // digit were zero-filled above.
                if (fracSeen < static_cast<int>(fracDigits.size())) out += fracDigits[static_cast<std::size_t>(fracSeen)];
                ++fracSeen;
            }
        } else if (item.kind == PatternItem::Kind::Point) {
            afterPoint = true;
            // A pattern such as ".00" has no place for integer digits, so they go right before the
            // point: 12.5 gives "12.50".
            if (p.intPlaceholders == 0 && length > 0) {
                for (int k = 0; k < length; ++k) emitInt(k);
            }
            // Without decimals left the separator is dropped too, so 3 with "0.##" is "3".
            if (!fracDigits.empty()) out += culture.decimalSeparator;
        } else {
            out += item.text;
        }
    }
    if (p.intPlaceholders == 0 && !afterPoint) {
        for (int k = 0; k < length; ++k) emitInt(k);
    }
    return out;
}

// Picks the section by the value's sign, then applies it to the magnitude. NaN and the infinities
// skip the pattern and give their symbols.
std::string CustomNumber(double value, std::string_view format, const Culture& culture) {
    if (!std::isfinite(value)) return FormatDouble(value, culture);
    std::vector<std::string_view> sections = SplitSections(format);
    if (sections.size() > 3) sections.resize(3);
    bool negative = value < 0.0;
    double magnitude = std::fabs(value);
    std::string_view section = sections[0];
    // An empty negative section falls back to the first one and keeps the minus sign.
    if (negative && sections.size() >= 2 && !sections[1].empty()) {
        section = sections[1];
        negative = false;  // the negative section writes its own sign
    }
    Pattern p = ParsePattern(section);
    if (value != 0.0 && ToFixedDigits(magnitude, p.maxDecimals).digits.empty() && sections.size() >= 3) {
        return ApplyPattern(ParsePattern(sections[2]), 0.0, false, culture);
    }
    // An exact zero takes the third section if there is one: "0;-0;none" gives "none".
    if (value == 0.0 && sections.size() >= 3) return ApplyPattern(ParsePattern(sections[2]), 0.0, false, culture);
    return ApplyPattern(p, magnitude, negative, culture);
}

// Handles both widths with the value held as a double; single selects the digits that are
// meaningful for a float.
std::string FormatFloating(double value, bool single, std::string_view format, const Culture& culture) {
    char letter = 0;
    int precision = -1;
    if (format.empty()) return single ? FormatFloat(static_cast<float>(value), culture) : FormatDouble(value, culture);
    if (!ParseStandard(format, letter, precision)) return CustomNumber(value, format, culture);
    const int defaultDigits = single ? 7 : 15;
    switch (letter) {
        case 'G':
        case 'g': {
            // G0 means the same as G without a precision.
            std::string s = FormatGeneral(value, precision <= 0 ? defaultDigits : precision, culture);
            if (letter == 'g') s = Replace(s, 'E', 'e');
            return s;
        }
        case 'F':
        case 'f':
            // The cast picks the float overload, which rounds from 7 significant digits. 2.675f is
            // stored as about 2.67499995, so F2 gives "2.68" here but would give "2.67" from 15
            // digits.
            return single ? FormatFixed(static_cast<float>(value), precision < 0 ? 2 : precision, culture)
                          : FormatFixed(value, precision < 0 ? 2 : precision, culture);
        case 'N':
        case 'n':
            return single ? FormatNumber(static_cast<float>(value), precision < 0 ? 2 : precision, culture)
                          : FormatNumber(value, precision < 0 ? 2 : precision, culture);
        case 'E':
        case 'e':
            return Exponential(value, precision < 0 ? 6 : precision, letter == 'E', culture);
        case 'P':
        case 'p':
            return FormatNumber(value * 100.0, precision < 0 ? 2 : precision, culture) + " %";
        case 'R':
        case 'r':
            return RoundTrip(value, single, culture);
        default:
            // A letter that is not a standard one is an error and is not retried as a pattern:
            // "Z2" throws.
            BadSpecifier();
    }
}

// The caller fills the one of the two values that isUnsigned names and passes 0 for the other. G,
// R, D and X work on the integer itself; the remaining formats go through a double.
std::string FormatInteger(std::int64_t value, std::uint64_t unsignedValue, bool isUnsigned, int bytes,
                          std::string_view format, const Culture& culture) {
    auto asText = [&] {
        return isUnsigned ? std::to_string(unsignedValue) : FormatInt64(value, culture);
    };
    auto asDouble = [&] { return isUnsigned ? static_cast<double>(unsignedValue) : static_cast<double>(value); };
    if (format.empty()) return asText();
    char letter = 0;
    int precision = -1;
    if (!ParseStandard(format, letter, precision)) return CustomNumber(asDouble(), format, culture);
    switch (letter) {
        case 'G':
        case 'g':
        case 'R':
        case 'r':
            return asText();
        case 'D':
        case 'd':
            if (isUnsigned) {
                std::string s = std::to_string(unsignedValue);
                // The comparison is signed, so precision -1 pads nothing; D5 turns 42 into
                // "00042".
                if (static_cast<int>(s.size()) < precision) s.insert(0, static_cast<std::size_t>(precision) - s.size(), '0');
                return s;
            }
            return FormatIntPadded(value, precision < 0 ? 0 : precision, culture);
        case 'X':
        case 'x': {
            std::uint64_t bits = isUnsigned ? unsignedValue : static_cast<std::uint64_t>(value);
            // Widening a negative value fills the upper bits with ones; the mask cuts them back to
            // the type's own width, so a 4-byte -1 is "FFFFFFFF". Eight bytes must skip it,
            // because shifting a 64-bit value by 64 is undefined.
            if (bytes < 8) bits &= (std::uint64_t{1} << (8 * bytes)) - 1u;
            return FormatHex(bits, precision < 0 ? 0 : precision, letter == 'X');
        }
        case 'F':
        case 'f':
        case 'N':
        case 'n':
        case 'E':
        case 'e':
        case 'P':
        case 'p':
            return FormatFloating(asDouble(), false, format, culture);
        default:
            BadSpecifier();
    }
}

}  // namespace

// Sends the stored field that belongs to kind_ to its formatter. Null, Bool and Text return
// without looking at the format.
std::string FormatArg::ToText(std::string_view format, const Culture& culture) const {
    switch (kind_) {
        case Kind::Null:
            return {};
        case Kind::Bool:
            return int_ ? "True" : "False";
        case Kind::Int:
            return FormatInteger(int_, 0, false, bytes_, format, culture);
        case Kind::UInt:
            return FormatInteger(0, uint_, true, bytes_, format, culture);
        case Kind::Float:
            return FormatFloating(double_, true, format, culture);
        case Kind::Double:
            return FormatFloating(double_, false, format, culture);
        case Kind::Text:
            return text_;
    }
    return {};
}

std::string FormatValue(const FormatArg& value, std::string_view format, const Culture& culture) {
    return value.ToText(format, culture);
}

// Copies plain text and replaces placeholders in one pass. Argument text goes straight to out and
// is not scanned again.
std::string FormatArgs(const Culture& culture, std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    const std::size_t n = format.size();
    std::size_t i = 0;
    while (i < n) {
        char ch = format[i];
        if (ch == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            BadFormat();
        }
        if (ch != '{') {
            out += ch;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        if (i >= n || !IsDigit(format[i])) BadFormat();
        std::size_t index = 0;
        while (i < n && IsDigit(format[i])) {
            index = index * 10 + static_cast<std::size_t>(format[i] - '0');
            // Stops long before the index could overflow; the same bound protects the width below.
            if (index >= 1000000) BadFormat();
            ++i;
        }
        while (i < n && format[i] == ' ') ++i;
        int width = 0;
        bool leftAlign = false;
        if (i < n && format[i] == ',') {
            ++i;
            while (i < n && format[i] == ' ') ++i;
            if (i < n && format[i] == '-') {
                leftAlign = true;
                ++i;
            }
            if (i >= n || !IsDigit(format[i])) BadFormat();
            while (i < n && IsDigit(format[i])) {
                width = width * 10 + (format[i] - '0');
                if (width >= 1000000) BadFormat();
                ++i;
            }
            while (i < n && format[i] == ' ') ++i;
        }
        std::string spec;
        if (i < n && format[i] == ':') {
            ++i;
            // Collects the format up to the closing brace, with doubled braces standing for one.
            // In "{0:0}}}" the first two closing braces are a pair, so the format is "0}" and the
            // last brace ends the placeholder.
            while (true) {
                if (i >= n) BadFormat();
                char c = format[i];
                if (c == '}') {
                    if (i + 1 < n && format[i + 1] == '}') {
                        spec += '}';
                        i += 2;
                        continue;
                    }
                    break;
                }
                if (c == '{') {
                    if (i + 1 < n && format[i + 1] == '{') {
                        spec += '{';
                        i += 2;
                        continue;
                    }
                    BadFormat();
                }
                spec += c;
                ++i;
            }
        }
        // Catches text that ends inside a placeholder and stray characters in it, such as "{0x}".
        if (i >= n || format[i] != '}') BadFormat();
        ++i;
        // Checked after the placeholder's syntax, so a malformed one is reported as such even if
        // its index is too large.
        if (index >= args.size()) {
            throw FormatError("Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
        }
        std::string text = args[index].ToText(spec, culture);
        if (width > 0) {
            text = leftAlign ? PadRight(text, width) : PadLeft(text, width);
        }
        out += text;
    }
    return out;
}

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args) {
    return FormatArgs(Culture::Invariant(), format, args);
}

// Each string becomes a Text argument, so a number format in the template has no effect: "{0:F2}"
// inserts the string as given.
std::string FormatTexts(std::string_view format, const std::vector<std::string>& args) {
    std::vector<FormatArg> list(args.begin(), args.end());
    return FormatArgs(Culture::Invariant(), format, list);
}

}  // namespace engine
