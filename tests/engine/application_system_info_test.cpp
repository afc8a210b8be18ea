/*
 * Checks SHA-256 and HMAC against fixed digests, then the machine description that uses hashing
 * for its identifier. The hash tests cover one-shot calls as well as Update calls followed by
 * Finish, which must agree. The SystemInfo tests show that the identifier depends on the machine
 * id without exposing it. Overrides of SystemInfo are shared static state, so Reset comes before
 * reading real values and after overriding them.
 */
#include "engine/core/application.h"
#include "engine/hash/sha256.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using engine::Sha256;
using engine::SystemInfo;

TEST(Sha256, KnownDigests) {
    struct Case {
        std::string input;
        const char* hex;
    };
    // Padding adds a marker byte and an 8-byte length: 55 + 1 + 8 fills one 64-byte block exactly,
    // 56 bytes spill into a second block, and 64 bytes need a further block of padding alone.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // 55, 56 and 64 bytes: the padding edges.
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.size());
        EXPECT_EQ(Sha256::HexDigest(c.input), c.hex);
    }
    // Fed in uneven pieces, the same digest.
    Sha256 h;
    std::string text(1000, 'x');
    // The pieces are 1, 14, 27 and so on up to 105 bytes, then 21, so they fall short of, cross
    // and exceed a 64-byte block at shifting offsets. The index advances by the old step before
    // the step changes, and substr trims the last piece to the text.
    for (std::size_t i = 0, step = 1; i < text.size(); i += step, step = step % 97 + 13) {
        h.Update(std::string_view(text).substr(i, step));
    }
    EXPECT_EQ(Sha256::ToHex(h.Finish()), Sha256::HexDigest(text));
}

TEST(Sha256, HmacKnownValues) {
    EXPECT_EQ(Sha256::ToHex(Sha256::Hmac(std::string(20, '\x0b'), "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(Sha256::ToHex(Sha256::Hmac("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // A key longer than a block is hashed first.
    EXPECT_EQ(Sha256::ToHex(Sha256::Hmac(std::string(131, '\xaa'),
                                         "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(SystemInfo, IdentifierIsAStableKeyedHashOfTheMachineId) {
    const std::string id = "0123456789abcdef0123456789abcdef";
    std::string hashed = SystemInfo::HashMachineId(id);
    EXPECT_EQ(hashed.size(), 64u);
    EXPECT_EQ(hashed.find_first_not_of("0123456789abcdef"), std::string::npos);
    // A trailing newline does not count, so an id read straight from a file matches one read by
    // line.
    EXPECT_EQ(hashed, SystemInfo::HashMachineId(id + "\n"));
    EXPECT_NE(hashed, SystemInfo::HashMachineId("fedcba9876543210fedcba9876543210"));
    EXPECT_NE(hashed, Sha256::HexDigest(id));  // keyed, so not the plain hash others can compute

    std::ifstream in("/etc/machine-id");
    std::string machineId;
    // Compared with the real machine id where one can be read; elsewhere this part is skipped
    // without failing.
    if (in && std::getline(in, machineId) && !machineId.empty()) {
        SystemInfo::Reset();
        EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), SystemInfo::HashMachineId(machineId));
        EXPECT_EQ(SystemInfo::deviceUniqueIdentifier().find(machineId), std::string::npos);
    }
}

TEST(SystemInfo, DescribesThisMachineAndCanBeOverridden) {
    SystemInfo::Reset();
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    EXPECT_EQ(SystemInfo::operatingSystem().rfind("Linux ", 0), 0u) << SystemInfo::operatingSystem();
    EXPECT_FALSE(SystemInfo::deviceModel().empty());
    EXPECT_FALSE(SystemInfo::deviceName().empty());
    EXPECT_GE(SystemInfo::processorCount(), 1);
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    EXPECT_STREQ(engine::DeviceTypeName(SystemInfo::deviceType()), "Desktop");

    SystemInfo::set_operatingSystem("iPhone OS 8.1");
    SystemInfo::set_deviceModel("iPhone7,2");
    EXPECT_EQ(SystemInfo::operatingSystem(), "iPhone OS 8.1");
    EXPECT_EQ(SystemInfo::deviceModel(), "iPhone7,2");
    // Drops both overrides, which would otherwise stay in place for later tests in the process.
    SystemInfo::Reset();
    EXPECT_NE(SystemInfo::operatingSystem(), "iPhone OS 8.1");
}

}  // namespace
