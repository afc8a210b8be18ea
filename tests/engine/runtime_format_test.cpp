/*
 * Checks the formatter that fills numbered placeholders in text: how braces, alignment and
 * argument kinds come out, which format strings throw FormatError, and what standard and custom
 * number formats print. The number tests are tables walked by one loop, with SCOPED_TRACE naming
 * the failing row's format. Standard formats go through FormatArgs with a ready-made argument,
 * while custom patterns go straight to FormatValue and then twice through Format to cover both
 * routes. The last test makes German the current culture and shows that it counts only when passed
 * in.
 */
#include "engine/math/vector3.h"
#include "engine/runtime/culture.h"
#include "engine/runtime/errors.h"
#include "engine/runtime/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

using namespace engine;

TEST(Format, PlaceholdersAndBraces) {
    EXPECT_EQ(Format("{0} of {1}", 3, "ten"), "3 of ten");
    EXPECT_EQ(Format("{1}{0}{1}", 'a', std::string("b")), "bab");
    EXPECT_EQ(Format("{{0}} is {0}", 1), "{0} is 1");
    EXPECT_EQ(Format("no placeholders"), "no placeholders");
    // An argument is inserted as text, never read as a format.
    EXPECT_EQ(Format("Hi {0}!", "{1} {{x}}"), "Hi {1} {{x}}!");
    // The number after the comma is a width, and its sign picks the side: "ab" in width 5 gets
    // three spaces before it, in width -5 three after.
    EXPECT_EQ(Format("[{0,5}] [{0,-5}]", "ab"), "[   ab] [ab   ]");
    // A null pointer and an empty optional both print as nothing, so just the two bars follow
    // "True".
    EXPECT_EQ(Format("{0}|{1}|{2}", true, nullptr, std::optional<std::string>()), "True||");
    EXPECT_EQ(Format("{0}", Vector3(1, 2, 3)), "(1.0, 2.0, 3.0)");
    // uint8_t is normally a character type in C++, so without number handling 200 could come out
    // as a raw byte.
    EXPECT_EQ(Format("{0} {1}", std::uint8_t{200}, -5LL), "200 -5");
}

TEST(Format, MalformedFormatsThrow) {
    // One argument is passed with all of these, so "{1}" fails on its index, while the rest fail
    // on syntax such as an unclosed brace, a stray brace or an empty width.
    const char* bad[] = {"{", "}", "{0", "{a}", "{-1}", "{0:F2", "{0,}", "{1}", "{0}}", "x{0{0}}"};
    for (const char* f : bad) {
        SCOPED_TRACE(f);
        EXPECT_THROW(Format(f, 1), FormatError);
    }
    EXPECT_THROW(Format("{0:Q}", 1.5), FormatError);
}

TEST(Format, StandardNumberFormats) {
    struct Case {
        const char* format;
        // The argument keeps its own type because the text depends on it: -1 under X gives eight
        // digits as an int but four as an int16_t.
        FormatArg value;
        const char* text;
    };
    const Case cases[] = {
        {"{0}", 0.1f, "0.1"},
        {"{0}", 1.0, "1"},
        {"{0}", 1.2e20, "1.2E+20"},
        {"{0:F2}", 3.14159, "3.14"},
        {"{0:F0}", 2.5, "3"},
        {"{0:F}", 1.0, "1.00"},
        {"{0:N0}", 1234567.5, "1,234,568"},
        {"{0:N2}", -1234.5f, "-1,234.50"},
        {"{0:D3}", 7, "007"},
        {"{0:D2}", -7, "-07"},
        {"{0:X}", 255, "FF"},
        {"{0:x4}", 255, "00ff"},
        {"{0:X}", -1, "FFFFFFFF"},
        {"{0:X}", std::int16_t{-1}, "FFFF"},
        {"{0:G3}", 1234.5, "1.23E+03"},
        {"{0:E2}", 1234.5, "1.23E+003"},
        {"{0:e}", 0.0, "0.000000e+000"},
        {"{0:P1}", 0.1234, "12.3 %"},
        {"{0:R}", 0.1, "0.1"},
        {"{0:R}", 0.1 + 0.2, "0.30000000000000004"},
        {"{0:F1}", 5, "5.0"},
        {"{0:N1}", 1234, "1,234.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatArgs(c.format, std::span<const FormatArg>(&c.value, 1)), c.text);
    }
}

TEST(Format, CustomNumberPatterns) {
    struct Case {
        const char* format;
        double value;
        const char* text;
    };
    // Rows worth tracing: a trailing comma divides by a thousand, so 12345 under "0," is 12.345
    // and prints 12. In "0'#0'#" the two real placeholders take 4 and 2, with the quoted #0
    // between them. A second section receives negatives without their sign, so -12 gives "#12".
    const Case cases[] = {
        {"00", 5, "05"},
        {"00", 123, "123"},
        {"0.00", 1.5, "1.50"},
        {"0.##", 1.5, "1.5"},
        {"0.##", 2.0, "2"},
        {"#.##", 0.5, ".5"},
        {"0.0#", 1.005, "1.01"},
        {"#,##0", 1234567, "1,234,567"},
        {"#,##0.00", 1234.5, "1,234.50"},
        {"0%", 0.25, "25%"},
        {"0.0 'sec'", 2.25, "2.3 sec"},
        {"+0;-0;zero", -3, "-3"},
        {"+0;-0;zero", 3, "+3"},
        {"+0;-0;zero", 0, "zero"},
        {"0", -2.5, "-3"},
        {"#", 0, ""},
        {"0,", 12345, "12"},
        {"[0]", 7, "[7]"},
        // A placeholder character behind a backslash or inside quotes is text: it takes no
        // digit and never moves where the real placeholders put theirs.
        {"0\\#", 1234.5678, "1235#"},
        {"0'#'", 1234.5678, "1235#"},
        {"0\"#\"", 1234.5678, "1235#"},
        {"\\0#", 5, "05"},
        {"'#'0", 5, "#5"},
        {"#\\.##", 1234.5678, "12.35"},
        {"0.0'.'0", 1.25, "1.2.5"},
        {"'0.0'0", 7, "0.07"},
        {"0'#0'#", 42, "4#02"},
        {"0\\#\\#\\#\\#\\#\\#\\#\\#\\#\\#\\#\\#\\#\\#\\#\\#", 3, "3################"},
        // Sections: a quoted or escaped separator stays in its section.
        {"0\\;0;(0)", 3, "0;3"},
        {"0\\;0;(0)", -3, "(3)"},
        {"0'#';'#'0;'0'", -12, "#12"},
        {"0'#';'#'0;'0'", 0, "0"},
        {"0'#';'#'0;'0'", 12, "12#"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatValue(c.value, c.format), c.text);
    }
    EXPECT_EQ(Format("{0:00}:{1:00}", 3, 7), "03:07");
    EXPECT_EQ(Format("{0:0\\#}", 1234.5678), "1235#");
}

TEST(Format, CultureOnlyWhenGiven) {
    Culture german = Culture::ByName("de-DE");
    // German stays current until this guard leaves scope at the end of the test.
    ScopedCulture scoped(german);
    EXPECT_EQ(Format("{0:F2}", 1.5), "1.50");
    EXPECT_EQ(Format(Culture::Current(), "{0:F2} {1:N0} {2}", 1.5, 1234567, 0.25f), "1,50 1.234.567 0,25");
    EXPECT_EQ(Format(german, "{0:0.0}", 2.5), "2,5");
}

}  // namespace
