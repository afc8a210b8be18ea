/*
 * Finds the file for a resource path, keeps its raw bytes and turns them into valid UTF-8 text on
 * demand. LoadResource resolves the path and hands the file to FromFile, which builds the asset
 * from what was read. Decoding waits for the first text() call, and its result is kept as long as
 * the asset, so a caller that needs only bytes() does not pay for it.
 */
#include "engine/resources/text_asset.h"

#include "engine/log/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime/regular_file.h"

#include <filesystem>
#include <limits>

namespace engine {

TextAsset::TextAsset(std::string name, std::vector<std::uint8_t> bytes)
    : Asset(std::move(name)), bytes_(std::move(bytes)) {}

const std::string& TextAsset::text() const {
    // Threads may call text() at the same time: one decodes while the others wait. text_ is not
    // written again afterwards, so the returned reference holds for the asset's life.
    std::call_once(decoded_, [this] {
        text_ = DecodeUtf8(std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size()));
    });
    return text_;
}

std::string TextAsset::DecodeUtf8(std::string_view in) {
    if (in.size() >= 3 && in.substr(0, 3) == "\xEF\xBB\xBF") in.remove_prefix(3);
    std::string out;
    out.reserve(in.size());
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    std::size_t n = in.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) {
            out.push_back(char(c));
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, which rules out overlong forms,
        // surrogates and code points past U+10FFFF.
        std::size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c == 0xE0) len = 3, lo = 0xA0;
        else if (c >= 0xE1 && c <= 0xEC) len = 3;
        else if (c == 0xED) len = 3, hi = 0x9F;
        else if (c >= 0xEE && c <= 0xEF) len = 3;
        else if (c == 0xF0) len = 4, lo = 0x90;
        else if (c >= 0xF1 && c <= 0xF3) len = 4;
        else if (c == 0xF4) len = 4, hi = 0x8F;
        std::size_t good = 0;  // bytes of a valid prefix
        if (len > 0) {
            good = 1;
            while (good < len && i + good < n) {
                unsigned char b = p[i + good];
                unsigned char min = good == 1 ? lo : 0x80, max = good == 1 ? hi : 0xBF;
                if (b < min || b > max) break;
                ++good;
            }
        }
        if (len > 0 && good == len) {
            out.append(reinterpret_cast<const char*>(p + i), len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";  // one replacement for the longest broken prefix
            // E2 82 41 gives good = 2, so one U+FFFD stands for E2 82 and the loop goes on at 41
            // ('A'). A byte that cannot start a sequence has good = 0 and must still move i by
            // one, or the loop would not end.
            i += good > 0 ? good : 1;
        }
    }
    return out;
}

std::shared_ptr<TextAsset> TextAsset::FromFile(const std::string& file) {
    std::string text, error;
    if (!ReadRegularFile(file, std::numeric_limits<std::size_t>::max(), text, error)) {
        Debug::LogError("TextAsset: cannot read " + error);  // the error names the file
        return nullptr;
    }
    // stem() drops the folder and the last extension: "tables/progress.json" is named "progress".
    return std::make_shared<TextAsset>(std::filesystem::path(file).stem().string(),
                                       std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::shared_ptr<TextAsset> TextAsset::LoadResource(std::string_view path) {
    std::optional<std::string> file = Resources::FindFile(path, std::span<const std::string_view>(kExtensions));
    if (!file) return nullptr;
    return FromFile(*file);
}

}  // namespace engine
