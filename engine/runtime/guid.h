// 128-bit identifiers. NewGuid makes a random version-4 one; its text is the 36-character
// lower-case form "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" (y one of 8, 9, a, b).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct Guid {
    // The bytes in the order their hexadecimal digits appear in the text.
    std::array<std::uint8_t, 16> bytes{};

    static Guid NewGuid();
    static Guid Empty() { return {}; }

    std::string ToString() const;
    // Accepts the 36-character form (either case), optionally in braces, or 32 digits with no
    // hyphens. Parse throws FormatError on anything else.
    static bool TryParse(std::string_view text, Guid& result);
    static Guid Parse(std::string_view text);

    friend bool operator==(const Guid&, const Guid&) = default;
};

}  // namespace engine
