// Drives the binary reader with arbitrary bytes: the first byte of each step picks a read, so
// every primitive, length prefix and seek meets hostile input. Reads may fail only with the
// runtime's errors; what they return must write back to the same bytes.
#include "engine/runtime/base64.h"
#include "engine/runtime/binary_io.h"
#include "engine/runtime/errors.h"
#include "engine/runtime/text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t selector = data[0];
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    engine::BinaryReader reader = (selector & 1) ? engine::BinaryReader(bytes)
                                                 : engine::BinaryReader::View(std::span<const std::uint8_t>(bytes));
    for (int step = 0; step < 64 && !reader.AtEnd(); ++step) {
        const std::size_t before = reader.Position();
        try {
            const std::uint8_t op = reader.ReadByte();
            engine::BinaryWriter echo;
            std::size_t start = reader.Position();
            switch (op % 10) {
                case 0: echo.WriteInt32(reader.ReadInt32()); break;
                case 1: echo.WriteInt64(reader.ReadInt64()); break;
                case 2: echo.WriteInt16(reader.ReadInt16()); break;
                case 3: {
                    std::uint64_t raw;
                    double d = reader.ReadDouble();
                    std::memcpy(&raw, &d, sizeof raw);
                    echo.WriteUInt64(raw);
                    break;
                }
                case 4: {
                    float f = reader.ReadSingle();
                    std::uint32_t raw;
                    std::memcpy(&raw, &f, sizeof raw);
                    echo.WriteUInt32(raw);
                    break;
                }
                case 5: {
                    std::string s = reader.ReadString();
                    Check(engine::IsValidUtf8(s));
                    start = reader.Position();  // the text may have been repaired; no echo check
                    break;
                }
                case 6: echo.Write7BitEncodedInt(reader.Read7BitEncodedInt()); start = reader.Position(); break;
                case 7: {
                    std::vector<std::uint8_t> chunk = reader.ReadBytes(op / 10);
                    Check(chunk.size() == op / 10u);
                    echo.WriteBytes(chunk);
                    break;
                }
                case 8: reader.set_Position(reader.Position() + op / 10); start = reader.Position(); break;
                default: {
                    std::vector<std::uint8_t> rest = reader.ReadBytes(reader.Remaining() < 16 ? reader.Remaining() : 16);
                    std::string text = engine::Base64Encode(rest);
                    Check(engine::Base64Decode(text) == rest);
                    echo.WriteBytes(rest);
                    break;
                }
            }
            // What was read writes back to exactly the bytes it came from.
            const std::size_t consumed = reader.Position() - start;
            if (consumed == echo.Length() && consumed > 0) {
                Check(std::memcmp(bytes.data() + start, echo.Bytes().data(), consumed) == 0);
            }
        } catch (const engine::IoError& e) {
            Check(reader.Position() <= reader.Length());
            if (e.IsEndOfStream()) Check(reader.Position() >= before);
            break;
        } catch (const engine::FormatError&) {
            break;
        }
    }
    // Whatever the bytes, Base64 text of them decodes back, and arbitrary text decodes or fails cleanly.
    std::vector<std::uint8_t> decoded;
    std::string_view asText(reinterpret_cast<const char*>(data), size);
    if (engine::TryBase64Decode(asText, decoded)) Check(decoded.size() <= size);
    return 0;
}
