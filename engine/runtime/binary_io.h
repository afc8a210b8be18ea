// Little-endian binary writer and reader for our file formats. Strings are UTF-8 with a
// 7-bit-encoded byte length in front. Every read is bounds-checked: reading past the end throws
// IoError of kind EndOfStream and leaves the position where it was; a malformed length
// prefix throws FormatError (too many bytes) or IoError (negative length).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class BinaryWriter {
public:
    BinaryWriter() = default;

    void WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
    void WriteByte(std::uint8_t value) { bytes_.push_back(value); }
    void WriteSByte(std::int8_t value) { WriteByte(static_cast<std::uint8_t>(value)); }
    void WriteInt16(std::int16_t value) { WriteLittle(static_cast<std::uint16_t>(value), 2); }
    void WriteUInt16(std::uint16_t value) { WriteLittle(value, 2); }
    void WriteInt32(std::int32_t value) { WriteLittle(static_cast<std::uint32_t>(value), 4); }
    void WriteUInt32(std::uint32_t value) { WriteLittle(value, 4); }
    void WriteInt64(std::int64_t value) { WriteLittle(static_cast<std::uint64_t>(value), 8); }
    void WriteUInt64(std::uint64_t value) { WriteLittle(value, 8); }
    void WriteSingle(float value);
    void WriteDouble(double value);
    // 7 bits per byte, low bits first, high bit set on every byte but the last. Negative
    // values take five bytes.
    void Write7BitEncodedInt(std::int32_t value);
    // The byte length (7-bit encoded) then the bytes; the text is written as given.
    void WriteString(std::string_view value);
    void WriteBytes(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }
    std::size_t Length() const { return bytes_.size(); }

private:
    void WriteLittle(std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes_;
};

class BinaryReader {
public:
    // Reads a copy it owns.
    explicit BinaryReader(std::vector<std::uint8_t> bytes);
    // Reads bytes the caller keeps alive while the reader is used.
    static BinaryReader View(std::span<const std::uint8_t> bytes);
    static BinaryReader View(std::string_view bytes);

    BinaryReader(const BinaryReader& other);
    BinaryReader& operator=(const BinaryReader& other);
    BinaryReader(BinaryReader&& other) noexcept;
    BinaryReader& operator=(BinaryReader&& other) noexcept;

    // Any byte other than 0 reads as true.
    bool ReadBoolean() { return ReadByte() != 0; }
    std::uint8_t ReadByte();
    std::int8_t ReadSByte() { return static_cast<std::int8_t>(ReadByte()); }
    std::int16_t ReadInt16() { return static_cast<std::int16_t>(ReadLittle(2)); }
    std::uint16_t ReadUInt16() { return static_cast<std::uint16_t>(ReadLittle(2)); }
    std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadLittle(4)); }
    std::uint32_t ReadUInt32() { return static_cast<std::uint32_t>(ReadLittle(4)); }
    std::int64_t ReadInt64() { return static_cast<std::int64_t>(ReadLittle(8)); }
    std::uint64_t ReadUInt64() { return ReadLittle(8); }
    float ReadSingle();
    double ReadDouble();
    std::int32_t Read7BitEncodedInt();
    // Invalid UTF-8 in the string decodes to U+FFFD.
    std::string ReadString();
    // Exactly count bytes, or EndOfStream.
    std::vector<std::uint8_t> ReadBytes(std::size_t count);

    std::size_t Position() const { return position_; }
    // Seeking beyond the end throws EndOfStream; the end itself is allowed.
    void set_Position(std::size_t position);
    std::size_t Length() const { return view_.size(); }
    std::size_t Remaining() const { return view_.size() - position_; }
    bool AtEnd() const { return position_ >= view_.size(); }

private:
    BinaryReader() = default;
    void Require(std::size_t count) const;
    std::uint64_t ReadLittle(int count);

    std::vector<std::uint8_t> owned_;
    std::span<const std::uint8_t> view_;
    std::size_t position_ = 0;
};

}  // namespace engine
