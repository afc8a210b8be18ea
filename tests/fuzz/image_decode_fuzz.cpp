// Feeds arbitrary bytes to the picture decoders (PNG by libpng, JPEG by libjpeg-turbo behind
// our signature check and size limit). A picture that decodes must be within the limits, hold
// exactly its pixels, and survive a PNG round trip unchanged.
#include "engine/graphics/image_codec.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Round trips cost time per pixel; large pictures are only checked for their size.
constexpr std::size_t kRoundTripPixels = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::DecodedImage picture;
    std::string error;
    const std::span<const std::uint8_t> bytes(data, size);
    if (!engine::DecodeImage(bytes, picture, error)) {
        Check(!error.empty());
        Check(picture.pixels.empty());
        return 0;
    }
    Check(picture.width >= 1 && picture.height >= 1);
    Check(picture.width <= engine::kMaxDecodeSide && picture.height <= engine::kMaxDecodeSide);
    Check(picture.pixels.size() == std::size_t(picture.width) * std::size_t(picture.height));
    Check(picture.kind == engine::SniffImageFile(bytes));
    if (picture.kind == engine::ImageFileKind::Jpeg) {
        for (const engine::Color32& p : picture.pixels) Check(p.a == 255);
    }
    if (picture.pixels.size() > kRoundTripPixels) return 0;

    auto png = engine::EncodePng(picture.pixels, picture.width, picture.height, true, error);
    Check(!png.empty());
    engine::DecodedImage back;
    Check(engine::DecodeImage(png, back, error));
    Check(back.width == picture.width && back.height == picture.height);
    Check(back.pixels == picture.pixels);
    return 0;
}
