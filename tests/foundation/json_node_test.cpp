/*
 * These tests pin down how the JSON tree behaves when it is read, written, compared, walked and
 * destroyed. Indexing a container by a missing key gives a placeholder node, which joins its
 * container at the first typed read or write, so many tests print the container afterwards to see
 * whether a mere read has changed it. Values store text and work out numbers and booleans from it
 * on demand; the long tables fix what each text yields. Each test builds its own small tree with
 * the helpers below, and the order of statements inside a test matters because earlier reads may
 * already have attached members.
 */
#include "foundation/json_node.h"
#include "foundation/json_parser.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

JsonPtr<JsonObject> Obj() { return MakeJson<JsonObject>(); }
JsonPtr<JsonArray> Arr() { return MakeJson<JsonArray>(); }
// Leaves are built from text because that is what a value stores; numbers and booleans are worked
// out from it on a typed read.
JsonNodePtr Val(const char* text) { return MakeJson<JsonValue>(text); }

// A typed read of a missing key is also a write: it stores the type's default as text and adds the
// member. Only the conversion to text leaves the object as it was, hence the count of 0 before the
// first get_AsInt and 1 after it. Code that merely wants to look at a key must not use a typed
// read for that.
TEST(JsonModel, TypedReadThroughMissingKeyAttachesButTextReadDoesNot) {
    auto obj = Obj();
    EXPECT_EQ(JsonNode::op_ImplicitToString(obj["name"]), std::nullopt);
    EXPECT_EQ(obj->get_Count(), 0);

    EXPECT_EQ(obj["level"]->get_AsInt(), 0);
    EXPECT_EQ(obj->get_Count(), 1);
    EXPECT_EQ(obj->ToString(), R"({"level":"0"})");

    EXPECT_FALSE(obj["on"]->get_AsBool());
    EXPECT_EQ(obj["rate"]->get_AsFloat(), 0.0f);
    EXPECT_EQ(obj["big"]->get_AsDouble(), 0.0);
    EXPECT_EQ(obj->ToString(), R"({"level":"0","on":"false","rate":"0","big":"0"})");
}

// The kind of index decides what a placeholder turns into: an integer index makes an array, a
// string key makes an object. The final write attaches the whole chain, so obj["b"]["c"]["d"]
// creates b, c and d in one step.
TEST(JsonModel, ChainOfMissingAccessesAttachesAtOnce) {
    auto obj = Obj();
    obj["a"][0]->set_AsInt(5);
    EXPECT_EQ(obj->ToString(), R"({"a":["5"]})");

    obj["b"]["c"]["d"]->set_AsBool(true);
    EXPECT_EQ(obj["b"]["c"]["d"]->get_Value(), "true");

    // get_AsArray and get_AsObject also attach, and they return the new empty container, so what
    // is added to it afterwards shows up in obj.
    auto made = obj["list"]->get_AsArray();
    ASSERT_FALSE(made.IsNull());
    made->AddItem(Val("x"));
    auto inner = obj["map"]->get_AsObject();
    inner->set_ItemByKey("k", Val("v"));
    EXPECT_EQ(obj->ToString(), R"({"a":["5"],"b":{"c":{"d":"true"}},"list":["x"],"map":{"k":"v"}})");
}

// A placeholder taken from an array is appended when it attaches, whatever key or index was asked
// for. Index 7 on a one-element array therefore lands at position 1, and arr[99][5] appends a new
// array whose single element is "deep". No gaps are filled.
TEST(JsonModel, PlaceholderOfArrayDropsKeyAndIndex) {
    auto arr = Arr();
    arr["ignored"]->set_AsInt(3);
    arr[7]->set_AsInt(4);
    arr[99][5]->set_Value("deep");
    EXPECT_EQ(arr->ToString(), R"(["3","4",["deep"]])");
}

// A placeholder can attach once. get_AsObject puts a new object under "x", but p still refers to
// the old placeholder, and a further write, typed read or AddItem through it throws. Fetch
// obj["x"] again to reach the attached node.
TEST(JsonModel, PlaceholderIsSpentAfterAttaching) {
    auto obj = Obj();
    JsonNodePtr p = obj["x"];
    auto pending = p->get_AsObject();  // attaches
    (void)pending;
    EXPECT_THROW(p->set_AsInt(1), engine::NullReferenceError);
    EXPECT_THROW(p->get_AsBool(), engine::NullReferenceError);
    EXPECT_THROW(p->AddItem(Val("a")), engine::NullReferenceError);
    EXPECT_EQ(obj->get_Count(), 1);
}

// Both placeholders are taken before either attaches. In an object the second write finds the key
// present and replaces the value, while in an array each one appends, so two handles for index 0
// end up as two elements.
TEST(JsonModel, TwoPlaceholdersForOneKey) {
    auto obj = Obj();
    JsonNodePtr first = obj["k"], second = obj["k"];
    first->set_AsInt(1);
    second->set_AsInt(2);
    EXPECT_EQ(obj->ToString(), R"({"k":"2"})");

    auto arr = Arr();
    JsonNodePtr a = arr[0], b = arr[0];
    a->set_AsInt(1);
    b->set_AsInt(2);
    EXPECT_EQ(arr->ToString(), R"(["1","2"])");
}

TEST(JsonModel, ValueAndLongWritesThroughPlaceholderAttach) {
    auto obj = Obj();
    obj["t"]->set_Value("text");
    // 9000000000 is above the 32-bit maximum of 2147483647, so it comes back intact only if the
    // text is written and read at 64 bits.
    obj["n"]->set_AsLong(9000000000LL);
    EXPECT_EQ(obj["n"]->get_AsLong(), 9000000000LL);
    EXPECT_EQ(obj["missing"]->get_AsLong(), 0);
    EXPECT_EQ(obj->ToString(), R"({"t":"text","n":"9000000000","missing":"0"})");
}

// Past the end, an object gives a truly absent handle but an array gives a placeholder. Both
// compare equal to nullptr, yet IsNull tells them apart: it is false for the placeholder, which
// can still be written through.
TEST(JsonModel, IndexAccessOutOfRange) {
    auto obj = Obj();
    obj->Add("a", Val("1"));
    auto arr = Arr();
    arr->Add("", Val("1"));

    JsonNodePtr fromObject = obj->get_ItemByIndex(1);
    EXPECT_TRUE(fromObject.IsNull());
    JsonNodePtr fromArray = arr->get_ItemByIndex(1);
    EXPECT_FALSE(fromArray.IsNull());
    EXPECT_TRUE(fromArray == nullptr);
    EXPECT_EQ(fromArray->kind(), JsonNode::Kind::Pending);
    EXPECT_TRUE(obj->get_ItemByIndex(-1).IsNull());
}

TEST(JsonModel, AbsentNodesThrowNullReferenceWhenUsed) {
    auto obj = Obj();
    obj->Add("v", Val("5"));
    // A value ignores keys: reading through one gives absent, and using absent throws.
    JsonNodePtr none = obj["v"]["cost"];
    EXPECT_TRUE(none.IsNull());
    EXPECT_THROW(none->get_AsInt(), engine::NullReferenceError);
    // The member index 3 does not exist, so the handle is absent and the key lookup itself throws,
    // before there is any node to read.
    EXPECT_THROW(obj->get_ItemByIndex(3)["x"], engine::NullReferenceError);
}

// An index outside the array appends instead of failing. On the empty array -1 appends "a", then 5
// appends "b" at position 1, and 0 is in range by then, so "c" replaces "a".
TEST(JsonModel, ArraySetByIndex) {
    auto arr = Arr();
    arr->set_ItemByIndex(-1, Val("a"));
    arr->set_ItemByIndex(5, Val("b"));
    arr->set_ItemByIndex(0, Val("c"));
    EXPECT_EQ(arr->ToString(), R"(["c","b"])");
}

// Add with an empty key and AddItem, which has no key at all, both store the node under a freshly
// generated unique key, so neither overwrites the other. set_ItemByKey takes the empty string as
// an ordinary key, and its second call replaces the first value.
TEST(JsonModel, ObjectKeysEmptyAddAndSet) {
    auto obj = Obj();
    obj->Add("", Val("1"));
    obj->AddItem(Val("2"));
    ASSERT_EQ(obj->get_Count(), 2);
    auto keys = obj->GetKeys();
    // The generated key has the usual text form of a GUID: lowercase hexadecimal digits in groups
    // of 8, 4, 4, 4 and 12.
    std::regex guid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    EXPECT_TRUE(std::regex_match(keys[0], guid)) << keys[0];
    EXPECT_TRUE(std::regex_match(keys[1], guid)) << keys[1];
    EXPECT_NE(keys[0], keys[1]);

    auto other = Obj();
    other->set_ItemByKey("", Val("1"));
    other->set_ItemByKey("", Val("2"));
    ASSERT_EQ(other->get_Count(), 1);
    EXPECT_EQ(other->GetKeys()[0], "");
    EXPECT_EQ(other[""]->get_Value(), "2");
}

TEST(JsonModel, ObjectMembersKeepOrderThroughReplaceAndRemove) {
    // Small objects find keys by a scan, large ones through an index: cover both.
    for (int members : {6, 50}) {
        SCOPED_TRACE(members);
        auto obj = Obj();
        for (int i = 0; i < members; ++i) obj->Add("k" + std::to_string(i), MakeJson<JsonValue>(i));
        // Replacing by key or by position keeps the member where it is, so positions 2, 3 and 4
        // still belong to k2, k3 and k4.
        obj->Add("k3", Val("three"));
        obj->set_ItemByKey("k4", Val("four"));
        obj->set_ItemByIndex(2, Val("two"));
        // Position members is one past the last, and unlike an array an object ignores such a
        // write, since there is no key to store it under.
        obj->set_ItemByIndex(members, Val("ignored"));
        EXPECT_EQ(obj->get_Count(), members);
        EXPECT_EQ(obj->get_ItemByIndex(2)->get_Value(), "two");
        EXPECT_EQ(obj->get_ItemByIndex(3)->get_Value(), "three");
        EXPECT_EQ(obj->get_ItemByIndex(4)->get_Value(), "four");

        // Removal shifts later members down. With 6 members, removing k0 puts k1 at position 0,
        // and removing that leaves k2 to k5 at 0 to 3, so position 4 (members - 2) is just past
        // the end. The lookups by key that follow would fail if an index still held the old
        // positions.
        EXPECT_EQ(obj->RemoveByKey("k0")->get_Value(), "0");
        EXPECT_TRUE(obj->RemoveByKey("k0").IsNull());
        EXPECT_EQ(obj->RemoveAt(0)->get_Value(), "1");
        EXPECT_TRUE(obj->RemoveAt(members - 2).IsNull());
        EXPECT_EQ(obj->get_Count(), members - 2);
        EXPECT_EQ(obj["k" + std::to_string(members - 1)]->get_AsInt(), members - 1);
        EXPECT_EQ(obj["k4"]->get_Value(), "four");
        EXPECT_EQ(obj->GetKeys().front(), "k2");
        // A key that was removed and added again counts as new and goes to the end, not back to
        // its first place.
        obj->Add("k0", Val("back"));
        EXPECT_EQ(obj->GetKeys().back(), "k0");
        EXPECT_EQ(obj["k0"]->get_Value(), "back");
        EXPECT_EQ(obj->get_Count(), members - 1);
    }
}

// Nodes are matched by identity, not by text: stranger holds the same "m" as member and is still
// not found. On a miss an object returns absent while an array hands the argument back, so an
// array's result does not tell whether anything was removed.
TEST(JsonModel, RemoveNode) {
    auto obj = Obj();
    auto member = Val("m");
    obj->Add("a", member);
    auto stranger = Val("m");
    EXPECT_TRUE(obj->RemoveNode(stranger).IsNull());
    EXPECT_EQ(obj->get_Count(), 1);
    EXPECT_EQ(obj->RemoveNode(member).get(), member.get());
    EXPECT_EQ(obj->get_Count(), 0);

    auto arr = Arr();
    arr->AddItem(member);
    arr->AddItem(member);
    EXPECT_EQ(arr->RemoveNode(stranger).get(), stranger.get());
    EXPECT_EQ(arr->get_Count(), 2);
    // The same node sits in the array twice, and one call takes out one occurrence.
    arr->RemoveNode(member);
    EXPECT_EQ(arr->get_Count(), 1);
    EXPECT_EQ(arr->RemoveAt(0).get(), member.get());
    EXPECT_TRUE(arr->RemoveAt(0).IsNull());
}

// The left operand decides the result. A placeholder on the left equals nullptr, because it stands
// for something not there yet, but an absent handle on the left equals only another absent one.
// Swapping the operands of a null check can therefore change its outcome.
TEST(JsonModel, EqualityWithAbsentIsNotSymmetric) {
    auto obj = Obj();
    JsonNodePtr pending = obj["nope"];
    JsonNodePtr absent;
    EXPECT_TRUE(pending == nullptr);
    EXPECT_FALSE(nullptr == pending);
    EXPECT_TRUE(nullptr != pending);
    EXPECT_TRUE(pending == absent);
    EXPECT_FALSE(absent == pending);
    EXPECT_TRUE(absent == nullptr);
    EXPECT_TRUE(nullptr == absent);
    EXPECT_FALSE(JsonNodePtr(obj) == nullptr);
    EXPECT_TRUE(obj == JsonNodePtr(obj));
    EXPECT_FALSE(obj == pending);

    // The static operators on raw pointers follow the same rule as the handles above.
    EXPECT_TRUE(JsonNode::op_Equality(pending.get(), nullptr));
    EXPECT_FALSE(JsonNode::op_Equality(nullptr, pending.get()));
    EXPECT_TRUE(JsonNode::op_Inequality(nullptr, pending.get()));
    // The cast holds because indexing an object by a missing key gives a JsonPendingNode; it is
    // needed to reach the operators of that type.
    auto* raw = static_cast<const JsonPendingNode*>(pending.get());
    EXPECT_TRUE(JsonPendingNode::op_Equality(raw, nullptr));
    EXPECT_FALSE(JsonPendingNode::op_Inequality(raw, nullptr));
    EXPECT_TRUE(JsonPendingNode::op_Inequality(raw, obj.get()));

    EXPECT_TRUE(pending->Equals(nullptr));
    EXPECT_TRUE(pending->Equals(pending.get()));
    EXPECT_FALSE(obj->Equals(nullptr));
    EXPECT_EQ(obj->GetHashCode(), obj->GetHashCode());
    EXPECT_EQ(JsonNode::op_ImplicitToString(pending), std::nullopt);
    // None of the comparisons or the text conversion above attached the placeholder, so a null
    // check leaves the object unchanged.
    EXPECT_EQ(obj->get_Count(), 0);
}

// No text and empty text are different here: an absent handle or a value without text converts to
// nullopt, a container to "". A value without text still answers typed reads with 0 and false, but
// ToString throws on it.
TEST(JsonModel, ImplicitTexts) {
    EXPECT_EQ(JsonNode::op_ImplicitToString(JsonNodePtr()), std::nullopt);
    EXPECT_EQ(JsonNode::op_ImplicitToString(Obj()), "");
    EXPECT_EQ(JsonNode::op_ImplicitToString(Val("t")), "t");
    JsonNodePtr noText = JsonNode::op_ImplicitFromString(std::nullopt);
    EXPECT_EQ(noText->get_Value(), std::nullopt);
    EXPECT_EQ(JsonNode::op_ImplicitToString(noText), std::nullopt);
    EXPECT_EQ(noText->get_AsInt(), 0);
    EXPECT_FALSE(noText->get_AsBool());
    EXPECT_THROW(noText->ToString(), engine::NullReferenceError);
    EXPECT_EQ(JsonNode::op_ImplicitFromString("s")->get_Value(), "s");
}

// Reading a container as text or number gives the empty defaults and writing a number to it does
// nothing. Its kind stays fixed, in contrast to a placeholder, which takes its kind from the first
// use.
TEST(JsonModel, ContainersReadAsEmptyText) {
    for (JsonNodePtr node : {JsonNodePtr(Obj()), JsonNodePtr(Arr())}) {
        EXPECT_EQ(node->get_Value(), "");
        EXPECT_FALSE(node->get_AsBool());
        EXPECT_EQ(node->get_AsInt(), 0);
        node->set_AsInt(5);  // ignored
        EXPECT_EQ(node->get_Count(), 0);
    }
}

// The base node answers with its fixed literal and ignores additions, and a placeholder writes
// itself as empty text. get_AsArray and get_AsObject do not convert: a node of another kind gives
// absent, and only a placeholder creates a container.
TEST(JsonModel, NodeOfNoKindAndPlaceholderTexts) {
    auto base = MakeJson<JsonNode>();
    EXPECT_EQ(base->ToString(), JsonNode::kNodeLiteral);
    EXPECT_EQ(base->ToIndentedString(""), JsonNode::kNodeLiteral);
    EXPECT_EQ(base->get_Count(), 0);
    EXPECT_TRUE(base["x"].IsNull());
    EXPECT_TRUE(base->get_AsArray().IsNull());
    base->AddItem(Val("ignored"));
    auto obj = Obj();
    EXPECT_EQ(obj["p"]->ToString(), "");
    EXPECT_EQ(obj["p"]->ToIndentedString("  "), "");
    EXPECT_TRUE(Val("x")->get_AsObject().IsNull());
    EXPECT_FALSE(JsonNodePtr(obj)->get_AsObject().IsNull());
}

// One text and what its integer, long and boolean views should give.
struct ReadCase {
    const char* text;
    std::int32_t asInt;
    std::int64_t asLong;
    bool asBool;
};

// Integer reads need the whole text to be a number: blanks around it and a leading sign are
// accepted, but "12abc", "1.0" and "1e3" give 0. A number out of range also gives 0 and is not
// wrapped, so "2147483648" is 0 as int and correct as long. As a boolean only empty text and
// "false", in any case and with blanks around it, are false; "0" and a single blank are true.
TEST(JsonModel, IntegerAndBoolViews) {
    const ReadCase cases[] = {
        {"5", 5, 5, true},
        {" 42 ", 42, 42, true},
        {"+7", 7, 7, true},
        {"-12", -12, -12, true},
        {"12abc", 0, 0, true},
        {"1.0", 0, 0, true},
        {"1e3", 0, 0, true},
        {"", 0, 0, false},
        {"2147483647", 2147483647, 2147483647, true},
        {"2147483648", 0, 2147483648LL, true},
        {"-2147483648", INT32_MIN, -2147483648LL, true},
        {"9223372036854775808", 0, 0, true},
        {"- 1", 0, 0, true},
        {"true", 0, 0, true},
        {" TRUE\t", 0, 0, true},
        {"False", 0, 0, false},
        {" false ", 0, 0, false},
        {"0", 0, 0, true},
        {"no", 0, 0, true},
        {" ", 0, 0, true},
    };
    for (const auto& c : cases) {
        auto v = Val(c.text);
        EXPECT_EQ(v->get_AsInt(), c.asInt) << '"' << c.text << '"';
        EXPECT_EQ(v->get_AsLong(), c.asLong) << '"' << c.text << '"';
        EXPECT_EQ(v->get_AsBool(), c.asBool) << '"' << c.text << '"';
    }
    // The float view does not settle for the leading 12 either.
    EXPECT_EQ(Val("12abc")->get_AsFloat(), 0.0f);
}

// Real reads accept more than integer reads: group commas at any place ("1,5" is 15), parentheses
// or a trailing minus for negative numbers, and the currency sign U+00A4, though not "$". The
// value 1e39 exceeds the float range and reads as 0 there, while the double keeps it. The literal
// for U+00A4 is split from its "5" because that digit would otherwise join the hexadecimal escape.
TEST(JsonModel, RealViewsTakeAnyNumberSyntaxOfTheInvariantCulture) {
    struct {
        const char* text;
        float asFloat;
        double asDouble;
    } cases[] = {
        {"1.5", 1.5f, 1.5},
        {" 1,000.5 ", 1000.5f, 1000.5},
        {"(5)", -5.0f, -5.0},
        {"5-", -5.0f, -5.0},
        {"1e3", 1000.0f, 1000.0},
        {"\xC2\xA4" "5", 5.0f, 5.0},
        {"$5", 0.0f, 0.0},
        {"1e39", 0.0f, 1e39},
        {"1,5", 15.0f, 15.0},
        {"", 0.0f, 0.0},
        {"abc", 0.0f, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Val(c.text)->get_AsFloat(), c.asFloat) << c.text;
        EXPECT_EQ(Val(c.text)->get_AsDouble(), c.asDouble) << c.text;
    }
}

// Typed reads take the stored text in place, plain numbers by std::from_chars and every other
// text by the full grammar of the invariant culture; the results are those of the full grammar
// alone, to the bit (the sign of zero included), through every view.
TEST(JsonModel, TypedReadsGiveTheFullGrammarsResultsToTheBit) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Expected reals are mostly written as hexadecimal floating-point literals, which name the
    // bits exactly with no decimal rounding.
    struct Case {
        std::string text;
        std::int32_t asInt;
        std::int64_t asLong;
        double asFloat;  // the float's value
        double asDouble;
        bool asBool;
    };
    // Zero keeps its sign only in some spellings: "-0.0" gives negative zero, but "-0" and "-0e5"
    // give positive zero. Too large a number gives 0, not infinity. The float is the double
    // narrowed: 1.00000017881393432617187499 lies just under the midpoint of two floats, becomes
    // that midpoint 0x1.000003p+0 as a double, and then rounds to the even neighbour
    // 0x1.000004p+0, where direct rounding would give 0x1.000002p+0.
    std::vector<Case> cases = {
        {"0", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {"1", 1, 1LL, 0x1p+0, 0x1p+0, true},
        {"-1", -1, -1LL, -0x1p+0, -0x1p+0, true},
        {"+7", 7, 7LL, 0x1.cp+2, 0x1.cp+2, true},
        {"2147483647", 2147483647, 2147483647LL, 0x1p+31, 0x1.fffffffcp+30, true},
        {"2147483648", 0, 2147483648LL, 0x1p+31, 0x1p+31, true},
        {"-2147483648", -2147483648, -2147483648LL, -0x1p+31, -0x1p+31, true},
        {"-2147483649", 0, -2147483649LL, -0x1p+31, -0x1.00000002p+31, true},
        {"9223372036854775807", 0, 9223372036854775807LL, 0x1p+63, 0x1p+63, true},
        {"9223372036854775808", 0, 0LL, 0x1p+63, 0x1p+63, true},
        {"007", 7, 7LL, 0x1.cp+2, 0x1.cp+2, true},
        {"1.5", 0, 0LL, 0x1.8p+0, 0x1.8p+0, true},
        {"-1.5", 0, 0LL, -0x1.8p+0, -0x1.8p+0, true},
        {"1e3", 0, 0LL, 0x1.f4p+9, 0x1.f4p+9, true},
        {"1E-3", 0, 0LL, 0x1.0624dep-10, 0x1.0624dd2f1a9fcp-10, true},
        {"2.5e+2", 0, 0LL, 0x1.f4p+7, 0x1.f4p+7, true},
        {"1e400", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {"-1e400", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {"1e-400", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {"-0", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {"-0.0", 0, 0LL, -0x0p+0, -0x0p+0, true},
        {"0.0", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {"-0e5", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {" 12 ", 12, 12LL, 0x1.8p+3, 0x1.8p+3, true},
        {"12 ", 12, 12LL, 0x1.8p+3, 0x1.8p+3, true},
        {"\t12", 12, 12LL, 0x1.8p+3, 0x1.8p+3, true},
        {"1,234", 0, 0LL, 0x1.348p+10, 0x1.348p+10, true},
        {"1,234.5", 0, 0LL, 0x1.34ap+10, 0x1.34ap+10, true},
        {"1.2.3", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {"", 0, 0LL, 0x0p+0, 0x0p+0, false},
        {" ", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {"abc", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {"true", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {"TRUE", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {" true ", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {"false", 0, 0LL, 0x0p+0, 0x0p+0, false},
        {"False", 0, 0LL, 0x0p+0, 0x0p+0, false},
        {"yes", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {"NaN", 0, 0LL, kNaN, kNaN, true},
        {"Infinity", 0, 0LL, kInf, kInf, true},
        {"-Infinity", 0, 0LL, -kInf, -kInf, true},
        {"1e", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {"1e+", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {".5", 0, 0LL, 0x1p-1, 0x1p-1, true},
        {"5.", 0, 0LL, 0x1.4p+2, 0x1.4p+2, true},
        {"-", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {"1-", 0, 0LL, -0x1p+0, -0x1p+0, true},
        {"(5)", 0, 0LL, -0x1.4p+2, -0x1.4p+2, true},
        {"0x10", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {"12abc", 0, 0LL, 0x0p+0, 0x0p+0, true},
        {"3.4028235e38", 0, 0LL, 0x1.fffffep+127, 0x1.fffffe54daff8p+127, true},
        {"3.4028236e38", 0, 0LL, 0x0p+0, 0x1.ffffff514a7bcp+127, true},
        {"1e39", 0, 0LL, 0x0p+0, 0x1.78287f49c4a1dp+129, true},
        {"1.17549435e-38", 0, 0LL, 0x1p-126, 0x1.fffffff9fdba8p-127, true},
        {"1e-45", 0, 0LL, 0x1p-149, 0x1.6d601ad376ab9p-150, true},
        {"123456789012345678901234567890", 0, 0LL, 0x1.8ee91p+96, 0x1.8ee90ff6c373ep+96, true},
        {"9007199254740993", 0, 9007199254740993LL, 0x1p+53, 0x1p+53, true},
        {"0.1", 0, 0LL, 0x1.99999ap-4, 0x1.999999999999ap-4, true},
        {"1.00000017881393432617187499", 0, 0LL, 0x1.000004p+0, 0x1.000003p+0, true},
    };
    // Plain texts are read the fast way up to the grammar's digit limit: at it and either side.
    for (std::size_t length : {799u, 800u, 801u}) {
        // Padding with zeros changes the length of the text but not its value, so all three
        // lengths must read as 1.5.
        std::string text = "1.5";
        text.resize(length, '0');
        cases.push_back({text, 0, 0, 1.5, 1.5, true});
    }
    // Plain equality would take 0.0 and -0.0 as the same and NaN as different from itself, so the
    // bits are compared and NaN is handled apart.
    auto same = [](double a, double b) {
        return std::isnan(a) ? std::isnan(b) : std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    for (const Case& c : cases) {
        auto v = MakeJson<JsonValue>(c.text);
        // The padded texts run to 801 characters; a failure message shows the first 16.
        const std::string shown = '"' + c.text.substr(0, 16) + '"';
        EXPECT_EQ(v->get_AsInt(), c.asInt) << shown;
        EXPECT_EQ(v->get_AsLong(), c.asLong) << shown;
        // Widening a float to double is exact, so comparing the doubles loses nothing.
        EXPECT_TRUE(same(double(v->get_AsFloat()), c.asFloat)) << shown << " " << v->get_AsFloat();
        EXPECT_TRUE(same(v->get_AsDouble(), c.asDouble)) << shown << " " << v->get_AsDouble();
        EXPECT_EQ(v->get_AsBool(), c.asBool) << shown;
    }
}

// Reals are written as the shortest text that names them at their own precision: 0.1f gives "0.1"
// and not the longer digits of its double value, and 1.0f gives "1" without a decimal point. All
// rows write to the same value, so each must fully replace the text before it.
TEST(JsonModel, TypedSettersWriteShortTexts) {
    auto v = MakeJson<JsonValue>(std::string());
    struct {
        std::function<void()> set;
        const char* text;
    } cases[] = {
        {[&] { v->set_AsInt(-12); }, "-12"},
        {[&] { v->set_AsLong(INT64_MIN); }, "-9223372036854775808"},
        {[&] { v->set_AsFloat(0.1f); }, "0.1"},
        {[&] { v->set_AsFloat(1.0f); }, "1"},
        {[&] { v->set_AsDouble(0.1); }, "0.1"},
        {[&] { v->set_AsDouble(2.5); }, "2.5"},
        {[&] { v->set_AsBool(true); }, "true"},
        {[&] { v->set_AsBool(false); }, "false"},
    };
    for (auto& c : cases) {
        c.set();
        EXPECT_EQ(v->get_Value(), c.text);
    }
    // Building a value from a number or boolean gives the same text as the matching setter.
    EXPECT_EQ(MakeJson<JsonValue>(5)->get_Value(), "5");
    EXPECT_EQ(MakeJson<JsonValue>(1.5)->get_Value(), "1.5");
    EXPECT_EQ(MakeJson<JsonValue>(0.1f)->get_Value(), "0.1");
    EXPECT_EQ(MakeJson<JsonValue>(true)->get_Value(), "true");
    EXPECT_EQ(MakeJson<JsonValue>(true)->get_AsBool(), true);
    EXPECT_EQ(MakeJson<JsonValue>(false)->get_AsBool(), false);
}

// The integer and float a value has been read as are kept beside its text: every write
// must let the next reads see the new text, absent included.
TEST(JsonModel, TypedReadsFollowEveryWriteOfTheText) {
    auto v = MakeJson<JsonValue>("3");
    // The rows run in order on one value, so each starts with the numbers kept from the row
    // before. Texts such as "2.5" or 40000000000 must bring the integer back to 0 and not leave
    // the former one standing.
    struct {
        std::function<void()> write;
        std::int32_t asInt;
        float asFloat;
    } cases[] = {
        {[&] { v->set_Value("7"); }, 7, 7.0f},
        {[&] { v->set_AsFloat(2.5f); }, 0, 2.5f},
        {[&] { v->set_AsInt(-4); }, -4, -4.0f},
        {[&] { v->set_AsDouble(1e10); }, 0, 1e10f},
        {[&] { v->set_AsLong(40000000000); }, 0, 4e10f},
        {[&] { v->set_AsBool(true); }, 0, 0.0f},
        {[&] { v->set_Value(std::nullopt); }, 0, 0.0f},
        {[&] { v->set_Value("12"); }, 12, 12.0f},
    };
    // These reads fill the kept numbers before the first write; without them the first row would
    // have nothing outdated to replace.
    EXPECT_EQ(v->get_AsInt(), 3);
    EXPECT_EQ(v->get_AsFloat(), 3.0f);
    for (auto& c : cases) {
        c.write();
        const std::string shown = v->get_Value().value_or("(absent)");
        for (int pass = 0; pass < 2; ++pass) {  // the first read keeps, the second reads the kept
            EXPECT_EQ(v->get_AsInt(), c.asInt) << shown;
            EXPECT_EQ(v->get_AsFloat(), c.asFloat) << shown;
        }
    }
}

// The typed dictionaries convert each member as its typed read would: "1.5" is 0 as an integer and
// 1.5 as a double, and the nested object is empty text.
TEST(JsonModel, DictionariesAndEnumerationFollowMemberOrder) {
    auto obj = Obj();
    obj->Add("b", Val("2"));
    obj->Add("a", Val("1.5"));
    obj->Add("c", Obj());
    EXPECT_EQ(obj->GetKeys(), (std::vector<std::string>{"b", "a", "c"}));
    auto texts = obj->ToStringDictionary();
    EXPECT_EQ(texts.at("a"), "1.5");
    EXPECT_EQ(texts.at("c"), "");
    EXPECT_EQ(obj->ToIntDictionary().at("a"), 0);
    EXPECT_EQ(obj->ToIntDictionary().at("b"), 2);
    EXPECT_EQ(obj->ToLongDictionary().at("b"), 2);
    EXPECT_EQ(obj->ToDoubleDictionary().at("a"), 1.5);

    std::vector<std::string> seen;
    for (const auto& [key, node] : obj->GetEnumerator()) seen.push_back(key + "=" + *node->get_Value());
    EXPECT_EQ(seen, (std::vector<std::string>{"b=2", "a=1.5", "c="}));

    std::vector<const JsonNode*> children;
    for (JsonNodePtr child : obj->get_Children()) children.push_back(child.get());
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], obj->get_ItemByIndex(0).get());
    // A value has no children, so its enumeration is at its end before the first step.
    EXPECT_TRUE(Val("leaf")->get_Children().begin() == std::default_sentinel);
}

// The walk goes by position against the current length. Lengths at the three steps are 5, 4 and 3
// for positions 0, 1 and 2; after the third removal 2 elements remain, position 3 is past them and
// the walk stops. Elements are skipped, but nothing fails.
TEST(JsonModel, EnumerationToleratesChangesWhileRunning) {
    auto arr = Arr();
    for (int i = 0; i < 5; ++i) arr->AddItem(MakeJson<JsonValue>(i));
    int steps = 0;
    for (JsonNodePtr child : arr->GetEnumerator()) {
        ++steps;
        arr->RemoveAt(0);
        (void)child;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(arr->get_Count(), 2);
}

// The walk goes down into each child before moving to its next sibling, and the root itself is not
// listed.
TEST(JsonModel, DeepChildrenListsEveryNodeParentsFirst) {
    JsonNodePtr root = JsonParser::Parse(R"({"a":[1,{"b":2}],"c":3})");
    std::vector<std::string> texts;
    for (const auto& n : root->get_DeepChildren()) texts.push_back(n->ToString());
    EXPECT_EQ(texts, (std::vector<std::string>{R"(["1",{"b":"2"}])", R"("1")", R"({"b":"2"})", R"("2")", R"("3")"}));
}

// Containers share ownership of a node and do not copy it. A change made through one handle shows
// in both arrays, and dropping the first array leaves the node alive in the second.
TEST(JsonModel, SharedNodeSeenFromTwoContainers) {
    auto shared = Val("s");
    auto a = Arr(), b = Arr();
    a->AddItem(shared);
    b->AddItem(shared);
    shared->set_Value("changed");
    EXPECT_EQ(b->ToString(), R"(["changed"])");
    a = nullptr;
    EXPECT_EQ(b->ToString(), R"(["changed"])");
}

TEST(JsonModel, DestroyingVeryDeepTreesDoesNotRecurse) {
    constexpr int kDepth = 200000;  // far past what a recursive teardown survives on an 8 MB stack
    {
        auto root = Arr();
        // The plain pointer owns nothing; each new node is kept alive by the parent it was just
        // added to. Add works for both kinds here, since an array drops the key.
        JsonNode* tip = root.get();
        for (int i = 0; i < kDepth; ++i) {
            auto next = (i % 2) ? JsonNodePtr(Arr()) : JsonNodePtr(Obj());
            tip->Add("k", next);
            tip = next.get();
        }
    }
    {
        auto obj = Obj();
        // Here nothing is attached: each placeholder holds on to the one it was taken from, so the
        // last handle keeps a chain of 200000 alive. This is the upward counterpart of the tree
        // above, and letting go of it must not recurse either.
        JsonNodePtr chain = obj["start"];
        for (int i = 0; i < kDepth; ++i) chain = chain["k"];
    }
    // Both structures were destroyed at the ends of their blocks, so getting here without a stack
    // overflow is the actual check.
    SUCCEED();
}

}  // namespace
