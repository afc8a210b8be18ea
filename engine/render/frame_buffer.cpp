#include "engine/render/frame_buffer.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine::render {

namespace {

std::uint8_t ChannelByte(float v) {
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
    for (std::size_t done = first; done < n; done += kBlock)
        std::memcpy(static_cast<void*>(p + done), p, std::min(kBlock, n - done) * sizeof(Color32));
}

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    return {std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax), std::min(yMax, o.yMax)};
}

FrameBuffer::FrameBuffer(int width, int height) { Resize(width, height); }

void FrameBuffer::Resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    pixels_.assign(std::size_t(width_) * std::size_t(height_), Color32(0, 0, 0, 255));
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
    stencilUsed_ = true;
    return stencil_;
}

void FrameBuffer::ClearStencil() {
    if (!stencilUsed_) return;
    std::fill(stencil_.begin(), stencil_.end(), std::uint8_t(0));
    stencilUsed_ = false;
}

void FrameBuffer::ClearStencil(const PixelRect& area) {
    if (stencil_.size() != pixels_.size()) return;
    PixelRect r = area.Intersect(bounds());
    for (int y = r.yMin; y < r.yMax; ++y) {
        std::uint8_t* row = stencil_.data() + std::size_t(y) * std::size_t(width_);
        std::fill(row + r.xMin, row + r.xMax, std::uint8_t(0));
    }
}

std::vector<std::uint8_t> FrameBuffer::EncodeToPNG() const {
    std::vector<std::uint8_t> rows(std::size_t(width_) * std::size_t(height_) * 3);
    std::size_t o = 0;
    for (int y = height_ - 1; y >= 0; --y) {
        const Color32* row = pixels_.data() + std::size_t(y) * std::size_t(width_);
        for (int x = 0; x < width_; ++x) {
            rows[o++] = row[x].r;
            rows[o++] = row[x].g;
            rows[o++] = row[x].b;
        }
    }
    std::vector<std::uint8_t> out;
    if (width_ > 0 && height_ > 0 &&
        !stbi_write_png_to_func(&AppendBytes, &out, width_, height_, 3, rows.data(), width_ * 3))
        out.clear();
    return out;
}

bool FrameBuffer::SavePNG(const std::string& path, std::string& error) const {
    std::vector<std::uint8_t> png = EncodeToPNG();
    if (png.empty()) {
        error = "the frame could not be encoded";
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    fs::path temp = target;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + temp.string();
            return false;
        }
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        error = "cannot write " + target.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool FrameBuffer::LoadPNG(const std::string& path, std::string& error) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "does not read");
        return false;
    }
    Resize(w, h);
    for (int y = 0; y < h; ++y) {
        const stbi_uc* src = data + std::size_t(h - 1 - y) * std::size_t(w) * 4;
        Color32* dst = pixels_.data() + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x, src += 4) dst[x] = {src[0], src[1], src[2], 255};
    }
    stbi_image_free(data);
    return true;
}

}  // namespace engine::render
