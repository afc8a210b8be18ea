// Feeds arbitrary text to the JSON parser. Parsing may fail only with an engine error; a tree
// it returns must write in both text forms, read those back without error, take typed reads
// on every node, and survive a binary round trip unchanged.
#include "foundation/json_binary.h"
#include "foundation/json_parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    JsonNodePtr root;
    try {
        root = JsonParser::Parse(text);
    } catch (const engine::Error&) {
        return 0;
    }
    if (root.IsNull()) return 0;

    const std::string oneLine = root->ToString();
    JsonParser::Parse(oneLine);
    JsonParser::Parse(root->ToIndentedString(""));

    for (const JsonNodePtr& node : root->get_DeepChildren()) {
        (void)node->get_AsInt();
        (void)node->get_AsLong();
        (void)node->get_AsFloat();
        (void)node->get_AsDouble();
        (void)node->get_AsBool();
    }
    // The typed reads above attach nothing (every node is real), so the text is unchanged.
    if (root->ToString() != oneLine) std::abort();

    JsonNodePtr back = JsonNode::LoadBinaryFromBase64(root->SaveBinaryToBase64());
    if (back->ToString() != oneLine) std::abort();
    return 0;
}
