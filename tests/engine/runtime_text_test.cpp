/*
 * Checks the text helpers and the GUID type. Text is UTF-8 in std::string, but the Utf16 functions
 * measure and cut in UTF-16 units, so a character outside the basic plane counts as two and must
 * never be cut in half. Positions outside the text throw ArgumentOutOfRangeError, while invalid
 * bytes are turned into replacement characters instead of raising an error. The GUID test checks
 * the layout of new values and their way through printing and parsing.
 */
#include "engine/runtime/errors.h"
#include "engine/runtime/guid.h"
#include "engine/runtime/text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace engine;

using Pieces = std::vector<std::string>;

TEST(Text, TrimAndCase) {
    EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
    EXPECT_EQ(Trim("\xC2\xA0x\xE3\x80\x80"), "x");  // no-break and ideographic spaces
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim(" \n "), "");
    EXPECT_EQ(TrimStart("  a "), "a ");
    EXPECT_EQ(TrimEnd("  a "), "  a");
    // The second argument is a set of characters to strip in place of white space; inner ones
    // would stay.
    EXPECT_EQ(Trim("xxaxx", "x"), "a");
    EXPECT_TRUE(IsNullOrWhiteSpace(" \t"));
    EXPECT_FALSE(IsNullOrWhiteSpace(" a"));
    EXPECT_EQ(ToUpper("kb"), "KB");
    EXPECT_EQ(ToLower("D\xC3\x89J\xC3\x80 VU"), "d\xC3\xA9j\xC3\xA0 vu");                 // DÉJÀ VU
    EXPECT_EQ(ToUpper("\xC3\xA7\xC3\xB1\xC3\xBF"), "\xC3\x87\xC3\x91\xC5\xB8");           // çñÿ
    EXPECT_EQ(ToLower("\xD0\x9F\xD0\xA0\xD0\x98"), "\xD0\xBF\xD1\x80\xD0\xB8");           // ПРИ
    EXPECT_EQ(ToUpper("\xCE\xB1\xCF\x82"), "\xCE\x91\xCE\xA3");                           // ας
    // The literals are split around D and d because a hex escape takes in all hex digits that
    // follow it, so \x93D would be read as a single number.
    EXPECT_EQ(ToLower("\xC5\x81\xC3\x93" "D" "\xC5\xB9"), "\xC5\x82\xC3\xB3" "d" "\xC5\xBA");   // ŁÓDŹ
    EXPECT_EQ(ToUpper("\xC3\x9F"), "\xC3\x9F");  // ß has no single upper-case letter
    EXPECT_TRUE(EqualsIgnoreCase("Straße", "STRAßE"));
}

TEST(Text, SplitKeepsEmptyPieces) {
    EXPECT_EQ(Split("a,,b", ','), (Pieces{"a", "", "b"}));
    // Empty text still gives one empty piece, so a caller always finds a first element unless
    // empty pieces are dropped, as the true argument does below.
    EXPECT_EQ(Split("", ','), (Pieces{""}));
    EXPECT_EQ(Split(",", ','), (Pieces{"", ""}));
    EXPECT_EQ(Split("a,,b,", ',', true), (Pieces{"a", "b"}));
    // Separators are matched from the left without overlap: of the four bars the first three
    // separate, and the fourth begins the next piece.
    EXPECT_EQ(Split("1|||2||||3", "|||"), (Pieces{"1", "2", "|3"}));
    EXPECT_EQ(Split("abc", ""), (Pieces{"abc"}));
    EXPECT_EQ(SplitAny("a b\tc", " \t"), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(Join(", ", {"a", "b"}), "a, b");
}

TEST(Text, SearchAndReplace) {
    EXPECT_EQ(Replace("a\\nb\\n", "\\n", "\n"), "a\nb\n");
    // Matching goes from the left and does not look at replaced text again: the first two letters
    // become b and the last a is left over.
    EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");
    // An empty search text would match at every position, so it is an error here, though Contains
    // accepts it.
    EXPECT_THROW(Replace("a", "", "b"), ArgumentError);
    EXPECT_EQ(Replace("a.b", '.', ','), "a,b");
    EXPECT_TRUE(Contains("hello", "ell"));
    EXPECT_TRUE(Contains("hello", ""));
    EXPECT_TRUE(StartsWith("//comment", "//"));
    EXPECT_FALSE(StartsWith("/", "//"));
    EXPECT_TRUE(EndsWith("song.mp3", ".mp3"));
    EXPECT_EQ(IndexOf("abcabc", "c"), 2);
    EXPECT_EQ(IndexOf("abcabc", "c", 3), 5);
    EXPECT_EQ(IndexOf("abc", "x"), -1);
    // The start may equal the length, where an empty search text still matches; one further
    // throws.
    EXPECT_EQ(IndexOf("abc", "", 3), 3);
    EXPECT_THROW(IndexOf("abc", "a", 4), ArgumentOutOfRangeError);
    EXPECT_EQ(LastIndexOf("abcabc", 'a'), 3);
}

TEST(Text, SubstringAndRemoveThrowOutsideTheText) {
    EXPECT_EQ(Substring("hello", 1, 3), "ell");
    EXPECT_EQ(Substring("hello", 5), "");
    EXPECT_EQ(Substring("hello", 5, 0), "");
    EXPECT_EQ(Remove("hello", 1, 3), "ho");
    EXPECT_EQ(Remove("hello", 2), "he");
    EXPECT_EQ(Insert("hlo", 1, "el"), "hello");
    struct Bad {
        int start, length;
    };
    // A start past the end fails even with length 0, and {3,3} fails because it would end at 6 in
    // a text of five.
    for (Bad b : {Bad{-1, 1}, Bad{0, -1}, Bad{6, 0}, Bad{3, 3}, Bad{0, 6}}) {
        SCOPED_TRACE(std::to_string(b.start) + "," + std::to_string(b.length));
        EXPECT_THROW(Substring("hello", b.start, b.length), ArgumentOutOfRangeError);
        EXPECT_THROW(Remove("hello", b.start, b.length), ArgumentOutOfRangeError);
    }
    EXPECT_THROW(Substring("hello", 6), ArgumentOutOfRangeError);
    // Remove without a length needs a character at its start position, whereas Substring at the
    // same position returns empty text.
    EXPECT_THROW(Remove("hello", 5), ArgumentOutOfRangeError);
    EXPECT_THROW(Remove("", 0), ArgumentOutOfRangeError);
    EXPECT_THROW(Insert("a", 2, "b"), ArgumentOutOfRangeError);
}

TEST(Text, Utf16LengthsAndCutsNeverSplitASequence) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5z";  // a é € 🎵 z
    EXPECT_EQ(Utf16Length(text), 6);  // the note is a surrogate pair
    // In UTF-16 units a is at 0, é at 1, € at 2, the note at 3 and 4, and z at 5. The pair {4, 2}
    // therefore begins in the middle of the note, whose half is dropped, and yields just z.
    struct Cut {
        int start, length;
        const char* expected;
    };
    const Cut cuts[] = {
        {0, 1, "a"},
        {1, 1, "\xC3\xA9"},
        {1, 2, "\xC3\xA9\xE2\x82\xAC"},
        {3, 2, "\xF0\x9F\x8E\xB5"},
        {3, 1, ""},          // half of the pair: left out
        {4, 2, "z"},         // starting in the pair's second half
        {0, 4, "a\xC3\xA9\xE2\x82\xAC"},
        {0, 6, text.c_str()},
        {6, 0, ""},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.length));
        std::string piece = Utf16Substring(text, c.start, c.length);
        EXPECT_EQ(piece, c.expected);
        EXPECT_TRUE(IsValidUtf8(piece));
    }
    EXPECT_THROW(Utf16Substring(text, 0, 7), ArgumentOutOfRangeError);
    EXPECT_THROW(Utf16Substring(text, -1, 1), ArgumentOutOfRangeError);
    EXPECT_EQ(Utf16Substring(text, 5), "z");
    // Four units end inside the note, so the cut moves back to three. Unlike Utf16Substring,
    // truncating accepts a count past the end.
    EXPECT_EQ(Utf16Truncate(text, 4), "a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(Utf16Truncate("ab", 10), "ab");
    EXPECT_EQ(PadLeft("7", 3, U'0'), "007");
    // Width is counted in units, not bytes: é takes two bytes but one unit, so two spaces are
    // added.
    EXPECT_EQ(PadRight("\xC3\xA9", 3), "\xC3\xA9  ");
    EXPECT_EQ(FromUtf16(ToUtf16(text)), text);
}

TEST(Text, InvalidUtf8DecodesToReplacementCharacters) {
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string decoded;
    };
    // Bytes that begin a valid sequence but break off share one replacement, so E2 82 gives one.
    // C0 can never begin a sequence, and A0 cannot follow ED, so there each byte gets its own.
    const std::vector<Case> cases = {
        {"ok", "ok"},
        {"\xFF", R},
        {"a\x80" "b", "a" + R + "b"},
        {"\xC3", R},                       // truncated two-byte sequence
        {"\xE2\x82", R},                   // truncated three-byte sequence: one replacement
        {"\xE2\x82" "A", R + "A"},
        {"\xC0\xAF", R + R},               // overlong slash
        {"\xED\xA0\x80", R + R + R},       // an encoded surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},  // above U+10FFFF
        {"\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decoded);
        EXPECT_EQ(SanitizeUtf8(c.bytes), c.decoded);
        // Text is valid exactly when sanitizing it changes nothing.
        EXPECT_EQ(IsValidUtf8(c.bytes), c.bytes == c.decoded);
    }
    EXPECT_EQ(Utf16Length("\xFF\xFF"), 2);
    // Changing case decodes the text first, so invalid bytes are replaced here as well.
    EXPECT_EQ(ToLower("A\xFF"), "a" + R);
    EXPECT_EQ(FromUtf16(u"\xD800x"), R + "x");  // a lone surrogate
    // The last code point is 10FFFF, so this is the first value with no encoding.
    EXPECT_EQ(EncodeUtf8(0x110000), R);
}

TEST(Guid, VersionFourTextAndParsing) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string text = Guid::NewGuid().ToString();
        ASSERT_EQ(text.size(), 36u);
        for (std::size_t p : {8u, 13u, 18u, 23u}) EXPECT_EQ(text[p], '-');
        // Position 14 holds the version digit, 4 for random GUIDs. Position 19 holds the variant,
        // whose top two bits are 10, which leaves 8, 9, a or b.
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos);
        for (char c : text) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
        EXPECT_EQ(Guid::Parse(text).ToString(), text);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
    // Parsing accepts braces and upper-case digits, but printing uses neither.
    EXPECT_EQ(Guid::Parse("{0123ABCD-0000-4000-8000-00000000000F}").ToString(), "0123abcd-0000-4000-8000-00000000000f");
    EXPECT_EQ(Guid::Empty().ToString(), "00000000-0000-0000-0000-000000000000");
    // This text is one digit short; the next has the right length but a plus where a hyphen
    // belongs.
    EXPECT_THROW(Guid::Parse("0123abcd-0000-4000-8000-00000000000"), FormatError);
    EXPECT_THROW(Guid::Parse("0123abcd+0000-4000-8000-000000000000"), FormatError);
}

}  // namespace
