// The lenient JSON text parser: a single pass over the text with a stack of open containers.
// It does not tell quoted strings from bare words (every leaf is a JsonValue holding its
// text), never checks that brackets match in kind, drops empty values, and fails only on a
// few structural faults, each an engine::Error with one of the messages below.
#pragma once

#include "foundation/json_node.h"

#include <string_view>

class JsonParser {
public:
    // The root container of the text (or the innermost one still open at its end), or absent
    // when the text holds no container.
    static JsonNodePtr Parse(std::string_view text) { return JsonNode::Parse(text); }

    // Containers nest at most this deep; deeper text fails with kTooDeep.
    static constexpr int kMaxDepth = 512;

    static constexpr std::string_view kTooManyClosingBrackets = "JSON parse error: too many closing brackets";
    static constexpr std::string_view kUnbalancedQuotes = "JSON parse error: unbalanced quotation marks";
    static constexpr std::string_view kTooDeep = "JSON parse error: containers nested too deep";
    static constexpr std::string_view kTruncatedEscape = "JSON parse error: escape sequence cut off by the end of the text";
    static constexpr std::string_view kBadHexEscape = "JSON parse error: \\u must be followed by four hexadecimal digits";
};
