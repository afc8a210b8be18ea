// A parsed document keeps its nodes, texts and names in blocks of its own: what a caller keeps
// must stay valid after the root goes, and edits must behave as on nodes made one by one.
// The sanitizer build turns a node read after its blocks went, or a text or node an edit
// failed to free, into a failure here.
#include "foundation/json_arena.h"
#include "foundation/json_node.h"
#include "foundation/json_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// An object of `count` members k0..k{count-1} valued 0..count-1, then `tail` as written.
std::string Members(int count, const std::string& tail = "") {
    std::string text = "{";
    for (int i = 0; i < count; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text + tail + "}";
}

TEST(JsonArena, KeptNodesOutliveTheirRootAndDetachedOnes) {
    JsonNodePtr root = JsonParser::Parse(R"({"short": 42, "long": "a text longer than eight bytes",
        "list": [1, {"deep": "value kept"}], "gone": {"x": 1}, "other": 7})");
    JsonNodePtr shortLeaf = root["short"];
    JsonNodePtr longLeaf = root["long"];
    JsonNodePtr deep = root["list"][1];
    JsonNodePtr detached = root->RemoveByKey("gone");
    JsonNodePtr pending = root["missing"];  // a placeholder holds the root it came from
    std::vector<JsonObject::Member> members;
    for (auto member : *root->get_AsObject()) members.push_back(member);
    root = nullptr;

    EXPECT_EQ(shortLeaf->get_AsInt(), 42);
    EXPECT_EQ(longLeaf->get_Value(), "a text longer than eight bytes");
    EXPECT_EQ(deep->ToString(), R"({"deep":"value kept"})");
    EXPECT_EQ(detached->ToString(), R"({"x":"1"})");
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[3].first, "other");
    EXPECT_EQ(members[3].second->get_AsInt(), 7);
    pending->set_AsInt(5);  // attaches to the root nobody else holds now
    shortLeaf = longLeaf = deep = detached = nullptr;
    members.clear();
    pending = nullptr;
}

// Texts written over parsed ones: inside the value up to eight bytes, over the parsed text's
// room when that is large enough, else in a buffer of their own; reads follow every write.
TEST(JsonArena, TextsWrittenOverParsedTextsOfEveryLength) {
    const std::string parsed(24, 'p');
    JsonNodePtr root = JsonParser::Parse(R"(["12345678", "123456789", ")" + parsed + "\"]");
    struct Case {
        int index;
        std::optional<std::string> text;
        std::int32_t asInt;
    };
    const Case cases[] = {
        {0, "87654321", 87654321},      // eight bytes: stays inside
        {0, "987654321", 987654321},    // nine: leaves the value for a buffer of its own
        {0, "7", 7},                    // back inside, the buffer freed
        {1, "12345678", 12345678},      // parsed at nine, now eight
        {1, "999999999", 999999999},    // nine again
        {2, std::string(24, 's'), 0},   // the parsed room, exactly full
        {2, "-123456789", -123456789},  // shorter, still in the room
        {2, std::string(25, 'l'), 0},   // one byte past the room
        {2, "-5", -5},
        {2, std::nullopt, 0},
        {2, "123456789012", 0},         // too large for an int: no number, text kept
    };
    for (const Case& c : cases) {
        JsonNodePtr leaf = root[c.index];
        leaf->set_Value(c.text);
        EXPECT_EQ(leaf->get_Value(), c.text) << c.index;
        EXPECT_EQ(leaf->get_AsInt(), c.asInt) << c.text.value_or("(absent)");
        EXPECT_EQ(root[c.index]->get_Value(), c.text);
    }
    EXPECT_EQ(root->ToString(), R"(["7","999999999","123456789012"])");
    root->RemoveAt(2);
    EXPECT_EQ(root->ToString(), R"(["7","999999999"])");
}

// A parsed container's members sit in room sized at the parse; adding past it, and past the
// size where lookups move to an index, keeps order and lookups right.
TEST(JsonArena, ParsedContainersGrowPastTheirParsedRoom) {
    JsonNodePtr list = JsonParser::Parse("[1,2]");
    for (int i = 3; i <= 12; ++i) list->AddItem(MakeJson<JsonValue>(i));
    list->RemoveAt(0);
    EXPECT_EQ(list->get_Count(), 11);
    EXPECT_EQ(list[0]->get_AsInt(), 2);
    EXPECT_EQ(list[10]->get_AsInt(), 12);

    JsonNodePtr object = JsonParser::Parse(Members(2));
    for (int i = 2; i < 40; ++i) object->Add("k" + std::to_string(i), MakeJson<JsonValue>(i));
    object["k1"]->set_AsInt(-1);
    object->Add("k0", MakeJson<JsonValue>(100));  // a written name meeting a parsed one
    EXPECT_EQ(object->get_Count(), 40);
    EXPECT_EQ(object["k0"]->get_AsInt(), 100);
    EXPECT_EQ(object["k1"]->get_AsInt(), -1);
    EXPECT_EQ(object["k39"]->get_AsInt(), 39);
    EXPECT_EQ(object->get_AsObject()->GetKeys().front(), "k0");
}

// A name met again in one object replaces the earlier member in its place, at any size: the
// rows straddle the size where an object starts keeping an index of its names.
TEST(JsonArena, RepeatedNamesInParsedObjects) {
    struct Case {
        int members;
        int repeated;  // which name comes again at the end, valued -1
    };
    const Case cases[] = {{1, 0}, {31, 30}, {32, 0}, {32, 31}, {33, 0}, {33, 32}, {200, 150}};
    for (const Case& c : cases) {
        JsonNodePtr object = JsonParser::Parse(Members(c.members, ",\"k" + std::to_string(c.repeated) + "\":-1"));
        ASSERT_EQ(object->get_Count(), c.members) << c.members;
        for (int i = 0; i < c.members; ++i)
            ASSERT_EQ(object["k" + std::to_string(i)]->get_AsInt(), i == c.repeated ? -1 : i) << c.members << " k" << i;
        EXPECT_EQ(object[c.repeated]->get_AsInt(), -1) << "keeps the first position";
    }
    // Records in a row with the same names, in another order and repeated, each read alone.
    JsonNodePtr rows = JsonParser::Parse(
        R"([{"id": 1, "nameKey": "a"}, {"nameKey": "b", "id": 2, "nameKey": "c"}, {"nameKeys": "d", "id": 3}])");
    EXPECT_EQ(rows->ToString(), R"([{"id":"1","nameKey":"a"},{"nameKey":"c","id":"2"},{"nameKeys":"d","id":"3"}])");
}

// The nodes of one document may be let go on several threads at once.
TEST(JsonArena, NodesOfOneDocumentDroppedOnSeveralThreads) {
    std::string text = "[";
    for (int i = 0; i < 4000; ++i) text += (i ? ",{\"v\":" : "{\"v\":") + std::to_string(i) + ",\"t\":\"a longer text here\"}";
    JsonNodePtr root = JsonParser::Parse(text + "]");
    std::vector<std::vector<JsonNodePtr>> parts(4);
    for (int i = 0; i < root->get_Count(); ++i) parts[std::size_t(i % 4)].push_back(root[i]);
    root = nullptr;
    std::vector<std::thread> threads;
    for (auto& part : parts)
        threads.emplace_back([&part] {
            int sum = 0;
            for (auto& record : part) sum += record["v"]->get_AsInt();
            part.clear();
            EXPECT_GT(sum, 0);
        });
    for (auto& t : threads) t.join();
}

// Blocks of a document that died are filled again by the next ones: a node kept from a
// document keeps its blocks out of that reuse, and documents parsed and dropped on several
// threads at once each read back as written.
TEST(JsonArena, BlocksOfDeadDocumentsServeLaterOnes) {
    auto records = [](int count, int salt) {
        std::string text = "[";
        for (int i = 0; i < count; ++i)
            text += (i ? ",{\"v\":" : "{\"v\":") + std::to_string(i * salt) + ",\"t\":\"text of record " +
                    std::to_string(i) + "\"}";
        return text + "]";
    };
    const std::string first = records(20000, 3);  // about 1 MB of tree: many whole blocks
    JsonNodePtr root = JsonParser::Parse(first);
    JsonNodePtr kept = root[19999];
    root = nullptr;
    for (int round = 0; round < 3; ++round) {
        JsonNodePtr other = JsonParser::Parse(records(20000, 7));
        EXPECT_EQ(other[19999]["v"]->get_AsInt(), 19999 * 7);
        EXPECT_EQ(other[123]["t"]->get_Value(), "text of record 123");
    }
    EXPECT_EQ(kept->ToString(), R"({"v":"59997","t":"text of record 19999"})");
    kept = nullptr;

    std::vector<std::thread> threads;
    for (int t = 1; t <= 4; ++t)
        threads.emplace_back([t, &records] {
            const std::string text = records(8000, t);
            for (int round = 0; round < 5; ++round) {
                JsonNodePtr doc = JsonParser::Parse(text);
                EXPECT_EQ(doc->ToString(), JsonParser::Parse(doc->ToString())->ToString());
                EXPECT_EQ(doc[7999]["v"]->get_AsInt(), 7999 * t);
            }
        });
    for (auto& thread : threads) thread.join();
    JsonArena::DropSpareBlocks();
}

}  // namespace
