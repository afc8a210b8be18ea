// The software rasteriser: textured, tinted triangles and quads into a FrameBuffer.
//
// Positions are frame pixels (origin at the lower left corner, y up); a pixel is covered when
// its centre is inside the triangle, with edges shared by two triangles covering each pixel
// once (centres exactly on an edge belong to the triangle whose edge is a top or a left one).
// Texture coordinates and colours are interpolated linearly over the triangle; the texture
// is sampled by its filter mode (point or bilinear) and wrap mode (repeat or clamp), multiplied
// by the vertex colour, and blended over the frame as src * a + dst * (1 - a) on the stored
// sRGB values, without conversion to linear light (the way the game's screens were made).
//
// Fragments whose alpha is below 0.01 are dropped, so they neither colour nor mark the stencil.
#pragma once

#include "engine/graphics/texture2d.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/frame_buffer.h"

#include <cstdint>
#include <memory>
#include <span>

namespace engine::render {

struct RasterVertex {
    Vector2 position;
    Vector2 uv;
    Color color = Color::white();
};

struct DrawState {
    // Null draws the vertex colours alone (a white texture).
    const Texture2D* texture = nullptr;
    // Only pixels inside are touched.
    PixelRect clip = PixelRect::Everything();
    bool writeColor = true;
    // With stencilTest, only pixels whose stencil equals stencilRef are touched; with
    // stencilWrite, every touched pixel's stencil becomes stencilValue.
    bool stencilTest = false;
    std::uint8_t stencilRef = 0;
    bool stencilWrite = false;
    std::uint8_t stencilValue = 0;
};

class Rasterizer {
public:
    // With steadyTextures the caller promises that no texture drawn through this rasteriser
    // changes while it lives (a recording being rasterised): which columns of a texture's rows
    // hold any alpha is then looked at once and kept from draw to draw.
    explicit Rasterizer(FrameBuffer& frame, bool steadyTextures = false);
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    void DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const DrawState& state);
    // Corners in order around the quad (0-1-2 and 2-3-0 are drawn).
    void DrawQuad(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const RasterVertex& d,
                  const DrawState& state);
    // Every three vertices a triangle / every four a quad; a short tail is ignored.
    void DrawTriangles(std::span<const RasterVertex> vertices, const DrawState& state);
    void DrawQuads(std::span<const RasterVertex> vertices, const DrawState& state);

    // Pixels written (or tested, for stencil-only draws) since construction.
    std::uint64_t pixelsTouched() const { return touched_; }

    // The texture's colour at normalised coordinates, by its filter and wrap modes.
    static Color Sample(const Texture2D& texture, float u, float v);

    struct TextureRows;  // the alpha columns kept with steadyTextures

private:
    bool DrawAxisAlignedQuad(const RasterVertex* q, const DrawState& state);

    FrameBuffer& frame_;
    std::uint64_t touched_ = 0;
    std::unique_ptr<TextureRows> rows_;
};

}  // namespace engine::render
