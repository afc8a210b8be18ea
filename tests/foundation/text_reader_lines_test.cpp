/*
 * Exercises a reader that turns raw bytes into UTF-8 lines, key-value pairs or CSV rows. It moves
 * forward through its data, so several tests check both the text returned and whether anything is
 * left to read. Lines and Row wrap a fresh reader around one input; other tests keep a reader
 * alive to follow its position and its reused cell list.
 */
#include "foundation/byte_line_reader.h"

#include "engine/runtime/errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::string> Lines(std::string_view text) {
    auto bytes = Bytes(text);
    ByteLineReader reader(bytes);
    std::vector<std::string> lines;
    while (auto line = reader.ReadLine()) lines.push_back(*line);
    EXPECT_FALSE(reader.get_CanRead());
    return lines;
}

std::vector<std::string> Row(std::string_view text) {
    auto bytes = Bytes(text);
    ByteLineReader reader(bytes);
    BufferList<std::string>* cells = reader.ReadCsvRow();
    // A marker in place of a missing row keeps it distinct from a row with one empty cell.
    if (!cells) return {"<no row>"};
    std::vector<std::string> out;
    // Copies the cells out, because ReadCsvRow hands out a list that it refills, not a fresh one.
    for (int i = 0; i < cells->size; ++i) out.push_back((*cells)[i]);
    return out;
}

using Strings = std::vector<std::string>;

// Breaks and other control characters ahead of a line are dropped, so \r\n counts as one break and
// blank lines do not come back as empty strings.
TEST(TextReaderLinesTest, LinesSplitAtAnyBreakAndLoseLeadingControls) {
    EXPECT_EQ(Lines("a\r\nb\rc\n\n\nd"), (Strings{"a", "b", "c", "d"}));  // no break at the end
    EXPECT_EQ(Lines("\t\tindented  \n"), (Strings{"indented  "}));       // trailing spaces stay
    EXPECT_EQ(Lines(""), Strings{});
    EXPECT_EQ(Lines("\n\r\n\x01"), Strings{});
    // A byte-order mark belongs to the first line's text.
    EXPECT_EQ(Lines("\xEF\xBB\xBFk=v\n"), (Strings{"\xEF\xBB\xBFk=v"}));
    // Invalid bytes decode to the replacement character.
    EXPECT_EQ(Lines("a\xFFz"), (Strings{"a\xEF\xBF\xBDz"}));
}

TEST(TextReaderLinesTest, ReaderPositionEndsPastTheData) {
    auto bytes = Bytes("one\ntwo");
    ByteLineReader reader(bytes);
    EXPECT_TRUE(reader.get_CanRead());
    EXPECT_EQ(reader.ReadLine(), "one");
    EXPECT_TRUE(reader.get_CanRead());
    EXPECT_EQ(reader.ReadLine(), "two");
    EXPECT_FALSE(reader.get_CanRead());
    // Reading past the end can be repeated: it returns nothing again rather than failing.
    EXPECT_EQ(reader.ReadLine(), std::nullopt);
    EXPECT_EQ(reader.ReadLine(), std::nullopt);

    ByteLineReader empty{std::span<const std::uint8_t>()};
    EXPECT_FALSE(empty.get_CanRead());
    EXPECT_EQ(empty.ReadCsvRow(), nullptr);
}

TEST(TextReaderLinesTest, DictionaryRules) {
    auto bytes = Bytes(
        "a = b\r\n"
        "c=d\n"
        "=x\n"
        "k=\n"
        "k2 =   \n"
        "no equals sign\n"
        "// comment = ignored\n"
        "k = v = w\n"
        "multi = one\\ntwo\\n\n"
        "  spaced key\t=\t spaced value  \n"
        "c = replaced\n"
        "utf = h\xC3\xA9llo");
    ByteLineReader reader(bytes);
    // A line splits at its first =, so k gets "v = w", and both sides lose their outer spaces and
    // tabs. Lines lacking a key, a value or an = are left out, as is the // line. A backslash
    // followed by n in the data becomes a line break in the value.
    auto map = reader.ReadDictionary();
    std::unordered_map<std::string, std::string> expected = {
        {"a", "b"},
        {"c", "replaced"},  // a later line with the same key wins
        {"k", "v = w"},
        {"multi", "one\ntwo\n"},
        {"spaced key", "spaced value"},
        {"utf", "h\xC3\xA9llo"},
    };
    EXPECT_EQ(map, expected);
    EXPECT_FALSE(reader.get_CanRead());
}

TEST(TextReaderLinesTest, CsvCells) {
    struct Case {
        const char* line;
        Strings cells;
    };
    // An empty cell between commas is kept, but a trailing comma adds none: a,,b, gives three
    // cells. Doubled quotes become one quote in a closed cell, whereas an unterminated cell keeps
    // them doubled.
    const Case cases[] = {
        {"a,\"b,c\",\"say \"\"\",d", {"a", "b,c", "say \"", "d"}},
        {"a,,b,", {"a", "", "b"}},
        {"a", {"a"}},
        {",a", {"", "a"}},
        {"\"quoted at the end\"", {"quoted at the end"}},
        {"\"\"", {""}},
        {"x,\"\"", {"x", ""}},
        {"lead\"in quotes\",z", {"in quotes", "z"}},          // text before an opening quote is dropped
        {"\"a\" ,b", {"a", "b"}},                             // after a closing quote, up to the comma
        // An unterminated quoted cell runs to the end of the line as it stands.
        {"\"unterminated, \"\"really\"\"", {"unterminated, \"\"really\"\""}},
        {"a,\"b\"\"c", {"a", "b\"\"c"}},
        {"k,line\\nbreak,\"q\\n\"", {"k", "line\nbreak", "q\n"}},
        {"\xE6\x97\xA5\xE6\x9C\xAC,\"\xC3\xA9,\xC3\xA8\"", {"\xE6\x97\xA5\xE6\x9C\xAC", "\xC3\xA9,\xC3\xA8"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Row(c.line), c.cells) << c.line;
}

TEST(TextReaderLinesTest, CsvRowsShareOneCellList) {
    auto bytes = Bytes("KEY,English,French\nhello,Hello,Bonjour\n\nbye,Bye\n");
    ByteLineReader reader(bytes);
    BufferList<std::string>* header = reader.ReadCsvRow();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->size, 3);
    EXPECT_EQ((*header)[2], "French");
    // From here on header no longer holds the column names: the call overwrites the shared list,
    // so a caller that still needs them must copy them first.
    BufferList<std::string>* row = reader.ReadCsvRow();
    EXPECT_EQ(row, header);  // the same list, refilled
    EXPECT_EQ(row->size, 3);
    EXPECT_EQ((*row)[0], "hello");
    // Passes over the blank line, and the shorter row keeps no third cell from the row before.
    row = reader.ReadCsvRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->size, 2);
    EXPECT_EQ((*row)[1], "Bye");
    EXPECT_EQ(reader.ReadCsvRow(), nullptr);
    EXPECT_EQ(header->size, 0);  // emptied by the call that found no row
}

TEST(TextReaderLinesTest, TextAssetsAndByteRanges) {
    auto asset = std::make_shared<engine::TextAsset>("English", Bytes("greeting = Hi\n"));
    ByteLineReader reader(asset);
    EXPECT_EQ(reader.ReadDictionary().at("greeting"), "Hi");
    EXPECT_THROW(ByteLineReader(std::shared_ptr<const engine::TextAsset>()), engine::NullReferenceError);

    auto bytes = Bytes("abc\xC3\xA9");
    // The arguments are a start and a length in bytes. The array has five bytes, as the last
    // letter takes two (indices 3 and 4); from 3, a length of 1 cuts that letter in half and a
    // length of 3 would run one byte past the end.
    EXPECT_EQ(ByteLineReader::DecodeText(bytes, 1, 4), "bc\xC3\xA9");
    EXPECT_EQ(ByteLineReader::DecodeText(bytes, 3, 1), "\xEF\xBF\xBD");  // half a character
    EXPECT_THROW(ByteLineReader::DecodeText(bytes, 3, 3), engine::ArgumentOutOfRangeError);
}

}  // namespace
