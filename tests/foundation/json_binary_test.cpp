/*
 * Pins down the binary form of a JSON tree: the exact bytes, the type tag picked for a leaf, and
 * round trips through memory, Base64, streams and files. Write and Read wrap an in-memory writer
 * and reader, and ReadFailure turns a failed read into its message so that bad input can be
 * compared by text. Whole trees are mostly compared by their ToString output. The file tests work
 * in a scratch folder of their own.
 */
#include "foundation/json_binary.h"

#include "engine/runtime/binary_io.h"
#include "engine/runtime/culture.h"
#include "foundation/json_parser.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Write(const JsonNodePtr& node) {
    engine::BinaryWriter writer;
    node->WriteBinary(writer);
    return writer.TakeBytes();
}

// Decodes one node from the start of the bytes; whether bytes are left over after it is not
// checked here.
JsonNodePtr Read(const Bytes& bytes) {
    engine::BinaryReader reader = engine::BinaryReader::View(std::span<const std::uint8_t>(bytes));
    return JsonNode::ReadBinary(reader);
}

JsonNodePtr Val(const char* text) { return MakeJson<JsonValue>(text); }

// The message of the engine error that reading these bytes raises ("" when it reads).
std::string ReadFailure(const Bytes& bytes) {
    try {
        Read(bytes);
    } catch (const engine::FormatError& e) {
        return e.what();
    } catch (const std::exception& e) {
        // The prefix keeps any other exception from matching an expected message, so an error of
        // the wrong type fails the comparison.
        return std::string("unexpected error: ") + e.what();
    }
    return "";
}

TEST(JsonBinary, ExactBytes) {
    auto array = MakeJson<JsonArray>();
    array->AddItem(Val("5"));
    auto object = MakeJson<JsonObject>();
    object->Add("b", Val("x"));
    // A leaf is a tag followed by its value: 04 marks an int, stored in four bytes with the lowest
    // first. Containers put a four-byte count after their tag, and an object writes each key,
    // length first, before its node.
    EXPECT_EQ(Write(Val("5")), (Bytes{0x04, 0x05, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Write(array), (Bytes{0x01, 0x01, 0x00, 0x00, 0x00, 0x04, 0x05, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Write(Val("")), (Bytes{0x03, 0x00}));
    EXPECT_EQ(Write(object), (Bytes{0x02, 0x01, 0x00, 0x00, 0x00, 0x01, 0x62, 0x03, 0x01, 0x78}));
    EXPECT_EQ(Write(Val("true")), (Bytes{0x06, 0x01}));
    // As a float 1.5 is 0x3FC00000, lowest byte first. 0.123456789 needs more digits than a float
    // holds, so it takes the eight-byte double form.
    EXPECT_EQ(Write(Val("1.5")), (Bytes{0x07, 0x00, 0x00, 0xC0, 0x3F}));
    EXPECT_EQ(Write(Val("0.123456789")), (Bytes{0x05, 0x5F, 0x63, 0x39, 0x37, 0xDD, 0x9A, 0xBF, 0x3F}));
    // Nothing at all for a placeholder or a node of no kind.
    EXPECT_TRUE(Write(MakeJson<JsonNode>()).empty());
}

TEST(JsonBinary, LeafTypeIsTheFirstWhoseSetterGivesBackTheText) {
    // A typed form is used only if its value prints back as the same text. 012 would come back as
    // 12, so it stays a Value. 2147483648 is one past the int range, and 1E+39 is beyond the
    // largest float (about 3.4E+38), so both become doubles.
    struct {
        const char* text;
        JsonTypeTag tag;
    } cases[] = {
        {"0", JsonTypeTag::IntValue},        {"-12", JsonTypeTag::IntValue},
        {"2147483647", JsonTypeTag::IntValue}, {"2147483648", JsonTypeTag::DoubleValue},
        {"1.5", JsonTypeTag::FloatValue},    {"0.1", JsonTypeTag::FloatValue},
        {"1E+15", JsonTypeTag::FloatValue},  {"NaN", JsonTypeTag::FloatValue},
        {"0.123456789", JsonTypeTag::DoubleValue}, {"1E+39", JsonTypeTag::DoubleValue},
        {"true", JsonTypeTag::BoolValue},    {"false", JsonTypeTag::BoolValue},
        {"True", JsonTypeTag::Value},        {"012", JsonTypeTag::Value},
        {"1e3", JsonTypeTag::Value},         {" 5", JsonTypeTag::Value},
        {"+5", JsonTypeTag::Value},          {"-0", JsonTypeTag::Value},
        {"1.50", JsonTypeTag::Value},        {"abc", JsonTypeTag::Value},
    };
    for (const auto& c : cases) {
        Bytes bytes = Write(Val(c.text));
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[0], static_cast<std::uint8_t>(c.tag)) << c.text;
        EXPECT_EQ(Read(bytes)->get_Value(), c.text) << c.text;
    }
}

TEST(JsonBinary, TypedFormsDoNotFollowTheCurrentCulture) {
    engine::ScopedCulture german(engine::Culture::ByName("de-DE"));
    EXPECT_EQ(Write(Val("1.5"))[0], static_cast<std::uint8_t>(JsonTypeTag::FloatValue));
    // German uses the comma as its decimal mark, yet 1,5 stays a text: commas only group digits
    // here, as 1,000.5 reading as 1000.5 shows below.
    EXPECT_EQ(Write(Val("1,5"))[0], static_cast<std::uint8_t>(JsonTypeTag::Value));
    auto v = MakeJson<JsonValue>(2.25);
    EXPECT_EQ(v->get_Value(), "2.25");
    EXPECT_EQ(Val("1.15")->get_AsFloat(), 1.15f);
    EXPECT_EQ(Val("1,000.5")->get_AsDouble(), 1000.5);
}

TEST(JsonBinary, RoundTripKeepsEveryText) {
    JsonNodePtr root = JsonParser::Parse(R"({"a": [1, 2.5, 0.1, 0.123456789, true, FALSE, "x y", 012],
        "b": {"nested": {"deep": [[], {}]}}, "c": "\u00e9\n", "d": 1e3, "e": -2147483648})");
    // Comparing texts rather than values also catches a changed spelling, such as 012 turning into
    // 12 or 1e3 into 1000.
    const std::string text = root->ToString();
    EXPECT_EQ(Read(Write(root))->ToString(), text);
    EXPECT_EQ(JsonNode::LoadBinaryFromBase64(root->SaveBinaryToBase64())->ToString(), text);

    std::stringstream stream;
    root->SaveBinaryToStream(stream);
    stream << "trailing bytes are ignored";
    EXPECT_EQ(JsonNode::LoadBinaryFromStream(stream)->ToString(), text);
}

TEST(JsonBinary, Base64FormIsStandard) {
    // The five bytes 04 05 00 00 00 fill one group of three and one of two, hence eight characters
    // with a single padding sign.
    EXPECT_EQ(Val("5")->SaveBinaryToBase64(), "BAUAAAA=");
    EXPECT_EQ(JsonNode::LoadBinaryFromBase64("BAUAAAA=")->get_Value(), "5");
    EXPECT_THROW(JsonNode::LoadBinaryFromBase64("B*UAAAA="), engine::FormatError);
}

TEST(JsonBinary, ReadingAppliesTheSetters) {
    // A count of zero or less is an empty container; any non-zero bool byte is true.
    EXPECT_EQ(Read({0x01, 0xFF, 0xFF, 0xFF, 0xFF})->ToString(), "[]");
    EXPECT_EQ(Read({0x02, 0x00, 0x00, 0x00, 0x80})->ToString(), "{}");
    EXPECT_EQ(Read({0x06, 0x02})->get_Value(), "true");
    // These bytes are the float nearest to 0.1; the text must be the short 0.1, not the longer
    // digits seen when that float is widened to a double.
    EXPECT_EQ(Read({0x07, 0xCD, 0xCC, 0xCC, 0x3D})->get_Value(), "0.1");
    // An empty key comes back as a fresh GUID key; a repeated key keeps the later node.
    JsonNodePtr obj = Read({0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x03, 0x01, 0x61, 0x01, 0x6B, 0x03, 0x01, 0x62,
                            0x01, 0x6B, 0x03, 0x01, 0x63});
    // Three entries were sent: an empty key with a, then k with b, then k with c. The repeat
    // leaves two keys, and 36 is the length of a GUID written with its hyphens.
    auto keys = obj->get_AsObject()->GetKeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].size(), 36u);
    EXPECT_EQ(obj["k"]->get_Value(), "c");
}

TEST(JsonBinary, BadDataIsAFormatError) {
    // 08 and 00 lie just outside the tags 1 to 7. The message gives the tag in decimal, so FF
    // inside the array below is reported as 255.
    EXPECT_EQ(ReadFailure({0x08}), std::string(JsonBinaryForm::kUnknownTag) + "8");
    EXPECT_EQ(ReadFailure({0x00}), std::string(JsonBinaryForm::kUnknownTag) + "0");
    EXPECT_EQ(ReadFailure({0x01, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x00}), std::string(JsonBinaryForm::kUnknownTag) + "255");
    EXPECT_EQ(ReadFailure({}), JsonBinaryForm::kTruncated);
    // Every cut of a valid encoding is reported, never read past.
    Bytes whole = Write(JsonParser::Parse(R"({"key": ["text", 7, 1.5, 0.123456789, true], "o": {}})"));
    // The loop stops one short of the full length, since the whole encoding reads without an
    // error.
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_EQ(ReadFailure(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut))),
                  JsonBinaryForm::kTruncated)
            << cut;
    // Counts and lengths larger than the data fail at once.
    EXPECT_EQ(ReadFailure({0x01, 0xFF, 0xFF, 0xFF, 0x7F, 0x03, 0x00}), JsonBinaryForm::kTruncated);
    EXPECT_EQ(ReadFailure({0x02, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x03, 0x00}), JsonBinaryForm::kTruncated);
    EXPECT_EQ(ReadFailure({0x03, 0xFF, 0xFF, 0xFF, 0x7F, 0x41}), JsonBinaryForm::kTruncated);
}

TEST(JsonBinary, NestingIsCapped) {
    // Each level is a five-byte array header with a count of one, around a single empty text. That
    // text does not count as a level: kMaxDepth arrays still read, and one more fails.
    auto nested = [](int depth) {
        Bytes bytes;
        for (int i = 0; i < depth; ++i) bytes.insert(bytes.end(), {0x01, 0x01, 0x00, 0x00, 0x00});
        bytes.insert(bytes.end(), {0x03, 0x00});
        return bytes;
    };
    EXPECT_EQ(ReadFailure(nested(JsonBinaryForm::kMaxDepth)), "");
    EXPECT_EQ(ReadFailure(nested(JsonBinaryForm::kMaxDepth + 1)), JsonBinaryForm::kTooDeep);
    EXPECT_EQ(ReadFailure(nested(200000)), JsonBinaryForm::kTooDeep);
}

TEST(JsonBinary, PlaceholdersAreLeftOutSoTheOutputReadsBack) {
    auto obj = MakeJson<JsonObject>();
    obj->Add("a", Val("1"));
    obj->set_ItemByKey("gone", MakeJson<JsonPendingNode>(JsonNodePtr(obj), std::string("x")));
    auto array = obj["list"]->get_AsArray();
    array->AddItem(MakeJson<JsonNode>());
    array->AddItem(Val("2"));
    // The counts have to leave out skipped nodes too: announcing three members but writing two
    // would make the reader run out of data.
    EXPECT_EQ(Read(Write(obj))->ToString(), R"({"a":"1","list":["2"]})");
    obj->set_ItemByKey("gone", nullptr);  // break the cycle the placeholder made

    auto holes = MakeJson<JsonArray>();
    // A null slot, unlike a placeholder, is not skipped but makes the write fail.
    holes->AddItem(nullptr);
    EXPECT_THROW(Write(holes), engine::NullReferenceError);
    EXPECT_THROW(Write(JsonNode::op_ImplicitFromString(std::nullopt)), engine::ArgumentError);
}

TEST(JsonBinary, FileSaveReplacesTheWholeFile) {
    bwtest::ScratchDir dir;
    // Neither folder is made by the test, so the save has to create the missing parents.
    const std::string path = dir / "sub/folder/tree.bin";
    JsonNodePtr big = JsonParser::Parse(R"({"long": "a fairly long text that takes many bytes", "n": [1, 2, 3]})");
    big->SaveBinaryToFile(path);
    EXPECT_EQ(JsonNode::LoadBinaryFromFile(path)->ToString(), big->ToString());

    JsonNodePtr small = Val("5");
    small->SaveBinaryToFile(path);
    // Five bytes are one tag and one int. Any tail left from the longer tree saved before would
    // show up in the size.
    EXPECT_EQ(std::filesystem::file_size(path), 5u);
    EXPECT_EQ(JsonNode::LoadBinaryFromFile(path)->get_Value(), "5");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    EXPECT_THROW(JsonNode::LoadBinaryFromFile(dir / "missing.bin"), engine::IoError);
    // A folder where the file should be: the save fails and leaves the folder alone, and the
    // load fails with the engine's error, not a stream's.
    std::filesystem::create_directories(dir / "taken");
    EXPECT_THROW(small->SaveBinaryToFile(dir / "taken"), engine::IoError);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
    EXPECT_THROW(JsonNode::LoadBinaryFromFile(dir / "taken"), engine::IoError);
}

TEST(JsonBinary, FileSaveNeverTouchesAnotherFile) {
    bwtest::ScratchDir dir;
    const std::string path = dir / "tree.bin";
    {
        // The inner scope closes the stream, so the text is on disk before the first save. A save
        // that used this very name for its temporary file would overwrite it.
        std::ofstream mine(path + ".tmp");
        mine << "the user's own file";
    }
    Val("5")->SaveBinaryToFile(path);
    // The second save covers replacing an existing file while the neighbour is present.
    Val("6")->SaveBinaryToFile(path);
    EXPECT_EQ(JsonNode::LoadBinaryFromFile(path)->get_Value(), "6");
    std::ifstream mine(path + ".tmp");
    std::string text;
    std::getline(mine, text);
    EXPECT_EQ(text, "the user's own file");
    // Nothing is left behind beside the two files.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 2);
}

TEST(JsonBinary, CompressedFormsAreUnavailable) {
    bwtest::ScratchDir dir;
    JsonNodePtr node = Val("5");
    std::stringstream stream;
    const std::string path = dir / "never";
    // Passes only if the call throws an engine error with exactly this message. Any other
    // exception type is not caught here and fails the test.
    auto expectUnavailable = [](auto&& call) {
        try {
            call();
            ADD_FAILURE() << "did not fail";
        } catch (const engine::Error& e) {
            EXPECT_EQ(e.what(), std::string(JsonBinaryForm::kCompressionUnavailable));
        }
    };
    expectUnavailable([&] { node->SaveCompressedToStream(stream); });
    expectUnavailable([&] { node->SaveCompressedToFile(path); });
    expectUnavailable([&] { node->SaveCompressedToBase64(); });
    expectUnavailable([&] { JsonNode::LoadCompressedFromStream(stream); });
    expectUnavailable([&] { JsonNode::LoadCompressedFromFile(path); });
    // The argument is valid Base64 of the plain form, so the failure cannot come from the decoding
    // of the text.
    expectUnavailable([&] { JsonNode::LoadCompressedFromBase64("BAUAAAA="); });
    // The save calls must fail before they produce output: nothing in the stream and no file at
    // the path.
    EXPECT_TRUE(stream.str().empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
