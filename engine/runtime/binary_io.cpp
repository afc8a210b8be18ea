/*
 * Writes values as bytes into a growing buffer and reads them back through a span and one moving
 * position. The reader works either on a vector it owns or on bytes the caller keeps, and after
 * construction both run through the same code. Nothing in the data marks a value's type, so reads
 * must follow the order and widths of the writes. Reads check the remaining length before
 * position_ moves, which keeps position_ within view_.
 */
#include "engine/runtime/binary_io.h"

#include "engine/runtime/errors.h"
#include "engine/runtime/text.h"

#include <bit>
#include <cstring>

namespace engine {

static_assert(sizeof(float) == 4 && sizeof(double) == 8, "IEEE single and double expected");

void BinaryWriter::WriteSingle(float value) { WriteLittle(std::bit_cast<std::uint32_t>(value), 4); }

void BinaryWriter::WriteDouble(double value) { WriteLittle(std::bit_cast<std::uint64_t>(value), 8); }

void BinaryWriter::Write7BitEncodedInt(std::int32_t value) {
    std::uint32_t v = static_cast<std::uint32_t>(value);
    while (v >= 0x80u) {
        // 300 is written as 0xAC 0x02: the cast keeps the low eight bits of v, and 0x80 says that
        // more follow. v is unsigned so that the shift brings in zeros and a negative number also
        // comes to an end.
        WriteByte(static_cast<std::uint8_t>(v | 0x80u));
        v >>= 7;
    }
    WriteByte(static_cast<std::uint8_t>(v));
}

void BinaryWriter::WriteString(std::string_view value) {
    // The prefix is a signed 32-bit length, and ReadString refuses negative ones.
    if (value.size() > 0x7FFFFFFFu) throw ArgumentOutOfRangeError("String too long to write.");
    Write7BitEncodedInt(static_cast<std::int32_t>(value.size()));
    bytes_.insert(bytes_.end(), value.begin(), value.end());
}

// Relies on owned_ being declared before view_: the vector must be in place before the span is
// pointed at it.
BinaryReader::BinaryReader(std::vector<std::uint8_t> bytes) : owned_(std::move(bytes)), view_(owned_) {}

BinaryReader BinaryReader::View(std::span<const std::uint8_t> bytes) {
    BinaryReader reader;
    reader.view_ = bytes;
    return reader;
}

BinaryReader BinaryReader::View(std::string_view bytes) {
    return View(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

BinaryReader::BinaryReader(const BinaryReader& other) { *this = other; }

BinaryReader& BinaryReader::operator=(const BinaryReader& other) {
    if (this == &other) return *this;
    // An owning reader's view_ covers its own owned_. The copy must then view its own vector,
    // since the source may be gone sooner; a plain view goes on pointing at the caller's bytes.
    bool owns = other.view_.data() == other.owned_.data() && !other.owned_.empty();
    owned_ = other.owned_;
    view_ = owns ? std::span<const std::uint8_t>(owned_) : other.view_;
    position_ = other.position_;
    return *this;
}

BinaryReader::BinaryReader(BinaryReader&& other) noexcept { *this = std::move(other); }

BinaryReader& BinaryReader::operator=(BinaryReader&& other) noexcept {
    if (this == &other) return *this;
    bool owns = other.view_.data() == other.owned_.data() && !other.owned_.empty();
    owned_ = std::move(other.owned_);
    view_ = owns ? std::span<const std::uint8_t>(owned_) : other.view_;
    position_ = other.position_;
    // Leaves the source as an empty reader, not one that still views bytes it gave away.
    other.view_ = {};
    other.position_ = 0;
    return *this;
}

void BinaryReader::Require(std::size_t count) const {
    // Subtracting cannot wrap, as position_ is at most view_.size(); position_ + count could for a
    // huge count.
    if (count > view_.size() - position_) {
        throw IoError("Unable to read beyond the end of the stream.", IoErrorKind::EndOfStream);
    }
}

std::uint8_t BinaryReader::ReadByte() {
    Require(1);
    return view_[position_++];
}

std::uint64_t BinaryReader::ReadLittle(int count) {
    Require(static_cast<std::size_t>(count));
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i) v |= std::uint64_t{view_[position_ + static_cast<std::size_t>(i)]} << (8 * i);
    position_ += static_cast<std::size_t>(count);
    return v;
}

float BinaryReader::ReadSingle() { return std::bit_cast<float>(static_cast<std::uint32_t>(ReadLittle(4))); }

double BinaryReader::ReadDouble() { return std::bit_cast<double>(ReadLittle(8)); }

std::int32_t BinaryReader::Read7BitEncodedInt() {
    const std::size_t start = position_;
    std::uint32_t value = 0;
    // Shifts 0 to 28 allow five bytes, enough for 32 bits. Each failure goes back to start, so no
    // half-read number is left behind.
    for (int shift = 0; shift < 35; shift += 7) {
        std::uint8_t b;
        try {
            b = ReadByte();
        } catch (...) {
            position_ = start;
            throw;
        }
        value |= static_cast<std::uint32_t>(b & 0x7Fu) << shift;
        if ((b & 0x80u) == 0) return static_cast<std::int32_t>(value);
    }
    position_ = start;
    throw FormatError("Too many bytes in what should have been a 7 bit encoded Int32.");
}

std::string BinaryReader::ReadString() {
    const std::size_t start = position_;
    std::int32_t length = Read7BitEncodedInt();
    if (length < 0) {
        // Goes back to before the length prefix, which has already been read.
        position_ = start;
        throw IoError("Invalid string length " + std::to_string(length) + ".");
    }
    if (static_cast<std::size_t>(length) > Remaining()) {
        position_ = start;
        throw IoError("Unable to read beyond the end of the stream.", IoErrorKind::EndOfStream);
    }
    std::string_view raw(reinterpret_cast<const char*>(view_.data() + position_), static_cast<std::size_t>(length));
    position_ += static_cast<std::size_t>(length);
    return SanitizeUtf8(raw);
}

std::vector<std::uint8_t> BinaryReader::ReadBytes(std::size_t count) {
    Require(count);
    std::vector<std::uint8_t> out(view_.begin() + static_cast<std::ptrdiff_t>(position_),
                                  view_.begin() + static_cast<std::ptrdiff_t>(position_ + count));
    position_ += count;
    return out;
}

void BinaryReader::set_Position(std::size_t position) {
    if (position > view_.size()) throw IoError("Cannot seek beyond the end of the stream.", IoErrorKind::EndOfStream);
    position_ = position;
}

}  // namespace engine
