#include "engine/graphics/texture2d.h"

#include "engine/log/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime/errors.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

bool SizeInRange(int width, int height) {
    return width >= 1 && height >= 1 && width <= Texture2D::kMaxSide && height <= Texture2D::kMaxSide;
}

int WrapCoordinate(int v, int size, TextureWrapMode mode) {
    if (mode == TextureWrapMode::Repeat) {
        int m = v % size;
        return m < 0 ? m + size : m;
    }
    return std::clamp(v, 0, size - 1);
}

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Rows from the bottom (ours) to rows from the top (files), as RGBA or RGB bytes.
std::vector<std::uint8_t> FileRows(const std::vector<Color32>& pixels, int width, int height, int channels) {
    std::vector<std::uint8_t> out(std::size_t(width) * std::size_t(height) * std::size_t(channels));
    std::size_t o = 0;
    for (int y = height - 1; y >= 0; --y) {
        const Color32* row = pixels.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            out[o++] = row[x].r;
            out[o++] = row[x].g;
            out[o++] = row[x].b;
            if (channels == 4) out[o++] = row[x].a;
        }
    }
    return out;
}

std::shared_ptr<Texture2D> SolidTexture(const char* name, Color color) {
    auto t = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32, false);
    t->set_name(name);
    std::vector<Color> pixels(16, color);
    t->SetPixels(pixels);
    t->Apply(false, false);
    return t;
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipmap)
    : Texture(""), format_(format), mipmap_(mipmap) {
    if (!SizeInRange(width, height))
        throw ArgumentError("texture size " + std::to_string(width) + " x " + std::to_string(height) +
                            " is out of range");
    width_ = width;
    height_ = height;
    pixels_.assign(std::size_t(width) * std::size_t(height), Store(Color::clear()));
}

Texture2D::~Texture2D() = default;

int Texture2D::mipmapCount() const {
    if (!mipmap_) return 1;
    int levels = 1;
    for (int side = std::max(width_, height_); side > 1; side /= 2) ++levels;
    return levels;
}

Color32 Texture2D::Store(Color c) const {
    Color32 v(c);
    switch (format_) {
        case TextureFormat::Alpha8: return {255, 255, 255, v.a};
        case TextureFormat::RGB24: return {v.r, v.g, v.b, 255};
        default: return v;
    }
}

Color Texture2D::Read(Color32 c) const { return Color(c); }

void Texture2D::CheckReadable() const {
    if (!readable_) throw InvalidOperationError("texture '" + name() + "' is not readable");
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> data) {
    if (data.empty() || data.size() > std::size_t(INT_MAX)) {
        Debug::LogError("Texture2D.LoadImage: no picture data");
        return false;
    }
    const auto* bytes = reinterpret_cast<const stbi_uc*>(data.data());
    const int length = static_cast<int>(data.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &w, &h, &channels)) {
        Debug::LogError(std::string("Texture2D.LoadImage: not a picture this can read (") + stbi_failure_reason() +
                        ")");
        return false;
    }
    if (!SizeInRange(w, h) || std::int64_t(w) * std::int64_t(h) > kMaxPixels) {
        Debug::LogError("Texture2D.LoadImage: picture of " + std::to_string(w) + " x " + std::to_string(h) +
                        " is too large");
        return false;
    }
    const bool isPng = data.size() >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G';
    stbi_uc* decoded = stbi_load_from_memory(bytes, length, &w, &h, &channels, 4);
    if (!decoded) {
        Debug::LogError(std::string("Texture2D.LoadImage: the picture does not decode (") + stbi_failure_reason() +
                        ")");
        return false;
    }
    const bool hasAlpha = channels == 2 || channels == 4;
    format_ = isPng && hasAlpha ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    width_ = w;
    height_ = h;
    pixels_.assign(std::size_t(w) * std::size_t(h), Color32());
    for (int y = 0; y < h; ++y) {
        const stbi_uc* src = decoded + std::size_t(h - 1 - y) * std::size_t(w) * 4;
        Color32* dst = pixels_.data() + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x, src += 4) dst[x] = {src[0], src[1], src[2], hasAlpha ? src[3] : std::uint8_t(255)};
    }
    stbi_image_free(decoded);
    readable_ = true;
    ++version_;
    return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    CheckReadable();
    const int channels = format_ == TextureFormat::RGB24 ? 3 : 4;
    std::vector<std::uint8_t> rows = FileRows(pixels_, width_, height_, channels);
    std::vector<std::uint8_t> out;
    if (!stbi_write_png_to_func(&AppendBytes, &out, width_, height_, channels, rows.data(), width_ * channels)) {
        Debug::LogError("Texture2D.EncodeToPNG: encoding failed");
        out.clear();
    }
    return out;
}

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const {
    CheckReadable();
    std::vector<std::uint8_t> rows = FileRows(pixels_, width_, height_, 3);
    std::vector<std::uint8_t> out;
    if (!stbi_write_jpg_to_func(&AppendBytes, &out, width_, height_, 3, rows.data(), std::clamp(quality, 1, 100))) {
        Debug::LogError("Texture2D.EncodeToJPG: encoding failed");
        out.clear();
    }
    return out;
}

Color Texture2D::GetPixel(int x, int y) const {
    CheckReadable();
    x = WrapCoordinate(x, width_, wrapMode());
    y = WrapCoordinate(y, height_, wrapMode());
    return Read(pixels_[Index(x, y)]);
}

void Texture2D::SetPixel(int x, int y, Color color) {
    CheckReadable();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[Index(x, y)] = Store(color);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    CheckReadable();
    float fx = u * float(width_) - 0.5f;
    float fy = v * float(height_) - 0.5f;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - float(x0), ty = fy - float(y0);
    auto at = [&](int x, int y) {
        return Read(pixels_[Index(WrapCoordinate(x, width_, wrapMode()), WrapCoordinate(y, height_, wrapMode()))]);
    };
    Color bottom = Color::LerpUnclamped(at(x0, y0), at(x0 + 1, y0), tx);
    Color top = Color::LerpUnclamped(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(bottom, top, ty);
}

std::vector<Color> Texture2D::GetPixels() const { return GetPixels(0, 0, width_, height_); }

std::vector<Color> Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
    CheckReadable();
    if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || x > width_ - blockWidth || y > height_ - blockHeight)
        throw ArgumentError("the pixel block lies outside the texture");
    std::vector<Color> out;
    out.reserve(std::size_t(blockWidth) * std::size_t(blockHeight));
    for (int row = 0; row < blockHeight; ++row)
        for (int col = 0; col < blockWidth; ++col) out.push_back(Read(pixels_[Index(x + col, y + row)]));
    return out;
}

void Texture2D::SetPixels(std::span<const Color> colors) { SetPixels(0, 0, width_, height_, colors); }

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors) {
    CheckReadable();
    if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || x > width_ - blockWidth || y > height_ - blockHeight)
        throw ArgumentError("the pixel block lies outside the texture");
    if (colors.size() != std::size_t(blockWidth) * std::size_t(blockHeight))
        throw ArgumentError("SetPixels needs " + std::to_string(blockWidth * blockHeight) + " colours, got " +
                            std::to_string(colors.size()));
    std::size_t i = 0;
    for (int row = 0; row < blockHeight; ++row)
        for (int col = 0; col < blockWidth; ++col) pixels_[Index(x + col, y + row)] = Store(colors[i++]);
}

std::vector<Color32> Texture2D::GetPixels32() const {
    CheckReadable();
    return pixels_;
}

void Texture2D::SetPixels32(std::span<const Color32> colors) {
    CheckReadable();
    if (colors.size() != pixels_.size())
        throw ArgumentError("SetPixels32 needs " + std::to_string(pixels_.size()) + " colours, got " +
                            std::to_string(colors.size()));
    for (std::size_t i = 0; i < colors.size(); ++i) pixels_[i] = Store(Color(colors[i]));
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
    (void)updateMipmaps;  // the renderer builds mipmaps from the picture when it uploads it
    ++version_;
    if (makeNoLongerReadable) readable_ = false;
}

bool Texture2D::Resize(int width, int height) { return Resize(width, height, format_, mipmap_); }

bool Texture2D::Resize(int width, int height, TextureFormat format, bool mipmap) {
    if (!SizeInRange(width, height)) return false;
    width_ = width;
    height_ = height;
    format_ = format;
    mipmap_ = mipmap;
    readable_ = true;
    pixels_.assign(std::size_t(width) * std::size_t(height), Store(Color::clear()));
    ++version_;
    return true;
}

std::shared_ptr<Texture2D> Texture2D::FromFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogError("Texture2D: cannot read " + file);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto texture = std::make_shared<Texture2D>(1, 1);
    if (!texture->LoadImage(bytes)) {
        Debug::LogError("Texture2D: " + file + " is not a picture this can read");
        return nullptr;
    }
    texture->set_name(std::filesystem::path(file).stem().string());
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::LoadResource(std::string_view path) {
    auto file = Resources::FindFile(path, std::span<const std::string_view>(kExtensions));
    if (!file) return nullptr;
    return FromFile(*file);
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    static const std::shared_ptr<Texture2D> t = SolidTexture("white", Color::white());
    return t;
}

const std::shared_ptr<Texture2D>& Texture2D::blackTexture() {
    static const std::shared_ptr<Texture2D> t = SolidTexture("black", Color::black());
    return t;
}

}  // namespace engine
