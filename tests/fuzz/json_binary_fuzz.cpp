// Feeds arbitrary bytes to the JSON binary reader. Reading may fail only with an engine
// error; a tree it returns must write back to bytes that read into the same tree.
#include "engine/runtime/binary_io.h"
#include "foundation/json_binary.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    JsonNodePtr root;
    try {
        engine::BinaryReader reader = engine::BinaryReader::View(std::span<const std::uint8_t>(data, size));
        root = JsonNode::ReadBinary(reader);
    } catch (const engine::Error&) {
        return 0;
    }
    engine::BinaryWriter writer;
    root->WriteBinary(writer);
    engine::BinaryReader again = engine::BinaryReader::View(std::span<const std::uint8_t>(writer.Bytes()));
    JsonNodePtr back = JsonNode::ReadBinary(again);
    if (!again.AtEnd()) std::abort();
    // Every text survives, and an empty key got its GUID on the first read, so the second
    // write gives the very same bytes.
    engine::BinaryWriter second;
    back->WriteBinary(second);
    if (second.Bytes() != writer.Bytes()) std::abort();
    return 0;
}
