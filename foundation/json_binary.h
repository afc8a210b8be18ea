// The binary form of the JSON model: one tag byte per node, then its content, in the layout
// of engine::BinaryWriter (little-endian numbers, strings as UTF-8 with a 7-bit-encoded byte
// length). A leaf is stored as an int, a float, a double or a bool when that type's setter
// gives back exactly the leaf's text, and as text otherwise, so a round trip keeps every text.
//
// Reading checks every count and length against the data: a bad tag, data that ends inside
// a node, and nesting deeper than kMaxDepth are all engine::FormatError.
#pragma once

#include "foundation/json_node.h"

#include <cstdint>
#include <string_view>

enum class JsonTypeTag : std::uint8_t {
    Array = 1,
    Object = 2,
    Value = 3,
    IntValue = 4,
    DoubleValue = 5,
    BoolValue = 6,
    FloatValue = 7,
};

struct JsonBinaryForm {
    static constexpr int kMaxDepth = 512;
    // Followed by the tag's number in decimal.
    static constexpr std::string_view kUnknownTag = "JSON binary data has an unknown node tag: ";
    static constexpr std::string_view kTruncated = "JSON binary data ends inside a node";
    static constexpr std::string_view kTooDeep = "JSON binary data nests containers too deep";
    static constexpr std::string_view kCompressionUnavailable = "Compressed JSON binary data is not available";
};
