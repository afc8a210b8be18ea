/*
 * Checks libraries whose operations do nothing but answer a fixed default. Macro lists from the
 * library headers are expanded into tables of named calls, each with the kind of answer expected;
 * every answer is turned into a string that also tells its type and compared with one table of
 * defaults. The record tests expand the property lists twice, first to write a value to each
 * property and then to read them all back. A row added to a header list therefore joins the tests
 * by itself, but the expected counts must be changed by hand.
 */
#include "devtools/stubs/class_library1.h"
#include "devtools/stubs/fake_dll.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The row macros paste these names after "Kind::", so they must match the kind words used in the
// header lists.
enum class Kind { Nothing, Text, NullText, Null, False, True, IntZero, Zero, NoDate, Two };

// What an operation answered, with its type: "text:" for the empty string, "null text" for an
// absent one, and so on.
std::string Describe(const std::string& v) { return "text:" + v; }
// An empty string and an absent one stay apart: "text:" against "null text".
std::string Describe(const inert::NullableText& v) { return v ? "text:" + *v : "null text"; }
std::string Describe(const inert::Reference& v) { return v.has_value() ? "reference" : "null"; }
std::string Describe(bool v) { return v ? "true" : "false"; }
std::string Describe(int v) { return "int:" + std::to_string(v); }
// The prefix keeps a double zero, "double:0.000000", from passing for an integer zero, "int:0".
std::string Describe(double v) { return "double:" + std::to_string(v); }
std::string Describe(const inert::Date& v) { return v ? "date" : "no date"; }

template <class F>
std::string Answer(F call) {
    // A void result can't be passed to Describe, so the branch is chosen at compile time and such
    // a call simply answers "nothing".
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        return "nothing";
    } else {
        return Describe(call());
    }
}

// Looked up with at(), which throws for a missing key, so a new Kind needs an entry here.
// std::to_string prints doubles with six decimals, hence "0.000000".
const std::map<Kind, std::string> kDefaults = {
    {Kind::Nothing, "nothing"}, {Kind::Text, "text:"},      {Kind::NullText, "null text"}, {Kind::Null, "null"},
    {Kind::False, "false"},     {Kind::True, "true"},       {Kind::IntZero, "int:0"},      {Kind::Zero, "double:0.000000"},
    {Kind::NoDate, "no date"},  {Kind::Two, "int:2"},
};

struct Operation {
    std::string name;
    Kind kind;
    std::function<std::string()> call;
};

// Every operation is called with an argument it ignores.
#define BW_API_ROW(Api, name, kind) {#name, Kind::kind, [] { return Answer([] { return Api::get_Instance().name(std::any(42)); }); }},
// The header lists call their row macro with a name and a kind only, so these two wrappers supply
// the interface class. BW_API_ROW ends in a comma because the lists set the rows side by side.
#define BW_FAKE_ROW(name, kind) BW_API_ROW(FakeDllApi, name, kind)
#define BW_CLASS_LIBRARY1_ROW(name, kind) BW_API_ROW(ClassLibrary1Api, name, kind)
// Builds a new object for each call, so nothing carries over between calls, unlike the interface
// rows, which share one instance. There is no trailing comma here; the table below writes its own.
#define BW_OBJECT_ROW(Class, name, kind) {#Class "::" #name, Kind::kind, [] { return Answer([] { return Class().name(std::any(7)); }); }}

const std::vector<Operation> kFakeDllApi = {BW_FAKE_DLL_API_OPERATIONS(BW_FAKE_ROW)};
const std::vector<Operation> kClassLibrary1Api = {BW_CLASS_LIBRARY1_API_OPERATIONS(BW_CLASS_LIBRARY1_ROW)};
const std::vector<Operation> kSmallClasses = {
    BW_OBJECT_ROW(FakeDllConstants, Lookup, Null),         BW_OBJECT_ROW(FakeDllConstants, Name, Text),
    BW_OBJECT_ROW(FakeDllConstants, Describe, Text),       BW_OBJECT_ROW(FakeDllEventArgs, Begin, Nothing),
    BW_OBJECT_ROW(FakeDllEventArgs, End, Nothing),         BW_OBJECT_ROW(FakeDllEventArgs, Cancel, Nothing),
    BW_OBJECT_ROW(FakeDllEventArgs, Reset, Nothing),       BW_OBJECT_ROW(FakeDllFactory, Find, Null),
    BW_OBJECT_ROW(FakeDllFactory, Adopt, Null),            BW_OBJECT_ROW(FakeDllHandler, Attach, Nothing),
    BW_OBJECT_ROW(FakeDllHandler, Detach, Nothing),        BW_OBJECT_ROW(FakeDllHandler, Target, Null),
    BW_OBJECT_ROW(FakeDllRecord, Summary, Text),           BW_OBJECT_ROW(ClassLibrary1Constants, Lookup, Null),
    BW_OBJECT_ROW(ClassLibrary1Constants, Default, Null),  BW_OBJECT_ROW(ClassLibrary1Query, Count, IntZero),
    BW_OBJECT_ROW(ClassLibrary1Service, Start, Nothing),   BW_OBJECT_ROW(ClassLibrary1Service, Stop, Nothing),
    BW_OBJECT_ROW(ClassLibrary1Service, Pause, Nothing),   BW_OBJECT_ROW(ClassLibrary1Service, Resume, Nothing),
    BW_OBJECT_ROW(ClassLibrary1Service, Flush, Nothing),   BW_OBJECT_ROW(ClassLibrary1Service, Pending, IntZero),
    BW_OBJECT_ROW(ClassLibrary1Service, IsAvailable, True), BW_OBJECT_ROW(ClassLibrary1Service, Session, Null),
    BW_OBJECT_ROW(ClassLibrary1Service, Settings, Null),   BW_OBJECT_ROW(ClassLibrary1Service, Owner, Null),
    BW_OBJECT_ROW(ClassLibrary1Service, LastResult, Null), BW_OBJECT_ROW(ClassLibrary1Handler, Attach, Nothing),
    BW_OBJECT_ROW(ClassLibrary1Handler, Detach, Nothing),  BW_OBJECT_ROW(ClassLibrary1Record, Validate, Nothing),
    BW_OBJECT_ROW(ClassLibrary1Record, Touch, Nothing),    BW_OBJECT_ROW(ClassLibrary1Record, Parent, Null),
    BW_OBJECT_ROW(ClassLibrary1Record, Source, Null),
};

std::map<Kind, int> CountByKind(const std::vector<Operation>& ops) {
    std::map<Kind, int> counts;
    // operator[] starts a missing kind at zero. Kinds that never occur stay out of the map, so
    // comparing whole maps also rules out unexpected kinds.
    for (const Operation& op : ops) ++counts[op.kind];
    return counts;
}

TEST(InertLibraries, EveryOperationAnswersItsDefaultBeforeAndAfterAnyOtherCall) {
    for (const auto* table : {&kFakeDllApi, &kClassLibrary1Api, &kSmallClasses}) {
        // The second round runs after every operation in the table has been called once, so a call
        // that left state behind and changed another's answer would show.
        for (int round = 0; round < 2; ++round) {
            for (const Operation& op : *table) EXPECT_EQ(op.call(), kDefaults.at(op.kind)) << op.name;
        }
    }
}

TEST(InertLibraries, TheInterfacesHaveTheirCountsOfEachResultKind) {
    // The counts add up to 85 operations here and 87 for the second interface, where absent text
    // takes the place of empty text and three answers are true.
    EXPECT_EQ(CountByKind(kFakeDllApi), (std::map<Kind, int>{{Kind::Nothing, 43}, {Kind::Text, 27}, {Kind::False, 8},
                                                            {Kind::Zero, 4}, {Kind::NoDate, 2}, {Kind::Two, 1}}));
    EXPECT_EQ(CountByKind(kClassLibrary1Api),
              (std::map<Kind, int>{{Kind::Nothing, 47}, {Kind::NullText, 24}, {Kind::False, 6}, {Kind::True, 3},
                                   {Kind::Zero, 4}, {Kind::NoDate, 2}, {Kind::Two, 1}}));
}

TEST(InertLibraries, EachInterfaceAccessorReturnsOneInstanceAndTheFileVersionsAreFixed) {
    EXPECT_EQ(&FakeDllApi::get_Instance(), &FakeDllApi::get_Instance());
    EXPECT_EQ(&ClassLibrary1Api::get_Instance(), &ClassLibrary1Api::get_Instance());
    EXPECT_STREQ(FakeDllFileVersion, "1.0.0.0");
    EXPECT_STREQ(ClassLibrary1FileVersion, "1.0.0.0");
}

// Every stored property of a record, set to a value of its own and read back after all are
// set, so two properties sharing a field would show.
struct PropertyCheck {
    std::map<std::string, int> kinds;
    // Numbers the properties from 1 in list order. The reading pass must start again at 1 to work
    // out the same values as the writing pass.
    int next = 1;
    // The pointer argument only selects the overload and is never dereferenced. Shifting by 40
    // bits puts the value beyond 32 bits, so one cut down to an int would not compare equal.
    inert::Reference Value(inert::Reference*) { return std::any(std::int64_t(next) << 40); }
    int Value(int*) { return next * 3; }
    // There is no distinct value for each bool. Two flags sharing a field show up in BW_SET
    // instead, where the second would already be true before it is written.
    bool Value(bool*) { return true; }
    // A quarter is exact in binary, so the value can be compared with == after the round trip.
    double Value(double*) { return next + 0.25; }
    inert::Date Value(inert::Date*) { return std::chrono::system_clock::time_point(std::chrono::seconds(1000 + next)); }
};

// std::any has no equality operator, so the held integers are compared. An empty side counts as
// different, and a held value of another type makes any_cast throw.
bool Same(const inert::Reference& a, const inert::Reference& b) {
    return a.has_value() && b.has_value() && std::any_cast<std::int64_t>(a) == std::any_cast<std::int64_t>(b);
}
template <class T>
bool Same(const T& a, const T& b) {
    return a == b;
}
template <class T>
bool IsDefault(const T& v) {
    // An empty reference is its default, and it needs its own branch because it can't be compared
    // with T{}.
    if constexpr (std::is_same_v<T, inert::Reference>) return !v.has_value();
    else return v == T{};
}

// The default is checked before the write, so a property that an earlier write had already changed
// fails here. The kinds tally is compared with the expected counts afterwards.
#define BW_SET(name, kind)                                                                   \
    {                                                                                        \
        BW_INERT_TYPE_##kind* tag = nullptr;                                                 \
        EXPECT_TRUE(IsDefault(record.get_##name())) << #name;                                \
        record.set_##name(check.Value(tag));                                                 \
        ++check.next;                                                                        \
        ++check.kinds[#kind];                                                                \
    }
// Works out the expected value again from check.next instead of storing it, so this pass must walk
// the same list in the same order as BW_SET.
#define BW_READ(name, kind)                                                                  \
    {                                                                                        \
        BW_INERT_TYPE_##kind* tag = nullptr;                                                 \
        EXPECT_TRUE(Same(record.get_##name(), check.Value(tag))) << #name;                   \
        ++check.next;                                                                        \
    }

TEST(InertLibraries, RecordPropertiesStartAtTheirDefaultAndReturnWhatWasWritten) {
    {
        FakeDllRecord record;
        PropertyCheck check;
        BW_FAKE_DLL_RECORD_PROPERTIES(BW_SET)
        check.next = 1;
        // Runs only after every property has been written; reading each one straight after its own
        // write would miss a later write landing in the same field.
        BW_FAKE_DLL_RECORD_PROPERTIES(BW_READ)
        EXPECT_EQ(check.kinds, (std::map<std::string, int>{
                                   {"Reference", 22}, {"Int", 4}, {"Bool", 4}, {"Double", 4}, {"Date", 2}}));
        record.set_Sink(std::any(1));
        // The source record is full by now, so empty values in the new one show that Create
        // returns a fresh record and not a copy.
        FakeDllRecord made = record.Create();
        EXPECT_FALSE(made.get_Reference01().has_value());
        EXPECT_EQ(made.get_Number04(), 0);
    }
    {
        ClassLibrary1Record record;
        PropertyCheck check;
        BW_CLASS_LIBRARY1_RECORD_PROPERTIES(BW_SET)
        check.next = 1;
        // The same two passes over 41 properties, against 36 in the other record.
        BW_CLASS_LIBRARY1_RECORD_PROPERTIES(BW_READ)
        EXPECT_EQ(check.kinds, (std::map<std::string, int>{
                                   {"Reference", 26}, {"Int", 4}, {"Bool", 5}, {"Double", 4}, {"Date", 2}}));
        EXPECT_FALSE(record.Create().get_Flag05());
    }
}

TEST(InertLibraries, TheSevenInertPropertiesAlwaysReadTheirDefault) {
    FakeDllRecord record;
    int count = 0;
// Each property gets a new PropertyCheck, so next is 1 and the value written is never a default: 3
// for an int, true for a bool, 1.25 for a double. Reading a default back proves that the write was
// dropped.
#define BW_INERT_CHECK(name, kind)                                                           \
    {                                                                                        \
        BW_INERT_TYPE_##kind* tag = nullptr;                                                 \
        PropertyCheck check;                                                                 \
        record.set_##name(check.Value(tag));                                                 \
        EXPECT_TRUE(IsDefault(record.get_##name())) << #name;                                \
        ++count;                                                                             \
    }
    BW_FAKE_DLL_RECORD_INERT_PROPERTIES(BW_INERT_CHECK)
#undef BW_INERT_CHECK
    EXPECT_EQ(count, 7);
}

TEST(InertLibraries, SmallClassesKeepWhatTheyAreGiven) {
    // Nine different values, so a first or ninth argument stored in the wrong place would show.
    FakeDllConstants constants(std::any(1), std::any(2), std::any(3), std::any(4), std::any(5), std::any(6),
                               std::any(7), std::any(8), std::any(9));
    EXPECT_EQ(std::any_cast<int>(constants.first), 1);
    EXPECT_EQ(std::any_cast<int>(constants.ninth), 9);
    EXPECT_FALSE(FakeDllConstants().fifth.has_value());

    FakeDllEventArgs args;
    args.set_Payload(std::any(std::string("tap")));
    args.set_Code(5);
    // Called between writing and reading to show that an inert operation leaves the stored payload
    // and code alone.
    args.Begin();
    EXPECT_EQ(std::any_cast<std::string>(args.get_Payload()), "tap");
    EXPECT_EQ(args.get_Code(), 5);

    FakeDllFactory factory;
    auto a = factory.Create(), b = factory.Create();
    // Both must exist before their addresses are compared, since two null pointers would be equal
    // for the wrong reason.
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
}

}  // namespace
