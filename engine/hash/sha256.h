// SHA-256 and HMAC-SHA-256, small and dependency-free. Used to turn machine identifiers into
// stable per-application identifiers without exposing the raw value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    void Update(const void* data, std::size_t size);
    void Update(std::string_view text) { Update(text.data(), text.size()); }
    // Finishes the hash; the object must not be updated afterwards.
    Digest Finish();

    static Digest Hash(std::string_view text);
    static std::string HexDigest(std::string_view text);
    static std::string ToHex(const Digest& digest);
    static Digest Hmac(std::string_view key, std::string_view message);

private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;  // bytes hashed so far
};

}  // namespace engine
