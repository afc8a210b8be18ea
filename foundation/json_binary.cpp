#include "foundation/json_binary.h"

#include "foundation/json_arena.h"

#include "engine/runtime/base64.h"
#include "engine/runtime/binary_io.h"
#include "engine/runtime/files.h"
#include "engine/runtime/number_text.h"

#include <istream>
#include <iterator>
#include <limits>
#include <ostream>
#include <vector>

namespace {

void WriteTag(engine::BinaryWriter& writer, JsonTypeTag tag) { writer.WriteByte(static_cast<std::uint8_t>(tag)); }

// Placeholders and nodes of no kind write nothing; a container leaves them out of its count
// so that what it writes always reads back.
bool WritesSomething(const JsonNode& node) {
    return node.kind() != JsonNode::Kind::Pending && node.kind() != JsonNode::Kind::Node;
}

// The smallest encoded node (a tag and one byte), and the smallest object member (a key
// length byte and a node): a count that cannot fit in the remaining bytes is bad data.
constexpr std::size_t kMinNodeBytes = 2;
constexpr std::size_t kMinMemberBytes = 3;
// A file is read whole into memory; the limit only keeps the size within what a vector holds.
constexpr std::uint64_t kMaxFileBytes = std::numeric_limits<std::size_t>::max() / 2;

void CheckCount(const engine::BinaryReader& reader, std::int32_t count, std::size_t minBytes) {
    if (count > 0 && static_cast<std::size_t>(count) > reader.Remaining() / minBytes)
        throw engine::FormatError(std::string(JsonBinaryForm::kTruncated));
}

// Every node read goes into the document's blocks; a typed leaf holds the text its setter
// writes, as one made through that setter does.
JsonNodePtr ReadNode(engine::BinaryReader& reader, int depth, JsonArena& arena) {
    const std::uint8_t tag = reader.ReadByte();
    switch (static_cast<JsonTypeTag>(tag)) {
        case JsonTypeTag::Array: {
            if (depth > JsonBinaryForm::kMaxDepth) throw engine::FormatError(std::string(JsonBinaryForm::kTooDeep));
            const std::int32_t count = reader.ReadInt32();
            CheckCount(reader, count, kMinNodeBytes);
            JsonArray* array = arena.Make<JsonArray>();
            JsonNodePtr held = JsonNodePtr::Adopt(array);
            if (count > 0) array->Reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) array->AddItem(ReadNode(reader, depth + 1, arena));
            return held;
        }
        case JsonTypeTag::Object: {
            if (depth > JsonBinaryForm::kMaxDepth) throw engine::FormatError(std::string(JsonBinaryForm::kTooDeep));
            const std::int32_t count = reader.ReadInt32();
            CheckCount(reader, count, kMinMemberBytes);
            JsonObject* object = arena.Make<JsonObject>();
            JsonNodePtr held = JsonNodePtr::Adopt(object);
            if (count > 0) object->Reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) {
                std::string key = reader.ReadString();
                JsonNodePtr node = ReadNode(reader, depth + 1, arena);
                // An empty name is added as Add adds one: under a fresh GUID.
                if (key.empty())
                    object->Add(std::move(key), std::move(node));
                else
                    object->AddShared(arena.Name(key), std::move(node));
            }
            return held;
        }
        case JsonTypeTag::Value: return JsonNodePtr::Adopt(arena.MakeValue(reader.ReadString()));
        case JsonTypeTag::IntValue: return JsonNodePtr::Adopt(arena.MakeValue(engine::FormatInt32(reader.ReadInt32())));
        case JsonTypeTag::DoubleValue: return JsonNodePtr::Adopt(arena.MakeValue(engine::FormatDouble(reader.ReadDouble())));
        case JsonTypeTag::BoolValue:
            return JsonNodePtr::Adopt(arena.MakeValue(reader.ReadBoolean() ? JsonNode::kTrueWord : JsonNode::kFalseWord));
        case JsonTypeTag::FloatValue: return JsonNodePtr::Adopt(arena.MakeValue(engine::FormatFloat(reader.ReadSingle())));
    }
    throw engine::FormatError(std::string(JsonBinaryForm::kUnknownTag) + std::to_string(tag));
}

std::vector<std::uint8_t> Encode(const JsonNode& node) {
    engine::BinaryWriter writer;
    node.WriteBinary(writer);
    return writer.TakeBytes();
}

JsonNodePtr Decode(std::span<const std::uint8_t> bytes) {
    engine::BinaryReader reader = engine::BinaryReader::View(bytes);
    return JsonNode::ReadBinary(reader);
}

[[noreturn]] void CompressionUnavailable() {
    throw engine::Error(std::string(JsonBinaryForm::kCompressionUnavailable));
}

}  // namespace

void JsonNode::WriteBinary(engine::BinaryWriter&) const {}

void JsonArray::WriteBinary(engine::BinaryWriter& writer) const {
    std::int32_t count = 0;
    for (const auto& child : children_) count += WritesSomething(*child) ? 1 : 0;
    WriteTag(writer, JsonTypeTag::Array);
    writer.WriteInt32(count);
    for (const auto& child : children_) child->WriteBinary(writer);
}

void JsonObject::WriteBinary(engine::BinaryWriter& writer) const {
    std::int32_t count = 0;
    for (const Slot& member : members_) count += WritesSomething(*member.node) ? 1 : 0;
    WriteTag(writer, JsonTypeTag::Object);
    writer.WriteInt32(count);
    for (const Slot& member : members_) {
        if (!WritesSomething(*member.node)) continue;
        writer.WriteString(member.key());
        member.node->WriteBinary(writer);
    }
}

void JsonValue::WriteBinary(engine::BinaryWriter& writer) const {
    if (!hasText_) throw engine::ArgumentError("Cannot write a JSON value whose text is absent");
    const std::string_view text = View();
    // The first typed form whose setter gives back exactly this text.
    std::int32_t i = 0;
    if (!engine::TryParseInt32(text, i)) i = 0;
    if (engine::FormatInt32(i) == text) {
        WriteTag(writer, JsonTypeTag::IntValue);
        writer.WriteInt32(i);
        return;
    }
    float f = 0;
    if (!engine::TryParseFloat(text, f)) f = 0;
    if (engine::FormatFloat(f) == text) {
        WriteTag(writer, JsonTypeTag::FloatValue);
        writer.WriteSingle(f);
        return;
    }
    double d = 0;
    if (!engine::TryParseDouble(text, d)) d = 0;
    if (engine::FormatDouble(d) == text) {
        WriteTag(writer, JsonTypeTag::DoubleValue);
        writer.WriteDouble(d);
        return;
    }
    // The bool setter writes one of the two words, so only they survive its round trip.
    if (text == kTrueWord || text == kFalseWord) {
        WriteTag(writer, JsonTypeTag::BoolValue);
        writer.WriteBoolean(text == kTrueWord);
        return;
    }
    WriteTag(writer, JsonTypeTag::Value);
    writer.WriteString(text);
}

JsonNodePtr JsonNode::ReadBinary(engine::BinaryReader& reader) {
    struct Hold {
        JsonArena* arena;
        ~Hold() { arena->Close(); }
    } hold{JsonArena::Open(reader.Remaining())};
    try {
        return ReadNode(reader, 1, *hold.arena);
    } catch (const engine::IoError&) {
        throw engine::FormatError(std::string(JsonBinaryForm::kTruncated));
    }
}

void JsonNode::SaveBinaryToStream(std::ostream& stream) const {
    std::vector<std::uint8_t> bytes = Encode(*this);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!stream) throw engine::IoError("Could not write JSON binary data to the stream");
}

void JsonNode::SaveBinaryToFile(const std::string& path) const {
    // A fresh temporary file renamed over the old one: the file holds exactly the new bytes,
    // a failed save leaves the old file as it was, and no other file (a "<path>.tmp" of the
    // user's included) is ever opened for writing.
    std::string error;
    if (!engine::ReplaceFile(path, Encode(*this), error)) throw engine::IoError("Could not save " + path + ": " + error);
}

std::string JsonNode::SaveBinaryToBase64() const { return engine::Base64Encode(Encode(*this)); }

JsonNodePtr JsonNode::LoadBinaryFromStream(std::istream& stream) {
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad()) throw engine::IoError("Could not read JSON binary data from the stream");
    return Decode(bytes);
}

JsonNodePtr JsonNode::LoadBinaryFromFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    switch (engine::ReadFile(path, bytes, kMaxFileBytes, error)) {
        case engine::FileStatus::Ok: return Decode(bytes);
        case engine::FileStatus::Missing: throw engine::IoError("Could not find " + path);
        case engine::FileStatus::Failed: break;
    }
    throw engine::IoError("Could not read " + path + ": " + error);
}

JsonNodePtr JsonNode::LoadBinaryFromBase64(std::string_view text) { return Decode(engine::Base64Decode(text)); }

void JsonNode::SaveCompressedToStream(std::ostream&) const { CompressionUnavailable(); }
void JsonNode::SaveCompressedToFile(const std::string&) const { CompressionUnavailable(); }
std::string JsonNode::SaveCompressedToBase64() const { CompressionUnavailable(); }
JsonNodePtr JsonNode::LoadCompressedFromStream(std::istream&) { CompressionUnavailable(); }
JsonNodePtr JsonNode::LoadCompressedFromFile(const std::string&) { CompressionUnavailable(); }
JsonNodePtr JsonNode::LoadCompressedFromBase64(std::string_view) { CompressionUnavailable(); }
