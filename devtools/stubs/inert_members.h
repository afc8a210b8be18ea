// The member kinds of the two inert libraries, shared by their headers: what an operation
// returns, what a property holds, and the macros that declare them from a list.
//
//   #define MY_OPERATIONS(X) X(Open, Nothing) X(Title, Text) X(Ready, False)
//   class Api {
//   public:
//       MY_OPERATIONS(BW_INERT_OPERATION)   // void Open(...); std::string Title(...); ...
//   };
//
// Every operation takes one argument of any kind and ignores it. A stored property keeps the
// value it was set to; an inert one always reads its default and drops what it is set to.
// Defaults: references empty, numbers 0, flags false, dates absent.
#pragma once

#include <any>
#include <chrono>
#include <optional>
#include <string>

namespace inert {

// An object reference or a 64-bit value, kept and handed back unchanged.
using Reference = std::any;
// A date and time that may be absent.
using Date = std::optional<std::chrono::system_clock::time_point>;
// A text that may be absent.
using NullableText = std::optional<std::string>;

}  // namespace inert

// Operations by result kind.
#define BW_INERT_OPERATION_Nothing(name) \
    void name(const std::any& = {}) const {}
#define BW_INERT_OPERATION_Text(name) \
    std::string name(const std::any& = {}) const { return std::string(); }
#define BW_INERT_OPERATION_NullText(name) \
    ::inert::NullableText name(const std::any& = {}) const { return std::nullopt; }
#define BW_INERT_OPERATION_Null(name) \
    ::inert::Reference name(const std::any& = {}) const { return {}; }
#define BW_INERT_OPERATION_False(name) \
    bool name(const std::any& = {}) const { return false; }
#define BW_INERT_OPERATION_True(name) \
    bool name(const std::any& = {}) const { return true; }
#define BW_INERT_OPERATION_IntZero(name) \
    int name(const std::any& = {}) const { return 0; }
#define BW_INERT_OPERATION_Zero(name) \
    double name(const std::any& = {}) const { return 0.0; }
#define BW_INERT_OPERATION_NoDate(name) \
    ::inert::Date name(const std::any& = {}) const { return std::nullopt; }
#define BW_INERT_OPERATION_Two(name) \
    int name(const std::any& = {}) const { return 2; }
#define BW_INERT_OPERATION(name, kind) BW_INERT_OPERATION_##kind(name)

// Property value types by kind.
#define BW_INERT_TYPE_Reference ::inert::Reference
#define BW_INERT_TYPE_Int int
#define BW_INERT_TYPE_Bool bool
#define BW_INERT_TYPE_Double double
#define BW_INERT_TYPE_Date ::inert::Date

// Properties: get_Name and set_Name over a field Name_ (place BW_INERT_FIELD in the private
// part), or inert ones over nothing.
#define BW_INERT_STORED_PROPERTY(name, kind)                                  \
    const BW_INERT_TYPE_##kind& get_##name() const { return name##_; }        \
    void set_##name(BW_INERT_TYPE_##kind value) { name##_ = std::move(value); }
#define BW_INERT_FIELD(name, kind) BW_INERT_TYPE_##kind name##_{};
#define BW_INERT_PROPERTY(name, kind)                                         \
    BW_INERT_TYPE_##kind get_##name() const { return BW_INERT_TYPE_##kind{}; } \
    void set_##name(const BW_INERT_TYPE_##kind&) {}
