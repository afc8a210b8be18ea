// Base64 in the standard alphabet (A-Z a-z 0-9 + /) with '=' padding and no line breaks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string Base64Encode(std::span<const std::uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);

// Decoding skips white space (space, tab, CR, LF) anywhere; the rest must be whole groups of
// four characters of the alphabet, with at most two '=' at the very end. Anything else is a
// FormatError (Base64Decode) or false (TryBase64Decode, which leaves `bytes` empty).
std::vector<std::uint8_t> Base64Decode(std::string_view text);
bool TryBase64Decode(std::string_view text, std::vector<std::uint8_t>& bytes);

}  // namespace engine
