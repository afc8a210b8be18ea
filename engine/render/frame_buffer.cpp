/*
 * Keeps a frame as rows of opaque pixels plus a stencil plane of the same size, made only when
 * first asked for. Clear and SetPixel stay inside the frame and write alpha 255. Resizing or
 * loading a picture replaces the pixels and drops the stencil. Saving encodes the PNG in memory
 * first, then replaces the target file.
 */
#include "engine/render/frame_buffer.h"

#include "engine/graphics/image_codec.h"
#include "engine/runtime/regular_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <span>
#include <system_error>

namespace engine::render {

namespace {

std::uint8_t ChannelByte(float v) {
    // Written as !(v > 0) so that a NaN also gives 0 instead of reaching the cast, where it would
    // be undefined. The 0.5 below rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

// Fills n pixels with one colour: a block of the pattern, then copies of it, which the C
// library's copy writes as wide as the processor allows while the block stays in the cache.
void Fill(Color32* p, std::size_t n, Color32 c) {
    constexpr std::size_t kBlock = 1024;  // pixels: 4 KB
    const std::size_t first = std::min(n, kBlock);
    std::fill(p, p + first, c);
    // Each copy reads the block already filled and writes past it, so source and target do not
    // overlap. With n = 2500 the copies are 1024 and 452 pixels; up to n = 1024 there are none.
    for (std::size_t done = first; done < n; done += kBlock)
        std::memcpy(static_cast<void*>(p + done), p, std::min(kBlock, n - done) * sizeof(Color32));
}

}  // namespace

// Rectangles that do not meet give crossed edges, not zeros: x 0..4 with 6..9 gives 6..4, which
// empty() reports and width() shows as negative.
PixelRect PixelRect::Intersect(const PixelRect& o) const {
    return {std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax), std::min(yMax, o.yMax)};
}

FrameBuffer::FrameBuffer(int width, int height) { Resize(width, height); }

void FrameBuffer::Resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    pixels_.assign(std::size_t(width_) * std::size_t(height_), Color32(0, 0, 0, 255));
    // The plane must be emptied, because stencil() compares only pixel counts: going from 4x2 to
    // 2x4 keeps the count at 8 and would keep the old mask.
    stencil_.clear();
    stencilUsed_ = false;
}

void FrameBuffer::Clear(Color color) { Clear(color, bounds()); }

void FrameBuffer::Clear(Color color, const PixelRect& area) {
    PixelRect r = area.Intersect(bounds());
    if (r.empty()) return;
    const Color32 c(ChannelByte(color.r), ChannelByte(color.g), ChannelByte(color.b), 255);
    if (r.xMin == 0 && r.xMax == width_) {  // whole rows: one run
        Fill(pixels_.data() + std::size_t(r.yMin) * std::size_t(width_), std::size_t(r.height()) * std::size_t(width_), c);
        return;
    }
    for (int y = r.yMin; y < r.yMax; ++y)
        Fill(pixels_.data() + std::size_t(y) * std::size_t(width_) + std::size_t(r.xMin), std::size_t(r.width()), c);
}

Color32 FrameBuffer::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
}

void FrameBuffer::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    c.a = 255;
    pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = c;
}

std::vector<std::uint8_t>& FrameBuffer::stencil() {
    if (stencil_.size() != pixels_.size()) stencil_.assign(pixels_.size(), 0);
    // The caller gets a writable reference, so merely asking counts as use and makes the next
    // ClearStencil() do its work.
    stencilUsed_ = true;
    return stencil_;
}

void FrameBuffer::ClearStencil() {
    if (!stencilUsed_) return;
    std::fill(stencil_.begin(), stencil_.end(), std::uint8_t(0));
    stencilUsed_ = false;
}

void FrameBuffer::ClearStencil(const PixelRect& area) {
    // Without a plane there is nothing to zero, and none is made. stencilUsed_ stays as it is,
    // since rows outside `area` may still hold values.
    if (stencil_.size() != pixels_.size()) return;
    PixelRect r = area.Intersect(bounds());
    for (int y = r.yMin; y < r.yMax; ++y) {
        std::uint8_t* row = stencil_.data() + std::size_t(y) * std::size_t(width_);
        std::fill(row + r.xMin, row + r.xMax, std::uint8_t(0));
    }
}

std::vector<std::uint8_t> FrameBuffer::EncodeToPNG() const {
    std::string error;
    return EncodePng(pixels_, width_, height_, false, error);
}

bool FrameBuffer::SavePNG(const std::string& path, std::string& error) const {
    // Refused before the frame is encoded: a folder, a link or a special file at the path.
    if (std::string problem = CheckReplaceable(path); !problem.empty()) {
        error = "cannot write the screenshot: " + problem;
        return false;
    }
    std::vector<std::uint8_t> png = EncodeToPNG();
    if (png.empty()) {
        error = "the frame could not be encoded";
        return false;
    }
    std::error_code ec;
    std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    if (!ReplaceRegularFile(path, png, error)) {
        error = "cannot write the screenshot: " + error;
        return false;
    }
    return true;
}

bool FrameBuffer::LoadPNG(const std::string& path, std::string& error) {
    std::string bytes;
    DecodedImage picture;
    if (!ReadRegularFile(path, kMaxPictureFileBytes, bytes, error)) return false;
    auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (SniffImageFile(data) != ImageFileKind::Png) {
        error = path + ": not a PNG";
        return false;
    }
    if (!DecodeImage(data, picture, error)) {
        error = path + ": " + error;
        return false;
    }
    // The frame changes only from here on, so a failed read or decode leaves the old picture and
    // stencil in place.
    width_ = picture.width;
    height_ = picture.height;
    pixels_ = std::move(picture.pixels);
    for (Color32& p : pixels_) p.a = 255;
    stencil_.clear();
    stencilUsed_ = false;
    return true;
}

}  // namespace engine::render
