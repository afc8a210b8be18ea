// Composite formatting: Format("{0} of {1}", a, b). A placeholder is {index[,width][:format]};
// "{{" and "}}" stand for single braces. Arguments are inserted as text and never read as
// formats themselves, so a player name containing "{0}" comes out as it is. A malformed
// format or an index past the arguments is a FormatError.
//
// Numbers take the standard formats G, F, N, D, X, E, P and R with an optional precision
// ("F2", "D3", "N0") and simple custom patterns ("00", "0.0#", "#,##0", "0%", quoted text,
// sections split by ';'). Other argument kinds ignore the format. Width pads with spaces on
// the left (positive) or right (negative), counted in UTF-16 units.
//
// Format() formats numbers with the invariant culture; pass Culture::Current() first to get
// the player's separators in display text.
#pragma once

#include "engine/runtime/culture.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class FormatArg {
public:
    enum class Kind { Null, Bool, Int, UInt, Float, Double, Text };

    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(bool value) : kind_(Kind::Bool), int_(value ? 1 : 0) {}
    FormatArg(char value) : kind_(Kind::Text), text_(1, value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    FormatArg(T value) : bytes_(static_cast<int>(sizeof(T))) {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Int;
            int_ = static_cast<std::int64_t>(value);
        } else {
            kind_ = Kind::UInt;
            uint_ = static_cast<std::uint64_t>(value);
        }
    }
    FormatArg(float value) : kind_(Kind::Float), double_(static_cast<double>(value)) {}
    FormatArg(double value) : kind_(Kind::Double), double_(value) {}
    // A null pointer is the empty text.
    FormatArg(const char* value) : kind_(value ? Kind::Text : Kind::Null), text_(value ? value : "") {}
    FormatArg(std::string_view value) : kind_(Kind::Text), text_(value) {}
    FormatArg(const std::string& value) : kind_(Kind::Text), text_(value) {}
    // An absent optional is the empty text.
    template <typename T>
    FormatArg(const std::optional<T>& value) {
        if (value) *this = FormatArg(*value);
    }
    // Anything with a ToString() (vectors, colours, GUIDs, ...).
    template <typename T>
        requires requires(const T& t) {
            { t.ToString() } -> std::convertible_to<std::string>;
        }
    FormatArg(const T& value) : kind_(Kind::Text), text_(value.ToString()) {}

    Kind kind() const { return kind_; }
    // The argument's text for the given format ("" for none).
    std::string ToText(std::string_view format, const Culture& culture) const;

private:
    Kind kind_ = Kind::Null;
    std::int64_t int_ = 0;
    std::uint64_t uint_ = 0;
    double double_ = 0.0;
    int bytes_ = 8;  // width of the integer type, for hexadecimal of negative numbers
    std::string text_;
};

std::string FormatArgs(const Culture& culture, std::string_view format, std::span<const FormatArg> args);
std::string FormatArgs(std::string_view format, std::span<const FormatArg> args);
// Arguments given as texts (for formats read from localisation tables).
std::string FormatTexts(std::string_view format, const std::vector<std::string>& args);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    const FormatArg list[] = {FormatArg(), FormatArg(args)...};
    return FormatArgs(Culture::Invariant(), format, std::span<const FormatArg>(list + 1, sizeof...(Args)));
}

template <typename... Args>
std::string Format(const Culture& culture, std::string_view format, const Args&... args) {
    const FormatArg list[] = {FormatArg(), FormatArg(args)...};
    return FormatArgs(culture, format, std::span<const FormatArg>(list + 1, sizeof...(Args)));
}

// One value with one format, as value.ToString(format) did: FormatValue(3.14159, "F2").
std::string FormatValue(const FormatArg& value, std::string_view format,
                        const Culture& culture = Culture::Invariant());

}  // namespace engine
