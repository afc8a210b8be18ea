// Small text helpers shared by the JSON model, parser and binary form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace json_support {

// Removes white space (as the runtime's Trim counts it, Unicode spaces included) from both ends.
std::string_view Trim(std::string_view text);

// Invariant-culture number texts of the typed views.
bool TryParseInt32(std::string_view text, std::int32_t& value);
bool TryParseInt64(std::string_view text, std::int64_t& value);
bool TryParseFloat(std::string_view text, float& value);
bool TryParseDouble(std::string_view text, double& value);
std::string FormatInt(std::int64_t value);
std::string FormatFloat(float value);
std::string FormatDouble(double value);

// A fresh random GUID in its 36-character lower-case text form.
std::string NewGuid();

}  // namespace json_support
