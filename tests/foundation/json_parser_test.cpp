/*
 * These tests feed texts to the parser and compare the resulting trees through their one-line
 * written form, so parser and writer are largely checked together. The parser is lenient:
 * mismatched brackets, missing values and stray text still give a tree, while surplus closing
 * brackets, open quotes, broken escapes and excessive nesting raise errors. Further tests fix the
 * writer's layout and escaping. The last ones run over fixture documents under BW_FIXTURES_DIR,
 * which the build has to define as a path.
 */
#include "foundation/json_parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The one-line form of what the text parses into, or "<absent>".
std::string Reparsed(std::string_view text) {
    JsonNodePtr root = JsonParser::Parse(text);
    // Using an absent handle throws, so it is tested first. The marker cannot be mistaken for a
    // tree, whose text starts with a bracket.
    return root.IsNull() ? "<absent>" : root->ToString();
}

// The name describes the rule a case shows and is printed when that case fails.
struct ParseCase {
    const char* name;
    const char* text;
    const char* oneLine;
};

// Each case: the text, and the one-line form of the tree it parses into.
const ParseCase kParseCases[] = {
    {"leaves keep their text, written back quoted", R"({"a": 5, "b": true})", R"({"a":"5","b":"true"})"},
    {"bare and quoted leaves are the same", R"([12, "12", null, "null"])", R"(["12","12","null","null"])"},
    {"empty string value is dropped", R"({"a": ""})", "{}"},
    {"member without value is dropped", R"({"a":, "b": 1})", R"({"b":"1"})"},
    {"empty array element is dropped", R"([1,,2,""])", R"(["1","2"])"},
    {"array closed by a curly bracket", "[1, 2}", R"(["1","2"])"},
    {"object closed by a square bracket", R"({"a": 1])", R"({"a":"1"})"},
    {"one opening too many: the outer one is current", "[[1]", R"([["1"]])"},
    {"an unclosed inner container is the result", R"([1, ["x", "y")", R"(["x"])"},
    {"pending token at the end is dropped", R"({"a": 1, "b": 2)", R"({"a":"1"})"},
    {"raw line break inside quotes is lost", "[\"a\nb\"]", R"(["ab"])"},
    {"escaped line break is kept", R"(["a\nb"])", R"(["a\nb"])"},
    {"unicode escape", R"(["\u0041\u00e9"])", "[\"A\xC3\xA9\"]"},
    {"escaped slash, quote and other letters", R"(["\/\"\q\\"])", R"(["/\"q\\"])"},
    {"surrogate pair escapes make one character", R"(["\ud83d\ude00"])", "[\"\xF0\x9F\x98\x80\"]"},
    {"lone surrogates become U+FFFD", R"(["\ud83dx", "\ude00"])", "[\"\xEF\xBF\xBDx\",\"\xEF\xBF\xBD\"]"},
    {"bytes that are not UTF-8 become U+FFFD", "[\"a\x9e\xC3\", \"\\\xff\"]",
     "[\"a\xEF\xBF\xBD\xEF\xBF\xBD\",\"\xEF\xBF\xBD\"]"},
    {"blanks outside quotes vanish inside a bare token", "[1 2, tr ue]", R"(["12","true"])"},
    {"tabs and blanks inside quotes survive", "[\" a\tb \"]", R"([" a\tb "])"},
    {"backslash outside quotes drops itself and the next character", R"([a\bc, \)", R"(["ac"])"},
    {"named element in an array keeps the value", R"(["a": 1, "b": [2]])", R"(["1",["2"]])"},
    {"unnamed value in an object is dropped", R"({1, "k": 2, [3], {"x": 4}})", R"({"k":"2"})"},
    {"name trimmed before closing bracket", R"({" a ": 1})", R"({"a":"1"})"},
    {"name trimmed before a container", R"({" a ": [1], " b ": {"c": 2}})", R"({"a":["1"],"b":{"c":"2"}})"},
    {"name kept when a comma follows", R"({" a ": 1, "b": 2})", R"({" a ":"1","b":"2"})"},
    {"quoted structural characters are text", R"({"k{[:,]}": "v{[:,]}"})", R"({"k{[:,]}":"v{[:,]}"})"},
    {"two top-level arrays: the second, held by the first", "[1][2]", R"(["2"])"},
    {"a second top-level object without a name stands alone", R"({"a":1}{"b":2})", R"({"b":"2"})"},
    {"text before the first container is dropped", "garbage [1]", R"(["1"])"},
    {"text after the last closing bracket is dropped", "[1] tail", R"(["1"])"},
    {"a value after the last closing bracket and a comma is added to it", "[1] 2,", R"(["1","2"])"},
    {"repeated key: the later value, first position", R"({"a": 1, "b": 2, "a": 3})", R"({"a":"3","b":"2"})"},
    {"bare value is no document", "42", "<absent>"},
    {"empty text is no document", "", "<absent>"},
    {"unnamed value outside any container is ignored", "x,", "<absent>"},
    {"empty containers", R"({"a": [], "b": {}})", R"({"a":[],"b":{}})"},
};

// A value is stored when a comma or closing bracket follows it, which explains several rows: in
// {"a": 1, "b": 2 the text ends before b is stored. The result is the container current at the
// end: "[[1]" closes the inner array and returns to the outer one, while [1, ["x", "y" ends inside
// the inner array and gives just that.
TEST(JsonParser, ParsesOddInputAsTheLenientGrammarSays) {
    for (const auto& c : kParseCases) EXPECT_EQ(Reparsed(c.text), c.oneLine) << c.name;
}

// A text and the exact message its error should carry.
struct FailCase {
    const char* text;
    std::string_view message;
};

TEST(JsonParser, StructuralFaultsRaiseTheGeneralError) {
    const FailCase cases[] = {
        {"[1]]", JsonParser::kTooManyClosingBrackets},
        {"}", JsonParser::kTooManyClosingBrackets},
        {R"(["abc)", JsonParser::kUnbalancedQuotes},
        {R"({"a": "b})", JsonParser::kUnbalancedQuotes},
        {R"(["abc\)", JsonParser::kTruncatedEscape},
        {R"(["\u12)", JsonParser::kTruncatedEscape},
        {R"(["\u)", JsonParser::kTruncatedEscape},
    };
    for (const auto& c : cases) {
        try {
            JsonParser::Parse(c.text);
            // Reached only when Parse returns normally, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << c.text << " parsed";
        } catch (const engine::Error& e) {
            EXPECT_EQ(e.what(), std::string(c.message)) << c.text;
            // The handler also catches derived errors, so the type name is checked to make sure
            // the general one was thrown.
            EXPECT_STREQ(e.TypeName(), "Error") << c.text;
        }
    }
    // An escape takes exactly four hexadecimal digits. The "+123" case matters because number
    // conversions often accept a sign, which must not count as a digit.
    EXPECT_THROW(JsonParser::Parse(R"(["\u12zz"])"), engine::FormatError);
    EXPECT_THROW(JsonParser::Parse(R"(["\u+123"])"), engine::FormatError);
    // A name and value with no container to receive them.
    EXPECT_THROW(JsonParser::Parse("a:b,"), engine::NullReferenceError);
}

TEST(JsonParser, NestingIsCappedAtMaxDepth) {
    // Each level is one opening and one closing bracket, so a tree that kept every level writes
    // back as 2 * depth characters.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    JsonNodePtr ok = JsonParser::Parse(nested(JsonParser::kMaxDepth));
    ASSERT_FALSE(ok.IsNull());
    EXPECT_EQ(ok->ToString().size(), 2u * JsonParser::kMaxDepth);

    // True only for the depth error; a normal parse or another engine error gives false.
    auto tooDeep = [](const std::string& text) {
        try {
            JsonParser::Parse(text);
        } catch (const engine::Error& e) {
            return std::string(e.what()) == JsonParser::kTooDeep;
        }
        return false;
    };
    EXPECT_TRUE(tooDeep(nested(JsonParser::kMaxDepth + 1)));
    // No bracket is ever closed here, so the limit has to act while containers are being opened.
    EXPECT_TRUE(tooDeep(std::string(100000, '[')));
    std::string objects;
    // The loop includes kMaxDepth itself and so opens one object more than allowed.
    for (int i = 0; i <= JsonParser::kMaxDepth; ++i) objects += "{\"k\":";
    EXPECT_TRUE(tooDeep(objects));
    // Top-level containers in a row: each is attached to the one closed before it and becomes
    // the result, so only open containers count, however long the row.
    std::string chain;
    for (int i = 0; i < 3 * JsonParser::kMaxDepth; ++i) chain += "[" + std::to_string(i) + "]";
    JsonNodePtr last = JsonParser::Parse(chain);
    ASSERT_FALSE(last.IsNull());
    // The numbers start at 0, so the last array in the row holds 3 * kMaxDepth - 1.
    EXPECT_EQ(last->ToString(), "[\"" + std::to_string(3 * JsonParser::kMaxDepth - 1) + "\"]");
    // After the long row a full kMaxDepth of nesting is still accepted and one level more is
    // refused, closed or not, so the row neither uses up nor extends the limit.
    EXPECT_FALSE(JsonParser::Parse(chain + nested(JsonParser::kMaxDepth)).IsNull());
    EXPECT_TRUE(tooDeep(chain + nested(JsonParser::kMaxDepth + 1)));
    EXPECT_TRUE(tooDeep(chain + std::string(JsonParser::kMaxDepth + 1, '[')));
    // Unattached containers start a fresh tree and do not add up.
    std::string unattached = "{";
    for (int i = 0; i < 2 * JsonParser::kMaxDepth; ++i) unattached += "{}";
    EXPECT_FALSE(JsonParser::Parse(unattached).IsNull());
}

// Numbers come back quoted because values are kept as text. In the indented form the argument is
// the indentation of the node itself: children get two blanks more, and the closing bracket gets
// the argument, as "[\n\t]" shows. It is not put before the node's own first line, so a plain
// value ignores it.
TEST(JsonWriter, OneLineAndIndentedForms) {
    JsonNodePtr root = JsonParser::Parse(R"({"name": "x", "list": [1, [], {}], "o": {"k": "v"}})");
    EXPECT_EQ(root->ToString(), R"({"name":"x","list":["1",[],{}],"o":{"k":"v"}})");
    EXPECT_EQ(root->ToIndentedString(""),
              "{\n"
              "  \"name\": \"x\",\n"
              "  \"list\": [\n"
              "    \"1\",\n"
              "    [\n"
              "    ],\n"
              "    {\n"
              "    }\n"
              "  ],\n"
              "  \"o\": {\n"
              "    \"k\": \"v\"\n"
              "  }\n"
              "}");
    EXPECT_EQ(MakeJson<JsonArray>()->ToString(), "[]");
    EXPECT_EQ(MakeJson<JsonArray>()->ToIndentedString(""), "[\n]");
    EXPECT_EQ(MakeJson<JsonArray>()->ToIndentedString("\t"), "[\n\t]");
    EXPECT_EQ(MakeJson<JsonValue>("v")->ToIndentedString("    "), "\"v\"");
}

TEST(JsonWriter, SeparatorFollowsTheLengthOfTheTextSoFar) {
    // A placeholder child writes nothing, so the child after it gets no separator.
    auto arr = MakeJson<JsonArray>();
    // The comma is written when text already follows the opening bracket. The placeholder adds
    // none, so "x" is treated as the first element and only "y" gets a comma.
    arr->AddItem(MakeJson<JsonPendingNode>(JsonNodePtr(MakeJson<JsonObject>()), std::nullopt));
    arr->AddItem(MakeJson<JsonValue>("x"));
    arr->AddItem(MakeJson<JsonValue>("y"));
    EXPECT_EQ(arr->ToString(), R"(["x","y"])");
    auto holesy = MakeJson<JsonArray>();
    // An array accepts an absent element; the failure comes later, when the writer uses it.
    holesy->AddItem(nullptr);
    EXPECT_THROW(holesy->ToString(), engine::NullReferenceError);
}

TEST(JsonWriter, EscapesTheSevenCharactersOnly) {
    EXPECT_EQ(JsonNode::Escape("\\\"\n\r\t\b\f"), R"(\\\"\n\r\t\b\f)");
    // The control character 0x01, the slash and the two UTF-8 bytes of one accented letter pass
    // through unchanged. The length of 5 is given so that exactly these bytes are compared.
    EXPECT_EQ(JsonNode::Escape(std::string("a\x01/\xC3\xA9", 5)), std::string("a\x01/\xC3\xA9", 5));
}

// The texts hold what the parser treats specially: quotes, backslashes, brackets, line breaks and
// padding. None of them is empty, because the parser drops empty values and the second tree would
// then lack a member.
TEST(JsonWriter, OutputParsesBackIntoTheSameTree) {
    auto root = MakeJson<JsonObject>();
    root->Add("we\"ird\\key\n", MakeJson<JsonValue>("tab\there \"quoted\" back\\slash\r\b\f"));
    root->Add("spaces", MakeJson<JsonValue>("  padded  "));
    root->Add("brackets", MakeJson<JsonValue>("{[:,]}"));
    auto list = root["list"]->get_AsArray();
    list->AddItem(MakeJson<JsonValue>(1.5));
    list->AddItem(MakeJson<JsonObject>());
    list->AddItem(MakeJson<JsonValue>("\xE2\x82\xAC"));
    std::string oneLine = root->ToString();
    EXPECT_EQ(JsonParser::Parse(oneLine)->ToString(), oneLine);
    EXPECT_EQ(JsonParser::Parse(root->ToIndentedString(""))->ToString(), oneLine);
}

// The corpus: every valid document parses and its one-line form is stable under a second
// round; every invalid one fails with an engine error.
std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps line endings and other bytes as they are on disk.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(JsonCorpus, ValidDocumentsRoundTrip) {
    // An empty directory would run no checks and still pass, so the documents are counted.
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(BW_FIXTURES_DIR) / "json/valid")) {
        ++seen;
        std::string text = ReadFile(entry.path());
        JsonNodePtr root;
        ASSERT_NO_THROW(root = JsonParser::Parse(text)) << entry.path();
        ASSERT_FALSE(root.IsNull()) << entry.path();
        std::string once = root->ToString();
        // The comparison is with the first written form, not with the source, since spacing and
        // unquoted numbers in the source are not kept.
        EXPECT_EQ(JsonParser::Parse(once)->ToString(), once) << entry.path();
        EXPECT_EQ(JsonParser::Parse(root->ToIndentedString(""))->ToString(), once) << entry.path();
    }
    EXPECT_GT(seen, 0);
}

TEST(JsonCorpus, InvalidDocumentsFailCleanly) {
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(BW_FIXTURES_DIR) / "json/invalid")) {
        ++seen;
        std::string text = ReadFile(entry.path());
        // Errors derived from engine::Error count as well; an exception of another family fails
        // the test.
        EXPECT_THROW(JsonParser::Parse(text), engine::Error) << entry.path();
    }
    EXPECT_GT(seen, 0);
}

}  // namespace
