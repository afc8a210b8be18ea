/*
 * Checks Base64 text and the binary reader and writer, mostly by comparing exact bytes and then
 * reading them back. What BinaryWriter puts out is fed to BinaryReader, which has to make the same
 * calls in the same order, as the data carries no type marks. The remaining tests give the reader
 * short or malformed input and check which error comes out and where the position stays.
 */
#include "engine/runtime/base64.h"
#include "engine/runtime/binary_io.h"
#include "engine/runtime/errors.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace engine;

using Bytes = std::vector<std::uint8_t>;

TEST(Base64, StandardVectors) {
    struct Case {
        const char* plain;
        const char* encoded;
    };
    // Lengths 0 to 6 cover each remainder of a division by three: one byte left over pads with two
    // signs, two bytes with one.
    const Case cases[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(Base64Encode(std::string_view(c.plain)), c.encoded);
        Bytes decoded = Base64Decode(c.encoded);
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), c.plain);
    }
    // Every byte value, and the two characters past the letters and digits.
    Bytes all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
    EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
    // The bits 11111011 11111111 split into 62, 63 and 60, which are '+', '/' and '8'.
    EXPECT_EQ(Base64Encode(Bytes{0xFB, 0xFF}), "+/8=");
    // White space is skipped.
    EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy "), (Bytes{'f', 'o', 'o', 'b', 'a', 'r'}));
}

TEST(Base64, RejectsMalformedText) {
    // Among these are wrong amounts of padding, data after padding, a stray character and the URL
    // variant of the alphabet.
    const char* bad[] = {"Zg=", "Zg===", "Z===", "Zm9v!A==", "Zm=9", "Zm9vY", "====", "-_8="};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Base64Decode(text), FormatError);
        // Starts with one byte in it, so the check below proves that a failed decode empties the
        // output.
        Bytes out{1};
        EXPECT_FALSE(TryBase64Decode(text, out));
        EXPECT_TRUE(out.empty());
    }
}

TEST(BinaryIo, PrimitivesAreLittleEndianAndRoundTrip) {
    BinaryWriter w;
    w.WriteInt32(0x01020304);
    w.WriteInt16(-2);
    w.WriteBoolean(true);
    w.WriteSingle(1.0f);
    w.WriteDouble(-0.5);
    w.WriteInt64(std::numeric_limits<std::int64_t>::min());
    w.WriteString("h\xC3\xA9");  // "hé"
    w.WriteUInt32(0xFFFFFFFFu);
    // Four bytes of the int, FE FF for -2, one for true, then 1.0f, which is 3F800000 with its
    // lowest byte first: 11 in all.
    const Bytes expectedStart = {0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0x01, 0x00, 0x00, 0x80, 0x3F};
    // Must stop the test on failure, since the next line steps 11 bytes into the buffer.
    ASSERT_GE(w.Bytes().size(), expectedStart.size());
    EXPECT_EQ(Bytes(w.Bytes().begin(), w.Bytes().begin() + 11), expectedStart);

    BinaryReader r(w.Bytes());
    EXPECT_EQ(r.ReadInt32(), 0x01020304);
    EXPECT_EQ(r.ReadInt16(), -2);
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_EQ(r.ReadSingle(), 1.0f);
    EXPECT_EQ(r.ReadDouble(), -0.5);
    EXPECT_EQ(r.ReadInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(r.ReadString(), "h\xC3\xA9");
    EXPECT_EQ(r.ReadUInt32(), 0xFFFFFFFFu);
    EXPECT_TRUE(r.AtEnd());
}

TEST(BinaryIo, SevenBitLengths) {
    struct Case {
        std::int32_t value;
        Bytes bytes;
    };
    // Seven bits go into each byte, lowest first, and the top bit says that more follow. 300
    // leaves 0x2C in the low bits, written as 0xAC, then 300 >> 7 = 2. -1 is taken as 32 set bits:
    // four full groups and 0x0F.
    const std::vector<Case> cases = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {-1, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        BinaryWriter w;
        w.Write7BitEncodedInt(c.value);
        EXPECT_EQ(w.Bytes(), c.bytes);
        BinaryReader r(c.bytes);
        EXPECT_EQ(r.Read7BitEncodedInt(), c.value);
    }
    // A 200-byte string has a two-byte length prefix.
    BinaryWriter w;
    w.WriteString(std::string(200, 'x'));
    EXPECT_EQ(w.Bytes()[0], 0xC8);
    EXPECT_EQ(w.Bytes()[1], 0x01);
    EXPECT_EQ(w.Length(), 202u);
}

TEST(BinaryIo, TruncatedReadsThrowEndOfStreamAndKeepPosition) {
    BinaryWriter w;
    w.WriteInt32(7);
    w.WriteString("hello");
    Bytes full = w.Bytes();
    // The full data is 4 + 1 + 5 = 10 bytes, so each cut from 0 to 9 breaks the integer, the
    // length or the text.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        BinaryReader r(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
        try {
            r.ReadInt32();
            r.ReadString();
            ADD_FAILURE() << "read past the end";
        } catch (const IoError& e) {
            EXPECT_TRUE(e.IsEndOfStream());
            EXPECT_LE(r.Position(), cut);
        }
    }
    BinaryReader r(Bytes{1, 2, 3});
    EXPECT_THROW(r.ReadDouble(), IoError);
    // A failed read consumes nothing, so the three bytes can still be read one way or another
    // below.
    EXPECT_EQ(r.Position(), 0u);
    EXPECT_EQ(r.ReadByte(), 1);
    EXPECT_THROW(r.ReadBytes(3), IoError);
    EXPECT_EQ(r.ReadBytes(2), (Bytes{2, 3}));
    EXPECT_THROW(r.ReadByte(), IoError);
    EXPECT_THROW(r.set_Position(4), IoError);
}

TEST(BinaryIo, MalformedLengthsAndBadTextAreReported) {
    // Six continuation bytes: not a 32-bit length.
    BinaryReader tooLong(Bytes{0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
    EXPECT_THROW(tooLong.ReadString(), FormatError);
    // A negative length.
    BinaryReader negative(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
    try {
        negative.ReadString();
        ADD_FAILURE();
    } catch (const IoError& e) {
        // The same error type as for truncated data, so callers tell the two apart by this flag.
        EXPECT_FALSE(e.IsEndOfStream());
    }
    // A huge length with few bytes behind it must not allocate or read out of bounds.
    BinaryReader huge(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'a'});
    // The prefix decodes to 2147483647, the largest 32-bit length, with a single byte behind it.
    EXPECT_THROW(huge.ReadString(), IoError);
    // Invalid UTF-8 decodes to the replacement character.
    BinaryReader bad(Bytes{0x03, 'a', 0xFF, 'b'});
    // The literal is split because the hex escape would otherwise take the b as another digit.
    EXPECT_EQ(bad.ReadString(), "a\xEF\xBF\xBD" "b");
}

TEST(BinaryIo, ViewAndCopiesReadTheSameBytes) {
    // The length is given because the data contains null characters.
    const std::string data("\x02\x00\x00\x00", 4);
    BinaryReader view = BinaryReader::View(std::string_view(data));
    BinaryReader owned(Bytes{5, 0, 0, 0});
    // Taken before anything is read. Each reader then keeps its own position, so reading from the
    // copy does not advance the moved one.
    BinaryReader copy = owned;
    BinaryReader moved = std::move(owned);
    EXPECT_EQ(view.ReadInt32(), 2);
    EXPECT_EQ(copy.ReadInt32(), 5);
    EXPECT_EQ(moved.ReadInt32(), 5);
}

}  // namespace
