/*
 * Pins down how the containers behave at their edges: missing and duplicate keys, indexes out of
 * range, the order of enumeration and sorting with a bad comparer. Dictionary and OrderedMap
 * differ in what a removal does to the order, and Hashtable differs from both in reading a missing
 * key as null. Most tests change one container step by step, so later expectations depend on the
 * earlier calls.
 */
#include "engine/runtime/collections.h"
#include "engine/runtime/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace engine;

TEST(Dictionary, AddIndexerAndTryGetValue) {
    Dictionary<std::string, int> d;
    d.Add("a", 1);
    EXPECT_THROW(d.Add("a", 2), DuplicateKeyError);
    EXPECT_EQ(d.At("a"), 1);
    d["a"] = 5;  // set replaces
    d["b"] = 6;  // set adds
    EXPECT_EQ(d.Count(), 2);
    // Through a const reference the index operator can only read, so a missing key throws at once.
    const auto& cd = d;
    EXPECT_EQ(cd["a"], 5);
    EXPECT_THROW(cd["missing"], KeyNotFoundError);
    int value = d["b"];
    EXPECT_EQ(value, 6);
    // On a non-const dictionary the index alone does not show whether a read or a write follows.
    // Converting the result to int makes it a read, which throws and leaves no entry behind.
    EXPECT_THROW({ int v = d["missing"]; (void)v; }, KeyNotFoundError);
    EXPECT_FALSE(d.ContainsKey("missing")) << "reading must not insert";
    int out = -1;
    EXPECT_TRUE(d.TryGetValue("a", out));
    EXPECT_EQ(out, 5);
    out = -1;
    EXPECT_FALSE(d.TryGetValue("zz", out));
    // A failed lookup leaves the caller's variable as it was.
    EXPECT_EQ(out, -1);
    EXPECT_EQ(d.GetValueOrDefault("zz", 9), 9);
    try {
        cd["missing"];
    } catch (const KeyNotFoundError& e) {
        EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos);
    }
}

TEST(Dictionary, EnumeratesInInsertionOrderReusingFreedSlots) {
    Dictionary<int, std::string> d{{3, "c"}, {1, "a"}, {2, "b"}};
    EXPECT_EQ(d.Keys(), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(d.Remove(1));
    EXPECT_FALSE(d.Remove(1));
    // Removing 1 leaves 3, a gap and 2. Key 9 fills the gap and 8 goes to the end, so after a
    // removal the order is no longer that of insertion.
    d.Add(9, "z");  // takes the freed slot of key 1
    d.Add(8, "y");
    EXPECT_EQ(d.Keys(), (std::vector<int>{3, 9, 2, 8}));
    EXPECT_EQ(d.Values(), (std::vector<std::string>{"c", "z", "b", "y"}));
    Dictionary<int, std::string> copy = d;
    // The index expression is just the number 3. Changing the copy must not reach the original.
    copy["3"[0] - '0'] = "changed";
    EXPECT_EQ(d.At(3), "c");
    EXPECT_EQ(copy.At(3), "changed");
    int sum = 0;
    for (const auto& [k, v] : d) sum += k + static_cast<int>(v.size());
    EXPECT_EQ(sum, 3 + 9 + 2 + 8 + 4);
}

TEST(OrderedMap, ReplacingKeepsPositionAndRemoveClosesTheGap) {
    OrderedMap<std::string, int> m;
    m.Add("x", 1);
    m.Add("y", 2);
    m.Add("z", 3);
    m["x"] = 10;
    EXPECT_EQ(m.Keys(), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(m.At("x"), 10);
    EXPECT_TRUE(m.Remove("y"));
    // Unlike in Dictionary, the gap left by y is closed, so w lands at the end with index 2.
    m.Set("w", 4);
    EXPECT_EQ(m.Keys(), (std::vector<std::string>{"x", "z", "w"}));
    EXPECT_EQ(m.IndexOfKey("w"), 2);
    EXPECT_EQ(m.EntryAt(1).second, 3);
    EXPECT_THROW(m.EntryAt(3), ArgumentOutOfRangeError);
    EXPECT_THROW(m.Add("x", 0), DuplicateKeyError);
    EXPECT_THROW(std::as_const(m)["nope"], KeyNotFoundError);
}

TEST(List, IndexingOutsideThrows) {
    List<int> list{1, 2, 3};
    EXPECT_EQ(list[2], 3);
    for (int bad : {-1, 3, 100}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(list[bad], ArgumentOutOfRangeError);
        EXPECT_THROW(list.RemoveAt(bad), ArgumentOutOfRangeError);
    }
    // Inserting at the count is allowed and appends. The list now has 4 items, so index 5 is out
    // of range, and so is a range of 3 starting at 2.
    list.Insert(3, 4);
    EXPECT_THROW(list.Insert(5, 0), ArgumentOutOfRangeError);
    EXPECT_THROW(list.RemoveRange(2, 3), ArgumentOutOfRangeError);
    EXPECT_THROW(list.GetRange(-1, 1), ArgumentOutOfRangeError);
    EXPECT_TRUE(list.Remove(2));
    EXPECT_FALSE(list.Remove(2));
    EXPECT_EQ(list.ToArray(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(list.RemoveAll([](int v) { return v > 2; }), 2);
    EXPECT_EQ(list.Count(), 1);
}

TEST(List, SortsWithAComparerAndSearches) {
    List<int> list{5, 1, 4, 1, 3};
    // Only the sign matters: a positive result puts a after b, here when b is larger.
    list.Sort([](const int& a, const int& b) { return b - a; });  // descending
    EXPECT_EQ(list.ToArray(), (std::vector<int>{5, 4, 3, 1, 1}));
    list.Sort();
    EXPECT_EQ(list.ToArray(), (std::vector<int>{1, 1, 3, 4, 5}));
    EXPECT_EQ(list.BinarySearch(4), 3);
    // A miss returns the complement of the index where the value belongs, which is negative even
    // for 0: ~0 is -1 and ~2 is -3. A hit at index 0 thus stays distinct from a miss there.
    EXPECT_EQ(list.BinarySearch(0), ~0);
    EXPECT_EQ(list.BinarySearch(2), ~2);
    EXPECT_EQ(list.BinarySearch(6), ~5);
    List<int> empty;
    EXPECT_EQ(empty.BinarySearch(1), ~0);
    // Insert at the complement keeps the list sorted.
    int at = list.BinarySearch(2);
    list.Insert(~at, 2);
    EXPECT_EQ(list.ToArray(), (std::vector<int>{1, 1, 2, 3, 4, 5}));
}

TEST(List, InconsistentComparersCannotBreakTheList) {
    // The fixed seed makes each run use the same numbers.
    std::mt19937 random(7);
    List<double> list;
    for (int i = 0; i < 500; ++i) list.Add(i % 7 == 0 ? std::nan("") : static_cast<double>(random() % 100));
    // Answers at random, so no consistent order exists. The result may be in any order, but the
    // sort has to end with all items in place.
    list.Sort([&](const double&, const double&) { return static_cast<int>(random() % 3) - 1; });
    EXPECT_EQ(list.Count(), 500);
    list.Sort([](const double& a, const double& b) { return a < b ? -1 : 1; });  // never 0, NaN unordered
    EXPECT_EQ(list.Count(), 500);
    int nans = 0;
    for (double v : list) nans += std::isnan(v) ? 1 : 0;
    // Multiples of 7 from 0 to 497 make 72 NaNs; another count would mean items were lost or
    // duplicated.
    EXPECT_EQ(nans, 72);
}

TEST(Hashtable, KindsAndMissingKeys) {
    auto handle = std::make_shared<int>(42);
    Hashtable t{{"ok", true}, {"text", "reply"}};
    t["count"] = 3;
    t["ratio"] = 0.5;
    t.Set("object", HashtableValue::Object(handle));
    EXPECT_TRUE(t["ok"]->AsBool());
    EXPECT_EQ(t["text"]->AsString(), "reply");
    EXPECT_EQ(t["count"]->AsInt(), 3);
    // An integer can be read as a double, whereas reading text as an integer throws.
    EXPECT_EQ(t["count"]->AsDouble(), 3.0);
    EXPECT_EQ(*t["object"]->AsObject<std::shared_ptr<int>>(), 42);
    EXPECT_TRUE(t["missing"]->IsNull());
    EXPECT_FALSE(t.ContainsKey("missing"));
    EXPECT_THROW(t["text"]->AsInt(), InvalidCastError);
    // The object comes back only as the type it was stored as, here the shared pointer.
    EXPECT_THROW(t["object"]->AsObject<std::string>(), InvalidCastError);
    EXPECT_THROW(t.Add("ok", false), DuplicateKeyError);
    EXPECT_EQ(t["ratio"]->ToString(), "0.5");
    EXPECT_EQ(t["ok"]->ToString(), "True");
    EXPECT_TRUE(HashtableValue(3) == HashtableValue(std::int64_t{3}));
    // The width of an integer does not matter for equality, but integer and floating point differ
    // as kinds even at the same value.
    EXPECT_FALSE(HashtableValue(3) == HashtableValue(3.0));
    EXPECT_EQ(t.Keys(), (std::vector<std::string>{"ok", "text", "count", "ratio", "object"}));
}

}  // namespace
