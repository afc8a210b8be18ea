/*
 * Checks number parsing and printing: integers, hex, doubles and floats in both directions, under
 * the invariant culture and under German. The parsers come in pairs, a Try form that returns false
 * and a throwing form that raises FormatError or OverflowError, and the tables drive both where
 * the difference matters. Culture tests show that the current culture is ignored unless it is
 * passed as an argument. Expected texts pin the rounding, the digit counts and the switch to
 * exponent form, and the last test sends printed values back through the parsers.
 */
#include "engine/runtime/culture.h"
#include "engine/runtime/errors.h"
#include "engine/runtime/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

using namespace engine;

// The static is built on the first call and lives until the program ends, so the returned
// reference stays valid in any test that uses it.
const Culture& German() {
    static const Culture culture = Culture::ByName("de-DE");
    return culture;
}

// A row's value is read only when ok is true; failing rows carry 0 as filler. It is 64 bits wide,
// so no int32 limit is lost in the table.
struct IntCase {
    const char* text;
    bool ok;
    std::int64_t value;
};

TEST(NumberText, ParsesInt32InIntegerStyle) {
    // Integer style allows surrounding white space, one leading sign directly before the digits,
    // and leading zeros. A decimal point, exponent, group separator, parentheses or trailing sign
    // makes the parse fail.
    const IntCase cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"  -17\t", true, -17},
        {"+5", true, 5},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483648LL},
        {"2147483648", false, 0},   // overflow
        {"-2147483649", false, 0},  // overflow
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"1,000", false, 0},
        {"12a", false, 0},
        {"--1", false, 0},
        {"- 1", false, 0},
        {"1-", false, 0},
        {"(1)", false, 0},
        {"\xEF\xBC\x91", false, 0},  // full-width digit one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No row yields 99, so finding it afterwards proves that a failed parse did not write to
        // the result.
        std::int32_t v = 99;
        EXPECT_EQ(TryParseInt32(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
            EXPECT_EQ(ParseInt32(c.text), c.value);
        } else {
            EXPECT_EQ(v, 99) << "a failed parse leaves the result alone";
            // The two overflow rows reach this line as well, so OverflowError has to be catchable
            // as a FormatError. The checks after the loop then tell the two apart.
            EXPECT_THROW(ParseInt32(c.text), FormatError);
        }
    }
    EXPECT_THROW(ParseInt32("2147483648"), OverflowError);
    EXPECT_THROW(ParseInt32("x"), FormatError);
}

TEST(NumberText, ParsesInt64AndByteAndHex) {
    std::int64_t v = 0;
    EXPECT_TRUE(TryParseInt64("-9223372036854775808", v));
    EXPECT_EQ(v, std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(TryParseInt64(" 9223372036854775807 ", v));
    EXPECT_EQ(v, std::numeric_limits<std::int64_t>::max());
    // One past the largest int64. The next text is too long even for an unsigned 64-bit value, so
    // overflow must also be noticed while digits are still being gathered.
    EXPECT_FALSE(TryParseInt64("9223372036854775808", v));
    EXPECT_FALSE(TryParseInt64("99999999999999999999999", v));
    EXPECT_EQ(ParseUInt8("255"), 255);
    EXPECT_THROW(ParseUInt8("256"), OverflowError);
    // A negative number is well formed but out of range for a byte, hence OverflowError and not
    // FormatError.
    EXPECT_THROW(ParseUInt8("-1"), OverflowError);
    EXPECT_EQ(ParseHex("0041"), 0x41u);
    EXPECT_EQ(ParseHex("00e9"), 0xE9u);
    EXPECT_EQ(ParseHex("FFFFFFFF"), 0xFFFFFFFFu);
    std::uint32_t h = 0;
    // Hex parsing is stricter than decimal: besides bad digits and empty text, it refuses the
    // leading space and the sign that the decimal parsers accept.
    EXPECT_FALSE(TryParseHex("00G1", h));
    EXPECT_FALSE(TryParseHex("", h));
    EXPECT_FALSE(TryParseHex(" 41", h));
    EXPECT_FALSE(TryParseHex("-41", h));
    // Nine digits here mean 2^32, which needs 33 bits, one more than the result has.
    EXPECT_THROW(ParseHex("100000000"), OverflowError);
}

struct DoubleCase {
    const char* text;
    bool ok;
    double value;
};

TEST(NumberText, ParsesDoubleInAnyStyle) {
    // A trailing minus and a pair of parentheses both mean negative, so "2.5-" is -2.5 and "(3)"
    // is -3, but parentheses cannot be combined with a sign. Digits may be missing on one side of
    // the point, not on both. A value too small becomes zero and succeeds, while one too large
    // fails.
    const DoubleCase cases[] = {
        {"1.15", true, 1.15},
        {"  -2.5  ", true, -2.5},
        {"2.5-", true, -2.5},
        {"(3)", true, -3.0},
        {"+.5", true, 0.5},
        {"5.", true, 5.0},
        {"1,234,567.25", true, 1234567.25},
        {"1,,2", true, 12.0},  // group separators are not checked for position
        {"1.2E+20", true, 1.2e20},
        {"1.23456789012346E+20", true, 1.23456789012346e20},
        {"1e-5", true, 1e-5},
        {"1E5", true, 1e5},
        {"\xC2\xA4" "12", true, 12.0},  // the invariant currency sign
        {"0.1", true, 0.1},
        {"123456789", true, 123456789.0},
        {"1e-400", true, 0.0},  // underflow reads as zero
        {"Infinity", true, std::numeric_limits<double>::infinity()},
        {"-Infinity", true, -std::numeric_limits<double>::infinity()},
        {"1e400", false, 0},  // overflow
        {"", false, 0},
        {".", false, 0},
        {",5", false, 0},
        {"1.2.3", false, 0},
        {"1e", false, 0},
        {"e5", false, 0},
        {"(3", false, 0},
        {"3)", false, 0},
        {"-(3)", false, 0},
        {"- 3", false, 0},
        {"0x10", false, 0},
        {"1 2", false, 0},
        {"nan", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double v = 99;
        EXPECT_EQ(TryParseDouble(c.text, v), c.ok);
        if (c.ok) EXPECT_EQ(v, c.value);
        else EXPECT_EQ(v, 99);
    }
    // NaN is unequal even to itself, so it cannot be a row compared with EXPECT_EQ. Spelling
    // counts: "nan" is refused in the table above, "NaN" is accepted.
    double nan = 0;
    EXPECT_TRUE(TryParseDouble("NaN", nan));
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_THROW(ParseDouble("1e400"), OverflowError);
    EXPECT_THROW(ParseDouble("abc"), FormatError);
    // A long run of digits is still read exactly.
    EXPECT_EQ(ParseDouble("0.1000000000000000055511151231257827021181583404541015625"), 0.1);
}

// Plain decimals give the correctly rounded double (the one std::from_chars reads) whether they
// are read by the short exact path (at most 15 significant digits and a power of ten within 22
// either way) or not: the rows one step past either limit are ones a single product or quotient
// would round wrongly.
TEST(NumberText, PlainDecimalsReadAsTheCorrectlyRoundedDouble) {
    // The limits come from what a double holds exactly. Any 15-digit integer is below 2^53 (about
    // 9.007e15), and 10^22 is the largest exact power of ten, so one product or quotient of the
    // two rounds once and correctly. 10^23 is already rounded itself, so multiplying by it would
    // round twice.
    const char* texts[] = {
        "549275180674701e22", "549275180674701e23",    // the power: at the limit, past it
        "438889117692851e-22", "438889117692851e-23",
        "904857971343121e6", "9048579713431219e6",     // 15 significant digits, 16
        "0.0000904857971343121", "-904857971343.1219",  // leading zeros count for nothing
        "1e22", "1e23", "1e-22", "1.7976931348623157e308",
        "-0.3", "-2.5e-3", "0.1", "0.30000000000000004", "4.35", "123.456e-2", "1E+5", "7e-0",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::string_view t(text);
        double expected = 0;
        // from_chars does not depend on the locale and takes no leading plus or space; a row with
        // either would leave expected at 0 and compare against the wrong value.
        std::from_chars(t.data(), t.data() + t.size(), expected);
        double v = 0;
        ASSERT_TRUE(TryParseDouble(t, v));
        // Exact equality is deliberate: an error in the last bit is what this test looks for, and
        // EXPECT_DOUBLE_EQ would let it pass.
        EXPECT_EQ(v, expected);
    }
}

TEST(NumberText, ParsesFloatThroughDoubleWithRangeCheck) {
    EXPECT_EQ(ParseFloat("0.1"), 0.1f);
    EXPECT_EQ(ParseFloat("3.4028235E+38"), std::numeric_limits<float>::max());
    // This is well inside the range of a double, so the overflow has to be found when the value is
    // narrowed to float.
    EXPECT_THROW(ParseFloat("3.5E+38"), OverflowError);
    // The smallest positive float is about 1.4e-45, so this value becomes zero without an error,
    // as underflow does for doubles.
    EXPECT_EQ(ParseFloat("1e-50"), 0.0f);
    float f = 0;
    EXPECT_FALSE(TryParseFloat("1e39", f));
    // The Float style has no group separators, parentheses or trailing sign.
    EXPECT_FALSE(TryParseFloat("1,000", f, NumberStyles::Float));
    // Style flags combine with a bitwise or, so a single allowance can be added to a named style.
    EXPECT_TRUE(TryParseFloat("1,000", f, NumberStyles::Float | NumberStyles::AllowThousands));
    EXPECT_EQ(f, 1000.0f);
}

TEST(NumberText, CommaDecimalCultureOnlyWhenAskedFor) {
    // Data uses the invariant culture whatever the current one is.
    ScopedCulture scoped(German());
    EXPECT_EQ(ParseDouble("1.15"), 1.15);
    EXPECT_EQ(FormatDouble(1.15), "1.15");
    // Under the comma culture itself the point is a group separator, as that culture reads it.
    EXPECT_EQ(ParseDouble("1.15", Culture::Current()), 115.0);
    EXPECT_EQ(ParseDouble("1,15", Culture::Current()), 1.15);
    EXPECT_EQ(ParseDouble("1.234.567,5", Culture::Current()), 1234567.5);
    EXPECT_EQ(FormatDouble(1.15, Culture::Current()), "1,15");
    EXPECT_EQ(FormatFloat(0.5f, Culture::Current()), "0,5");
    EXPECT_EQ(FormatNumber(1234567.891, 2, Culture::Current()), "1.234.567,89");
    // Exponent form takes the culture's decimal separator too, and the next line reads the same
    // kind of text back.
    EXPECT_EQ(FormatDouble(1.5e20, Culture::Current()), "1,5E+20");
    EXPECT_EQ(ParseFloat("1,5E+20", Culture::Current()), 1.5e20f);
}

TEST(NumberText, ScopedCultureRestores) {
    // This also checks the starting state: a culture left behind by an earlier test in the same
    // process would fail here.
    EXPECT_EQ(Culture::Current().decimalSeparator, ".");
    {
        // The inner block ends the guard's life before the final check, which is when the former
        // culture must be back.
        ScopedCulture scoped(German());
        EXPECT_EQ(Culture::Current().decimalSeparator, ",");
    }
    EXPECT_EQ(Culture::Current().decimalSeparator, ".");
}

struct FloatFormatCase {
    float value;
    const char* text;
};

TEST(NumberText, FormatsFloatWithSevenSignificantDigits) {
    // Seven significant digits are kept and trailing zeros dropped. Exponent form starts when the
    // decimal exponent reaches 7 or falls below -4: 1234567 (exponent 6) stays plain and 12345678
    // becomes 1.234568E+07, while 0.0001 stays plain and 0.00001 becomes 1E-05. Negative zero
    // prints without its sign.
    const FloatFormatCase cases[] = {
        {0.1f, "0.1"},          {1.0f, "1"},          {0.0f, "0"},
        {-0.0f, "0"},           {-1.5f, "-1.5"},      {3.14159265f, "3.141593"},
        {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"}, {1e7f, "1E+07"},
        {0.0001f, "0.0001"},    {0.00001f, "1E-05"},  {1.0e-10f, "1E-10"},
        {3.4028235e38f, "3.402823E+38"}, {100.0f, "100"}, {0.3f, "0.3"},
        {1.0f / 3.0f, "0.3333333"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatFloat(c.value), c.text);
    }
    EXPECT_EQ(FormatFloat(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(FormatFloat(-std::numeric_limits<float>::infinity()), "-Infinity");
    EXPECT_EQ(FormatFloat(std::numeric_limits<float>::quiet_NaN()), "NaN");
}

struct DoubleFormatCase {
    double value;
    const char* text;
};

TEST(NumberText, FormatsDoubleWithFifteenSignificantDigits) {
    // The float rule with 15 digits: 999999999999999 has exponent 14 and stays plain, while 1e15
    // switches to exponent form. 0.1 + 0.2 is 0.30000000000000004, whose extra digits lie past the
    // fifteenth, so it prints as 0.3.
    const DoubleFormatCase cases[] = {
        {0.1, "0.1"},
        {1.0, "1"},
        {123456789.0, "123456789"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E+15"},
        {123456789012345678901.0, "1.23456789012346E+20"},
        {1.2e20, "1.2E+20"},
        {-2.5e-7, "-2.5E-07"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1e100, "1E+100"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {-0.0, "0"},
        {1.7976931348623157e308, "1.79769313486232E+308"},
        {4.9406564584124654e-324, "4.94065645841247E-324"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDouble(c.value), c.text);
    }
    // The precision also decides the form: 1234.5678 has exponent 3, which is below 6 but not
    // below 2, so only the second call uses an exponent.
    EXPECT_EQ(FormatGeneral(1234.5678, 6), "1234.57");
    EXPECT_EQ(FormatGeneral(1234.5678, 2), "1.2E+03");
}

TEST(NumberText, FormatsFixedAndGroupedNumbers) {
    struct Case {
        double value;
        int decimals;
        const char* fixed;
        const char* grouped;
    };
    // Rounding works on decimal digits, not on the binary value. 1.005 is stored as about
    // 1.00499999999999989, which would round down to 1.00, yet the row expects 1.01. In the
    // 999.999 row the carry adds a digit, and grouping has to count that new digit.
    const Case cases[] = {
        {0.0, 2, "0.00", "0.00"},
        {1.5, 0, "2", "2"},
        {2.5, 0, "3", "3"},  // half away from zero on the digit text
        {-2.5, 0, "-3", "-3"},
        {1.005, 2, "1.01", "1.01"},
        {2.675, 2, "2.68", "2.68"},
        {-0.001, 2, "0.00", "0.00"},  // rounds to zero: no sign
        {1234567.891, 2, "1234567.89", "1,234,567.89"},
        {999.999, 2, "1000.00", "1,000.00"},
        {0.05, 1, "0.1", "0.1"},
        {123.0, 3, "123.000", "123.000"},
        {1e20, 1, "100000000000000000000.0", "100,000,000,000,000,000,000.0"},
        {0.000123, 5, "0.00012", "0.00012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixed);
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.fixed);
        EXPECT_EQ(FormatNumber(c.value, c.decimals), c.grouped);
    }
    EXPECT_EQ(FormatFixed(33.3f, 1), "33.3");
    // NaN has no digits to round, so the decimal count has no effect on it.
    EXPECT_EQ(FormatFixed(std::nan(""), 2), "NaN");
    EXPECT_THROW(FormatFixed(1.0, -1), FormatError);
}

TEST(NumberText, FormatsIntegers) {
    EXPECT_EQ(FormatInt32(-42), "-42");
    // The minimum has no positive counterpart in its own type, so negating it to get at the digits
    // would overflow.
    EXPECT_EQ(FormatInt32(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(FormatInt64(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    // The width is a minimum count of digits and leaves out the sign: -7 at width 3 gives "-007",
    // and 1234 at width 2 is not cut.
    EXPECT_EQ(FormatIntPadded(7, 2), "07");
    EXPECT_EQ(FormatIntPadded(-7, 3), "-007");
    EXPECT_EQ(FormatIntPadded(1234, 2), "1234");
    EXPECT_EQ(FormatHex(255, 4), "00FF");
    // Width 0 means no padding, and false selects lower-case digits.
    EXPECT_EQ(FormatHex(0xABCDEFu, 0, false), "abcdef");
}

TEST(NumberText, FormattedNumbersParseBack) {
    // These decimals have at most nine significant digits, so printing 15 loses nothing. A value
    // that needs 17, such as 0.1 + 0.2, would come back as a neighbouring double.
    const double values[] = {0.1, 1.5e-8, 123456.789, -9.87654321e20, 1e15, 42.0};
    for (double v : values) {
        double back = ParseDouble(FormatDouble(v));
        EXPECT_DOUBLE_EQ(back, v) << FormatDouble(v);
    }
    const float floats[] = {0.1f, 3.5f, -1234.5f, 1e-3f, 7.0e10f};
    for (float f : floats) EXPECT_FLOAT_EQ(ParseFloat(FormatFloat(f)), f) << FormatFloat(f);
}

}  // namespace
