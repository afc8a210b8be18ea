// The second inert library: a small application interface and its data records, with every
// operation empty or answering a fixed default. Nothing in the game links it; it is kept as a
// linkable placeholder with this surface and nothing more.
//
//   ClassLibrary1Api& api = ClassLibrary1Api::get_Instance();   // made on first use
//   api.Text01();                                              // null (no text)
//   ClassLibrary1Record record;
//   record.set_Flag05(true);                                   // record.get_Flag05() == true
//
// Text results are null here (the first library answers the empty string for them).
#pragma once

#include "devtools/stubs/inert_members.h"

#include <string>

inline constexpr const char* ClassLibrary1Title = "ClassLibrary1";
inline constexpr const char* ClassLibrary1FileVersion = "1.0.0.0";

class ClassLibrary1Constants {
public:
    BW_INERT_OPERATION(Lookup, Null)
    BW_INERT_OPERATION(Default, Null)
};

class ClassLibrary1Query {
public:
    BW_INERT_OPERATION(Count, IntZero)
};

class ClassLibrary1Marker {};
class ClassLibrary1Marker2 {};
class ClassLibrary1Marker3 {};

class ClassLibrary1Service {
public:
    BW_INERT_OPERATION(Start, Nothing)
    BW_INERT_OPERATION(Stop, Nothing)
    BW_INERT_OPERATION(Pause, Nothing)
    BW_INERT_OPERATION(Resume, Nothing)
    BW_INERT_OPERATION(Flush, Nothing)
    BW_INERT_OPERATION(Pending, IntZero)
    BW_INERT_OPERATION(IsAvailable, True)
    BW_INERT_OPERATION(Session, Null)
    BW_INERT_OPERATION(Settings, Null)
    BW_INERT_OPERATION(Owner, Null)
    BW_INERT_OPERATION(LastResult, Null)
};

class ClassLibrary1Handler {
public:
    BW_INERT_OPERATION(Attach, Nothing)
    BW_INERT_OPERATION(Detach, Nothing)
};

// The interface's operations with their result kinds: 47 empty, 24 null texts, 6 false,
// 3 true, 4 zeros, 2 absent dates and 1 that answers 2.
#define BW_CLASS_LIBRARY1_API_OPERATIONS(X) \
    X(Do01, Nothing) X(Do02, Nothing) X(Do03, Nothing) X(Do04, Nothing) X(Do05, Nothing) X(Do06, Nothing) \
    X(Do07, Nothing) X(Do08, Nothing) X(Do09, Nothing) X(Do10, Nothing) X(Do11, Nothing) X(Do12, Nothing) \
    X(Do13, Nothing) X(Do14, Nothing) X(Do15, Nothing) X(Do16, Nothing) X(Do17, Nothing) X(Do18, Nothing) \
    X(Do19, Nothing) X(Do20, Nothing) X(Do21, Nothing) X(Do22, Nothing) X(Do23, Nothing) X(Do24, Nothing) \
    X(Do25, Nothing) X(Do26, Nothing) X(Do27, Nothing) X(Do28, Nothing) X(Do29, Nothing) X(Do30, Nothing) \
    X(Do31, Nothing) X(Do32, Nothing) X(Do33, Nothing) X(Do34, Nothing) X(Do35, Nothing) X(Do36, Nothing) \
    X(Do37, Nothing) X(Do38, Nothing) X(Do39, Nothing) X(Do40, Nothing) X(Do41, Nothing) X(Do42, Nothing) \
    X(Do43, Nothing) X(Do44, Nothing) X(Do45, Nothing) X(Do46, Nothing) X(Do47, Nothing) \
    X(Text01, NullText) X(Text02, NullText) X(Text03, NullText) X(Text04, NullText) X(Text05, NullText) X(Text06, NullText) \
    X(Text07, NullText) X(Text08, NullText) X(Text09, NullText) X(Text10, NullText) X(Text11, NullText) X(Text12, NullText) \
    X(Text13, NullText) X(Text14, NullText) X(Text15, NullText) X(Text16, NullText) X(Text17, NullText) X(Text18, NullText) \
    X(Text19, NullText) X(Text20, NullText) X(Text21, NullText) X(Text22, NullText) X(Text23, NullText) X(Text24, NullText) \
    X(Check01, False) X(Check02, False) X(Check03, False) X(Check04, False) X(Check05, False) X(Check06, False) \
    X(Confirm01, True) X(Confirm02, True) X(Confirm03, True) \
    X(Measure01, Zero) X(Measure02, Zero) X(Measure03, Zero) X(Measure04, Zero) \
    X(When01, NoDate) X(When02, NoDate) \
    X(Count01, Two)

class ClassLibrary1Api {
public:
    // The single instance, made on first use.
    static ClassLibrary1Api& get_Instance();

    BW_CLASS_LIBRARY1_API_OPERATIONS(BW_INERT_OPERATION)
};

// The record's stored properties: 26 references, 4 ints, 5 flags, 4 doubles, 2 dates.
#define BW_CLASS_LIBRARY1_RECORD_PROPERTIES(X) \
    X(Reference01, Reference) X(Reference02, Reference) X(Reference03, Reference) X(Reference04, Reference) X(Reference05, Reference) X(Reference06, Reference) \
    X(Reference07, Reference) X(Reference08, Reference) X(Reference09, Reference) X(Reference10, Reference) X(Reference11, Reference) X(Reference12, Reference) \
    X(Reference13, Reference) X(Reference14, Reference) X(Reference15, Reference) X(Reference16, Reference) X(Reference17, Reference) X(Reference18, Reference) \
    X(Reference19, Reference) X(Reference20, Reference) X(Reference21, Reference) X(Reference22, Reference) X(Reference23, Reference) X(Reference24, Reference) \
    X(Reference25, Reference) X(Reference26, Reference) \
    X(Number01, Int) X(Number02, Int) X(Number03, Int) X(Number04, Int) \
    X(Flag01, Bool) X(Flag02, Bool) X(Flag03, Bool) X(Flag04, Bool) X(Flag05, Bool) \
    X(Amount01, Double) X(Amount02, Double) X(Amount03, Double) X(Amount04, Double) \
    X(Date01, Date) X(Date02, Date)

class ClassLibrary1Record {
public:
    BW_CLASS_LIBRARY1_RECORD_PROPERTIES(BW_INERT_STORED_PROPERTY)

    BW_INERT_OPERATION(Validate, Nothing)
    BW_INERT_OPERATION(Touch, Nothing)
    BW_INERT_OPERATION(Parent, Null)
    BW_INERT_OPERATION(Source, Null)
    // A new record, every field at its default.
    ClassLibrary1Record Create(const std::any& = {}) const { return ClassLibrary1Record(); }

private:
    BW_CLASS_LIBRARY1_RECORD_PROPERTIES(BW_INERT_FIELD)
};
