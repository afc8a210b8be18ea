// The first inert library: a small application interface and its data records, with every
// operation empty or answering a fixed default. Nothing in the game links it; it is kept as a
// linkable placeholder with this surface and nothing more.
//
//   FakeDllApi& api = FakeDllApi::get_Instance();   // made on first use, the same every call
//   api.Text01();                                  // ""
//   FakeDllRecord record;
//   record.set_Number01(7);                        // record.get_Number01() == 7
//
// Text results are the empty string here (the second library answers null for them).
#pragma once

#include "devtools/stubs/inert_members.h"

#include <memory>
#include <string>

inline constexpr const char* FakeDllTitle = "FakeDLL";
inline constexpr const char* FakeDllFileVersion = "1.0.0.0";

class FakeDllConstants {
public:
    FakeDllConstants() = default;
    FakeDllConstants(inert::Reference first, inert::Reference second, inert::Reference third,
                     inert::Reference fourth, inert::Reference fifth, inert::Reference sixth,
                     inert::Reference seventh, inert::Reference eighth, inert::Reference ninth);

    BW_INERT_OPERATION(Lookup, Null)
    BW_INERT_OPERATION(Name, Text)
    BW_INERT_OPERATION(Describe, Text)

    inert::Reference first, second, third, fourth, fifth, sixth, seventh, eighth, ninth;
};

class FakeDllEventArgs {
public:
    BW_INERT_STORED_PROPERTY(Payload, Reference)
    BW_INERT_STORED_PROPERTY(Code, Int)
    BW_INERT_OPERATION(Begin, Nothing)
    BW_INERT_OPERATION(End, Nothing)
    BW_INERT_OPERATION(Cancel, Nothing)
    BW_INERT_OPERATION(Reset, Nothing)

private:
    BW_INERT_FIELD(Payload, Reference)
    BW_INERT_FIELD(Code, Int)
};

class FakeDllMarker {};
class FakeDllMarker2 {};

class FakeDllFactory {
public:
    // A new object of this library.
    std::unique_ptr<FakeDllMarker> Create(const std::any& = {}) const { return std::make_unique<FakeDllMarker>(); }
    BW_INERT_OPERATION(Find, Null)
    BW_INERT_OPERATION(Adopt, Null)
};

class FakeDllHandler {
public:
    BW_INERT_OPERATION(Attach, Nothing)
    BW_INERT_OPERATION(Detach, Nothing)
    BW_INERT_OPERATION(Target, Null)
};

// The interface's operations with their result kinds: 43 empty, 27 texts, 8 false, 4 zeros,
// 2 absent dates and 1 that answers 2.
#define BW_FAKE_DLL_API_OPERATIONS(X) \
    X(Do01, Nothing) X(Do02, Nothing) X(Do03, Nothing) X(Do04, Nothing) X(Do05, Nothing) X(Do06, Nothing) \
    X(Do07, Nothing) X(Do08, Nothing) X(Do09, Nothing) X(Do10, Nothing) X(Do11, Nothing) X(Do12, Nothing) \
    X(Do13, Nothing) X(Do14, Nothing) X(Do15, Nothing) X(Do16, Nothing) X(Do17, Nothing) X(Do18, Nothing) \
    X(Do19, Nothing) X(Do20, Nothing) X(Do21, Nothing) X(Do22, Nothing) X(Do23, Nothing) X(Do24, Nothing) \
    X(Do25, Nothing) X(Do26, Nothing) X(Do27, Nothing) X(Do28, Nothing) X(Do29, Nothing) X(Do30, Nothing) \
    X(Do31, Nothing) X(Do32, Nothing) X(Do33, Nothing) X(Do34, Nothing) X(Do35, Nothing) X(Do36, Nothing) \
    X(Do37, Nothing) X(Do38, Nothing) X(Do39, Nothing) X(Do40, Nothing) X(Do41, Nothing) X(Do42, Nothing) \
    X(Do43, Nothing) \
    X(Text01, Text) X(Text02, Text) X(Text03, Text) X(Text04, Text) X(Text05, Text) X(Text06, Text) \
    X(Text07, Text) X(Text08, Text) X(Text09, Text) X(Text10, Text) X(Text11, Text) X(Text12, Text) \
    X(Text13, Text) X(Text14, Text) X(Text15, Text) X(Text16, Text) X(Text17, Text) X(Text18, Text) \
    X(Text19, Text) X(Text20, Text) X(Text21, Text) X(Text22, Text) X(Text23, Text) X(Text24, Text) \
    X(Text25, Text) X(Text26, Text) X(Text27, Text) \
    X(Check01, False) X(Check02, False) X(Check03, False) X(Check04, False) X(Check05, False) X(Check06, False) \
    X(Check07, False) X(Check08, False) \
    X(Measure01, Zero) X(Measure02, Zero) X(Measure03, Zero) X(Measure04, Zero) \
    X(When01, NoDate) X(When02, NoDate) \
    X(Count01, Two)

class FakeDllApi {
public:
    // The single instance, made on first use.
    static FakeDllApi& get_Instance();

    BW_FAKE_DLL_API_OPERATIONS(BW_INERT_OPERATION)
};

// The record's stored properties: 22 references, 4 ints, 4 flags, 4 doubles, 2 dates.
#define BW_FAKE_DLL_RECORD_PROPERTIES(X) \
    X(Reference01, Reference) X(Reference02, Reference) X(Reference03, Reference) X(Reference04, Reference) X(Reference05, Reference) X(Reference06, Reference) \
    X(Reference07, Reference) X(Reference08, Reference) X(Reference09, Reference) X(Reference10, Reference) X(Reference11, Reference) X(Reference12, Reference) \
    X(Reference13, Reference) X(Reference14, Reference) X(Reference15, Reference) X(Reference16, Reference) X(Reference17, Reference) X(Reference18, Reference) \
    X(Reference19, Reference) X(Reference20, Reference) X(Reference21, Reference) X(Reference22, Reference) \
    X(Number01, Int) X(Number02, Int) X(Number03, Int) X(Number04, Int) \
    X(Flag01, Bool) X(Flag02, Bool) X(Flag03, Bool) X(Flag04, Bool) \
    X(Amount01, Double) X(Amount02, Double) X(Amount03, Double) X(Amount04, Double) \
    X(Date01, Date) X(Date02, Date)

// Seven properties that read their default and keep nothing.
#define BW_FAKE_DLL_RECORD_INERT_PROPERTIES(X) \
    X(Unused01, Reference) X(Unused02, Reference) X(Unused03, Reference) \
    X(Unused04, Bool) X(Unused05, Bool) \
    X(Unused06, Int) X(Unused07, Int)

class FakeDllRecord {
public:
    BW_FAKE_DLL_RECORD_PROPERTIES(BW_INERT_STORED_PROPERTY)
    BW_FAKE_DLL_RECORD_INERT_PROPERTIES(BW_INERT_PROPERTY)
    // Write-only: nothing reads it back.
    void set_Sink(inert::Reference value) { sink_ = std::move(value); }

    BW_INERT_OPERATION(Summary, Text)
    // A new record, every field at its default.
    FakeDllRecord Create(const std::any& = {}) const { return FakeDllRecord(); }

private:
    BW_FAKE_DLL_RECORD_PROPERTIES(BW_INERT_FIELD)
    inert::Reference sink_;
};
