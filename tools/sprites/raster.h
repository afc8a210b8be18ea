// The sprite generator's drawing: pictures of straight-alpha colour painted with shapes given
// by signed distance functions (negative inside, in pixels), anti-aliased over one pixel, and
// written as PNG. Everything is plain float arithmetic, so a build writes the same bytes each
// time.
//
//   sprites::Picture pic(64, 64);
//   pic.Paint([](sprites::Vec p) { return sprites::Circle(p, {32, 32}, 20); }, sprites::FromHex(0xFFCC40FF));
//   std::vector<std::uint8_t> png = sprites::EncodePng(pic);
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace sprites {

struct Vec {
    float x = 0.0f;
    float y = 0.0f;
};

struct Rgba {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

Rgba FromHex(std::uint32_t rrggbbaa);

// Rows from the top, as a PNG stores them; x right, y down.
class Picture {
public:
    Picture(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const Rgba& at(int x, int y) const { return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }

    // Paints `colour` over each pixel by the coverage of the shape at the pixel's centre.
    template <class Distance>
    void Paint(Distance distance, Rgba colour) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                float d = distance(Vec{float(x) + 0.5f, float(y) + 0.5f});
                float coverage = d <= -0.5f ? 1.0f : d >= 0.5f ? 0.0f : 0.5f - d;
                if (coverage > 0.0f) Over(x, y, colour, coverage);
            }
    }
    // Paints the colour `colourAt` gives for each pixel's centre over it (a gradient).
    template <class ColourAt>
    void PaintEach(ColourAt colourAt) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) Over(x, y, colourAt(Vec{float(x) + 0.5f, float(y) + 0.5f}), 1.0f);
    }
    // Copies `source` in with its upper left corner at (x, y).
    void Blit(const Picture& source, int x, int y);

private:
    void Over(int x, int y, Rgba colour, float coverage);

    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

// Shapes: the distance from p, in the units of p.
float Circle(Vec p, Vec centre, float radius);
// A box of half size `half` around `centre` whose corners are rounded by `radius`.
float Box(Vec p, Vec centre, Vec half, float radius = 0.0f);
// A line from a to b, `radius` thick on each side, with round ends.
float Segment(Vec p, Vec a, Vec b, float radius);
// A closed polygon.
float Polygon(Vec p, std::initializer_list<Vec> points);
float Ring(Vec p, Vec centre, float radius, float halfWidth);
// An ellipse of half axes `radii`; the distance is exact on the axes and close elsewhere,
// which is all a one-pixel edge needs.
float Ellipse(Vec p, Vec centre, Vec radii);
// p turned by `degrees` counter-clockwise around `centre` (y up): a shape drawn at p turns
// clockwise by as much.
Vec Rotate(Vec p, Vec centre, float degrees);

inline float Union(float a, float b) { return a < b ? a : b; }
inline float Intersect(float a, float b) { return a > b ? a : b; }
inline float Subtract(float a, float b) { return Intersect(a, -b); }

// The picture as a PNG file (RGBA, 8 bits a channel, rows unfiltered, no time stamp). Empty
// on failure.
std::vector<std::uint8_t> EncodePng(const Picture& picture);

}  // namespace sprites
