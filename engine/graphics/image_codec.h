// Picture files in memory, both ways: PNG (libpng) and JPEG (libjpeg-turbo), the decoders
// made and fuzzed for files from anywhere. Pixels are Color32 rows from the bottom, as
// textures and frames keep them, so nothing is flipped or copied on the way in or out.
//
//     engine::DecodedImage picture;
//     std::string error;
//     if (!engine::DecodeImage(bytes, picture, error)) Debug::LogError(error);
//     auto png = engine::EncodePng(picture.pixels, picture.width, picture.height, picture.hasAlpha, error);
//
// Decoding accepts only PNG and JPEG, told apart by their signatures, never by a name. The
// size is read from the file's header and checked against kMaxDecodeSide and
// kMaxDecodePixels before any pixel memory is taken; a file cut short, damaged, or with a
// warning from its decoder is refused whole. On failure `out` is left as it was.
#pragma once

#include "engine/math/color.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// The largest picture a file may hold: a side of 8192 and 64 M pixels (256 MiB as Color32).
constexpr int kMaxDecodeSide = 8192;
constexpr std::int64_t kMaxDecodePixels = std::int64_t(64) << 20;
// The largest picture file read from disk: the largest picture stored without compression.
constexpr std::size_t kMaxPictureFileBytes = std::size_t(kMaxDecodePixels) * 4;

enum class ImageFileKind { Unknown, Png, Jpeg };

struct DecodedImage {
    int width = 0;
    int height = 0;
    ImageFileKind kind = ImageFileKind::Unknown;
    // True for a PNG with an alpha channel or a transparent colour; pixels without one read
    // alpha 255.
    bool hasAlpha = false;
    std::vector<Color32> pixels;  // width * height, rows from the bottom
};

// The kind the leading bytes announce.
ImageFileKind SniffImageFile(std::span<const std::uint8_t> bytes);

bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error);

// `pixels` holds width * height values, rows from the bottom. The PNG keeps alpha only when
// `withAlpha`; the JPEG never has one, and `quality` is clamped to 1..100 (4:4:4 chroma from
// kJpegFullChromaQuality up, 4:2:0 below). Empty (with `error`) when encoding fails.
std::vector<std::uint8_t> EncodePng(std::span<const Color32> pixels, int width, int height, bool withAlpha,
                                    std::string& error);
constexpr int kJpegFullChromaQuality = 91;
std::vector<std::uint8_t> EncodeJpeg(std::span<const Color32> pixels, int width, int height, int quality,
                                     std::string& error);

}  // namespace engine
