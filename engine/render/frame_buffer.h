// The frame the renderer draws into: opaque RGB pixels of the screen's size (one byte per
// channel, kept as Color32 with alpha 255), rows from the bottom as in textures and screen
// coordinates, plus a stencil plane that masks use to clip what is drawn inside them.
#pragma once

#include "engine/math/color.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

// A rectangle of whole pixels: min edges inclusive, max edges exclusive.
struct PixelRect {
    int xMin = 0;
    int yMin = 0;
    int xMax = 0;
    int yMax = 0;

    bool empty() const { return xMax <= xMin || yMax <= yMin; }
    int width() const { return xMax - xMin; }
    int height() const { return yMax - yMin; }
    PixelRect Intersect(const PixelRect& o) const;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
    // Unbounded (in practice: larger than any frame).
    static PixelRect Everything() { return {-(1 << 30), -(1 << 30), 1 << 30, 1 << 30}; }
};

class FrameBuffer {
public:
    FrameBuffer() = default;
    FrameBuffer(int width, int height);

    // Sizes below 1 become 1; the pixels become black.
    void Resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    PixelRect bounds() const { return {0, 0, width_, height_}; }

    // Fills the frame (or a part of it) with an opaque colour; the alpha is dropped, as a
    // screen shows none.
    void Clear(Color color);
    void Clear(Color color, const PixelRect& area);

    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    const std::vector<Color32>& pixels() const { return pixels_; }
    std::vector<Color32>& pixels() { return pixels_; }

    // The stencil plane, all zero at the start of a frame (ClearStencil).
    std::vector<std::uint8_t>& stencil();
    void ClearStencil();
    // Zeroes the stencil of the rows of `area` only (bands of a frame drawn at once).
    void ClearStencil(const PixelRect& area);

    // The frame as a PNG (RGB, top row first).
    std::vector<std::uint8_t> EncodeToPNG() const;
    // Writes the PNG to `path`, which must be missing or a regular file: a folder, a link or
    // a special file there is an error before anything is written. Missing folders on the
    // way are made. The bytes go to a new temporary file beside it, renamed over the path
    // (engine/runtime/regular_file.h). On failure returns false and sets `error`.
    bool SavePNG(const std::string& path, std::string& error) const;
    // Reads a PNG (a regular file) into the frame, taking its size; false (and `error`) when
    // it does not read.
    bool LoadPNG(const std::string& path, std::string& error);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Color32> pixels_;
    std::vector<std::uint8_t> stencil_;
    bool stencilUsed_ = false;
};

}  // namespace engine::render
