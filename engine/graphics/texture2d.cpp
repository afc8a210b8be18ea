/*
 * Keeps a picture as one row-major array of Color32, whatever its format, and narrows colours to
 * the format when they are written, so reads need no format work. Pixels come from a decoded
 * image, from colour writes or from the last screen frame. Writing them does not tell the
 * renderer: the version number moves only in Apply, Resize and a successful decode. Pixel access
 * first checks the readable flag, which Apply can clear and a resize or decode sets again. Loading
 * a file asks the prefetcher first and reads the disk only when it has nothing for that file.
 */
#include "engine/graphics/texture2d.h"

#include "engine/graphics/image_codec.h"
#include "engine/graphics/picture_prefetch.h"
#include "engine/log/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime/errors.h"
#include "engine/runtime/regular_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace engine {

namespace {

bool SizeInRange(int width, int height) {
    return width >= 1 && height >= 1 && width <= Texture2D::kMaxSide && height <= Texture2D::kMaxSide;
}

// C++ keeps the sign of the dividend in %, so a negative remainder is moved up by one size: with
// size 4, -1 becomes 3 under Repeat and 0 under Clamp. The size must be at least 1.
int WrapCoordinate(int v, int size, TextureWrapMode mode) {
    if (mode == TextureWrapMode::Repeat) {
        int m = v % size;
        return m < 0 ? m + size : m;
    }
    return std::clamp(v, 0, size - 1);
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
    // Clear goes through Store, so an RGB24 picture starts opaque black and an Alpha8 one white
    // with alpha 0.
    pixels_.assign(std::size_t(width) * std::size_t(height), Store(Color::clear()));
}

Texture2D::~Texture2D() = default;

// Halves the longer side down to 1, counting the full picture as a level: 256 x 64 gives 9 levels,
// and 5 x 5 gives 3 (5, 2, 1).
int Texture2D::mipmapCount() const {
    if (!mipmap_) return 1;
    int levels = 1;
    for (int side = std::max(width_, height_); side > 1; side /= 2) ++levels;
    return levels;
}

// Channels the format lacks are filled with 255 here. ARGB32 falls to the default and is held in
// the same order as RGBA32; only the format value differs.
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
    DecodedImage picture;
    std::string error;
    if (!DecodeImage(data, picture, error)) {
        Debug::LogError("Texture2D.LoadImage: " + error);
        return false;
    }
    TakePicture(std::move(picture));
    return true;
}

// Pixels are moved in as decoded, without passing through Store, and the mipmap setting stays as
// it was. The version moves here, so a loaded picture needs no Apply.
void Texture2D::TakePicture(DecodedImage&& picture) {
    format_ = picture.kind == ImageFileKind::Png && picture.hasAlpha ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    width_ = picture.width;
    height_ = picture.height;
    pixels_ = std::move(picture.pixels);
    readable_ = true;
    ++version_;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    CheckReadable();
    std::string error;
    std::vector<std::uint8_t> out = EncodePng(pixels_, width_, height_, format_ != TextureFormat::RGB24, error);
    if (out.empty()) Debug::LogError("Texture2D.EncodeToPNG: " + error);
    return out;
}

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const {
    CheckReadable();
    std::string error;
    std::vector<std::uint8_t> out = EncodeJpeg(pixels_, width_, height_, quality, error);
    if (out.empty()) Debug::LogError("Texture2D.EncodeToJPG: " + error);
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

// Pixel centres lie at half steps, hence the 0.5 shift. With width 4, u = 0.5 gives fx = 1.5, an
// even mix of columns 1 and 2. At u = 0, fx = -0.5 mixes columns -1 and 0, which Repeat turns into
// 3 and 0 and Clamp into 0 twice.
Color Texture2D::GetPixelBilinear(float u, float v) const {
    CheckReadable();
    float fx = u * float(width_) - 0.5f;
    float fy = v * float(height_) - 0.5f;
    // Floor, not a plain cast: a cast would turn -0.5 into 0 and leave a negative weight.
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
    // Comparing x with width_ - blockWidth avoids the sum x + blockWidth, which could overflow. In
    // a picture 4 wide, a block 2 wide may start at 2 but not at 3. An empty block passes and
    // gives an empty list.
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
    // Checked before the first write, so a list of the wrong length leaves the picture untouched.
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
    // The trip through Color and Store applies the format, so alpha given to an RGB24 texture is
    // dropped.
    for (std::size_t i = 0; i < colors.size(); ++i) pixels_[i] = Store(Color(colors[i]));
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
    (void)updateMipmaps;  // the renderer builds mipmaps from the picture when it uploads it
    ++version_;
    // Only the flag changes: the pixels stay in memory, and rawPixels still returns them.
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
    // Must follow the format_ assignment, because Store fills the missing channels by the new
    // format.
    pixels_.assign(std::size_t(width) * std::size_t(height), Store(Color::clear()));
    ++version_;
    return true;
}

std::shared_ptr<Texture2D> Texture2D::FromFile(const std::string& file) {
    auto texture = std::make_shared<Texture2D>(1, 1);
    DecodedImage picture;
    std::string bytes, error;
    // Outcomes that fail return null after logging, so the 1 x 1 texture made above never reaches
    // the caller without a picture in it.
    switch (PicturePrefetch::Take(file, picture, error)) {
        case PicturePrefetch::Outcome::Decoded:
            texture->TakePicture(std::move(picture));
            break;
        case PicturePrefetch::Outcome::ReadFailed:
            Debug::LogError("Texture2D: cannot read " + error);
            return nullptr;
        case PicturePrefetch::Outcome::DecodeFailed:
            Debug::LogError("Texture2D.LoadImage: " + error);
            Debug::LogError("Texture2D: " + file + " is not a picture this can read");
            return nullptr;
        case PicturePrefetch::Outcome::NotPrefetched:
            if (!ReadRegularFile(file, kMaxPictureFileBytes, bytes, error)) {
                Debug::LogError("Texture2D: cannot read " + error);
                return nullptr;
            }
            // LoadImage logs the decoder's reason and the line below adds the file name, the same
            // pair of messages as for a failed prefetch.
            if (!texture->LoadImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))) {
                Debug::LogError("Texture2D: " + file + " is not a picture this can read");
                return nullptr;
            }
            break;
    }
    texture->set_name(std::filesystem::path(file).stem().string());
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::LoadResource(std::string_view path) {
    auto file = Resources::FindFile(path, std::span<const std::string_view>(kExtensions));
    if (!file) return nullptr;
    return FromFile(*file);
}

// Built on the first call and shared from then on, so a pixel or wrap mode changed on it changes
// for every user.
const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    static const std::shared_ptr<Texture2D> t = SolidTexture("white", Color::white());
    return t;
}

const std::shared_ptr<Texture2D>& Texture2D::blackTexture() {
    static const std::shared_ptr<Texture2D> t = SolidTexture("black", Color::black());
    return t;
}

}  // namespace engine

namespace engine {
namespace {

// Holds a pointer to the frame's pixels, not a copy. The vector must outlive its use here, or be
// replaced by a frame with null pixels, which ReadPixels answers with a warning.
Texture2D::ScreenFrame& CurrentScreenFrame() {
    static Texture2D::ScreenFrame frame;
    return frame;
}

}  // namespace

void Texture2D::set_ScreenFrame(ScreenFrame frame) { CurrentScreenFrame() = frame; }

void Texture2D::ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps) {
    (void)recalculateMipMaps;  // mipmaps follow at Apply
    CheckReadable();
    const ScreenFrame& frame = CurrentScreenFrame();
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0) {
        Debug::LogWarning("Texture2D.ReadPixels: no frame has been drawn (no display is open); the picture is unchanged");
        return;
    }
    const int x0 = static_cast<int>(std::floor(source.xMin()));
    const int y0 = static_cast<int>(std::floor(source.yMin()));
    // Size and origin are floored separately: x 0.5 with width 2.9 reads columns 0 and 1.
    const int w = static_cast<int>(std::floor(std::abs(source.width)));
    const int h = static_cast<int>(std::floor(std::abs(source.height)));
    for (int y = 0; y < h; ++y) {
        const int sy = y0 + y, ty = destY + y;
        // One test clips against both the frame and the picture, and skipped pixels still advance
        // both sides together. With the source at 0 and destX = -2, frame column 2 lands in
        // picture column 0.
        if (sy < 0 || sy >= frame.height || ty < 0 || ty >= height_) continue;
        for (int x = 0; x < w; ++x) {
            const int sx = x0 + x, tx = destX + x;
            if (sx < 0 || sx >= frame.width || tx < 0 || tx >= width_) continue;
            Color32 c = (*frame.pixels)[std::size_t(sy) * std::size_t(frame.width) + std::size_t(sx)];
            // Frame alpha is discarded, so copying into an Alpha8 texture writes 255 to each pixel
            // copied.
            c.a = 255;
            pixels_[Index(tx, ty)] = Store(Color(c));
        }
    }
}

}  // namespace engine
