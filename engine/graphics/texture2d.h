// Textures: pictures held in memory, read and written pixel by pixel, decoded from PNG or JPEG
// and encoded back. Pixel (0, 0) is the lower left corner; rows go up. A texture is an asset
// shared through std::shared_ptr.
//
// Pixel writes (SetPixel, SetPixels, LoadImage) change the picture at once; Apply publishes
// them to the renderer, which re-uploads a texture whose version() moved on.
#pragma once

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/resources/asset.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct DecodedImage;

// The numbers are stable: stored values and checks may use them.
enum class TextureFormat : int {
    Alpha8 = 1,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
};

enum class FilterMode : int { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode : int { Repeat = 0, Clamp = 1 };

class Texture : public Asset {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    Vector2 texelSize() const {
        return {width_ > 0 ? 1.0f / float(width_) : 0.0f, height_ > 0 ? 1.0f / float(height_) : 0.0f};
    }
    FilterMode filterMode() const { return filterMode_; }
    void set_filterMode(FilterMode mode) { filterMode_ = mode; }
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void set_wrapMode(TextureWrapMode mode) { wrapMode_ = mode; }
    int anisoLevel() const { return anisoLevel_; }
    void set_anisoLevel(int level) { anisoLevel_ = level; }

protected:
    explicit Texture(std::string name) : Asset(std::move(name)) {}
    int width_ = 0;
    int height_ = 0;

private:
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
    int anisoLevel_ = 1;
};

class Texture2D : public Texture {
public:
    // A picture of that size, every pixel clear (0, 0, 0, 0) (white for Alpha8 with alpha 0).
    // Sizes below 1 and above kMaxSide throw ArgumentError.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipmap = true);
    ~Texture2D() override;

    static constexpr int kMaxSide = 16384;

    TextureFormat format() const { return format_; }
    int mipmapCount() const;
    // False after Apply(..., makeNoLongerReadable = true): reading pixels then throws.
    bool isReadable() const { return readable_; }

    // Replaces the picture with the PNG or JPEG in `data` (told by its signature), taking its
    // size. A PNG becomes RGBA32 (RGB24 when it has no alpha), a JPEG RGB24. Returns false
    // (logged, the texture unchanged) for any other bytes, a damaged or cut-short file, and a
    // picture past the decoding limit of engine/graphics/image_codec.h (8192 a side, 64 M
    // pixels), which is refused before its pixels take memory.
    bool LoadImage(std::span<const std::uint8_t> data);
    bool LoadImage(const std::vector<std::uint8_t>& data) { return LoadImage(std::span<const std::uint8_t>(data)); }

    // The picture as file bytes. A JPEG has no alpha; quality is clamped to 1..100.
    std::vector<std::uint8_t> EncodeToPNG() const;
    std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;

    // Pixels outside the picture: GetPixel clamps (or wraps, with Repeat) the coordinates,
    // SetPixel ignores the write. Pixels are stored in the texture's format, so an RGB24
    // texture reads back alpha 1 and an Alpha8 one white with its alpha.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    // Bilinear sample at normalised coordinates.
    Color GetPixelBilinear(float u, float v) const;
    // Every pixel, row by row from the bottom; or a block of the picture. A block that does
    // not lie inside the picture throws ArgumentError, as does a colour list of the wrong size.
    std::vector<Color> GetPixels() const;
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    void SetPixels(std::span<const Color> colors);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(std::span<const Color32> colors);

    // Copies the block `source` (in screen pixels, the origin at the lower left) of the frame
    // drawn last into the picture at (destX, destY), as the frame shows: opaque, in the
    // texture's format. The parts of the block outside the frame, or outside the picture,
    // are left as they are. Called after drawing (at the end of the frame) it reads the frame
    // just drawn, windowed or headless. Without a display nothing was drawn: a warning is
    // logged and the picture is unchanged. Call Apply to publish the copy.
    void ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps = true);
    // What ReadPixels reads: the display's last frame (its pixels, rows from the bottom, and
    // size); the render layer sets it while a display is open, tests may too.
    struct ScreenFrame {
        const std::vector<Color32>* pixels = nullptr;
        int width = 0;
        int height = 0;
    };
    static void set_ScreenFrame(ScreenFrame frame);

    // Publishes the pixel changes to the renderer.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    // New size (and format), pixels cleared. Returns false for a size out of range.
    bool Resize(int width, int height);
    bool Resize(int width, int height, TextureFormat format, bool mipmap);

    // For the renderer: the picture as RGBA bytes, rows from the bottom, and a number that
    // changes on every Apply (and LoadImage / Resize).
    const std::vector<Color32>& rawPixels() const { return pixels_; }
    std::uint64_t version() const { return version_; }
    // For engine code that writes pixels in bulk (the font atlas): the stored pixels, already
    // in the texture's format. Call Apply after writing.
    std::vector<Color32>& mutablePixels() { return pixels_; }

    // Loads "<path>.png" (or .jpg / .jpeg) from the resource roots; null when none reads.
    static std::shared_ptr<Texture2D> LoadResource(std::string_view path);
    // Reads a picture file; null (logged) when it cannot be read or decoded.
    static std::shared_ptr<Texture2D> FromFile(const std::string& file);
    // 4 x 4 textures shared by everything that draws without a picture of its own.
    static const std::shared_ptr<Texture2D>& whiteTexture();
    static const std::shared_ptr<Texture2D>& blackTexture();

    // The extensions a picture in the resources may have, in the order they are looked for.
    static constexpr std::string_view kExtensions[] = {".png", ".jpg", ".jpeg"};

private:
    // The decoded picture becomes the texture's pixels, size and format.
    void TakePicture(DecodedImage&& picture);
    void CheckReadable() const;
    std::size_t Index(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }
    Color32 Store(Color c) const;
    Color Read(Color32 c) const;

    TextureFormat format_;
    bool mipmap_;
    bool readable_ = true;
    std::vector<Color32> pixels_;
    std::uint64_t version_ = 1;
};

}  // namespace engine
