// A text file shipped with the game: its raw bytes and its text.
#pragma once

#include "engine/resources/asset.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TextAsset : public Asset {
public:
    TextAsset(std::string name, std::vector<std::uint8_t> bytes);

    // The bytes read as UTF-8: a leading byte-order mark is dropped and each invalid sequence
    // becomes U+FFFD, so the text is always valid UTF-8.
    const std::string& text() const;
    // The file's bytes exactly as stored.
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    // The file extensions a text asset may have, in the order they are looked for.
    static constexpr std::array<std::string_view, 9> kExtensions = {
        ".txt", ".json", ".bytes", ".csv", ".xml", ".html", ".htm", ".yaml", ".fnt"};

    // Loads the text asset at a resource path (without extension); null when there is none.
    static std::shared_ptr<TextAsset> LoadResource(std::string_view path);
    // Reads a file; null (and a logged error) when it cannot be read.
    static std::shared_ptr<TextAsset> FromFile(const std::string& file);

    // The UTF-8 cleaning that text() applies.
    static std::string DecodeUtf8(std::string_view bytes);

private:
    std::vector<std::uint8_t> bytes_;
    mutable std::once_flag decoded_;
    mutable std::string text_;
};

}  // namespace engine
