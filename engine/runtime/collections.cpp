/*
 * Gives HashtableValue its text form and its equality, both by finding out which kind is held
 * before reading it.
 */
#include "engine/runtime/collections.h"

#include "engine/runtime/number_text.h"

namespace engine {

std::string HashtableValue::ToString() const {
    if (IsBool()) return AsBool() ? "True" : "False";
    if (IsInt()) return FormatInt64(AsInt64());
    if (IsDouble()) return FormatDouble(std::get<double>(value_));
    if (IsString()) return AsString();
    return {};
}

bool operator==(const HashtableValue& a, const HashtableValue& b) {
    // Different kinds never match, so int 1 is not equal to double 1.0. Past this line both sides
    // hold the same kind.
    if (a.value_.index() != b.value_.index() || a.IsObject()) return false;
    if (a.IsNull()) return true;
    if (a.IsBool()) return a.AsBool() == b.AsBool();
    if (a.IsInt()) return a.AsInt64() == b.AsInt64();
    if (a.IsDouble()) return std::get<double>(a.value_) == std::get<double>(b.value_);
    return a.AsString() == b.AsString();
}

}  // namespace engine
