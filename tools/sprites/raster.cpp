/*
 * Turns signed distances into float pixels and those pixels into PNG bytes. The shape functions
 * are pure: a caller combines them in a function passed to Picture::Paint, which converts each
 * distance to a coverage and hands it to Over to blend. Finished pictures can be copied into a
 * larger one with Blit, which replaces pixels instead of blending them. EncodePng comes last: it
 * rounds the floats to bytes and lets libpng append its output to a vector in memory.
 */
#include "tools/sprites/raster.h"

#include <png.h>

#include <algorithm>
#include <cmath>

namespace sprites {

Rgba FromHex(std::uint32_t v) {
    return {float((v >> 24) & 0xFF) / 255.0f, float((v >> 16) & 0xFF) / 255.0f, float((v >> 8) & 0xFF) / 255.0f,
            float(v & 0xFF) / 255.0f};
}

Picture::Picture(int width, int height)
    : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height)) {}

// Source-over blending for straight alpha: colours are weighted by their alpha and divided by the
// resulting alpha. Half coverage of an opaque red over a clear pixel gives outA 0.5 and keep 0, so
// red stays 1.0 and the edge does not darken. The caller must pass a position inside the picture,
// as nothing is clipped here.
void Picture::Over(int x, int y, Rgba colour, float coverage) {
    Rgba& dst = pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
    float a = colour.a * coverage;
    float outA = a + dst.a * (1.0f - a);
    // Nothing visible remains, and the divisions below would be by zero.
    if (outA <= 0.0f) {
        dst = {};
        return;
    }
    float keep = dst.a * (1.0f - a);
    dst.r = (colour.r * a + dst.r * keep) / outA;
    dst.g = (colour.g * a + dst.g * keep) / outA;
    dst.b = (colour.b * a + dst.b * keep) / outA;
    dst.a = outA;
}

void Picture::Blit(const Picture& source, int x, int y) {
    for (int sy = 0; sy < source.height(); ++sy)
        for (int sx = 0; sx < source.width(); ++sx) {
            int tx = x + sx, ty = y + sy;
            // Source pixels that fall outside this picture are dropped, so a partly overlapping or
            // negative position is allowed.
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
            pixels_[std::size_t(ty) * std::size_t(width_) + std::size_t(tx)] = source.at(sx, sy);
        }
}

namespace {
float Length(float x, float y) { return std::sqrt(x * x + y * y); }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
Vec Minus(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
}  // namespace

float Circle(Vec p, Vec c, float r) { return Length(p.x - c.x, p.y - c.y) - r; }

float Box(Vec p, Vec c, Vec half, float radius) {
    // A radius above the shorter half side would make the inner box negative in size; limited, the
    // box becomes a pill or a circle.
    radius = std::min(radius, std::min(half.x, half.y));
    // The box is shrunk by the radius, measured, then grown again. With half {20, 10}, radius 4
    // and p 25 to the right of the centre, qx is 25 - 16 = 9 and qy is -6, so the result is 9 + 0
    // - 4 = 5, the gap to the right side.
    float qx = std::fabs(p.x - c.x) - (half.x - radius);
    float qy = std::fabs(p.y - c.y) - (half.y - radius);
    float outside = Length(std::max(qx, 0.0f), std::max(qy, 0.0f));
    float inside = std::min(std::max(qx, qy), 0.0f);
    return outside + inside - radius;
}

float Segment(Vec p, Vec a, Vec b, float radius) {
    Vec pa = Minus(p, a), ba = Minus(b, a);
    float len = Dot(ba, ba);
    // h is the nearest point's place along the line, 0 at a and 1 at b; clamping it gives the
    // round ends. When a equals b the shape is a disc around a.
    float h = len > 0.0f ? std::clamp(Dot(pa, ba) / len, 0.0f, 1.0f) : 0.0f;
    return Length(pa.x - ba.x * h, pa.y - ba.y * h) - radius;
}

float Polygon(Vec p, std::initializer_list<Vec> points) {
    // The distance to the nearest edge, negative when an even-odd crossing count says inside.
    const Vec* v = points.begin();
    std::size_t n = points.size();
    // d holds squared distances until the single square root at the end. The first point is read
    // unconditionally, so the list must not be empty.
    float d = Dot(Minus(p, v[0]), Minus(p, v[0]));
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        Vec e = Minus(v[j], v[i]);
        Vec w = Minus(p, v[i]);
        float len = Dot(e, e);
        float h = len > 0.0f ? std::clamp(Dot(w, e) / len, 0.0f, 1.0f) : 0.0f;
        Vec b{w.x - e.x * h, w.y - e.y * h};
        d = std::min(d, Dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // An edge toggles the state when it spans p's height and p lies on one particular side of
        // it, for upward and downward edges alike, so the points may run either way round. The
        // half-open test (>= and <) counts a vertex at p's height for one of its two edges only.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

float Ring(Vec p, Vec c, float r, float halfWidth) { return std::fabs(Circle(p, c, r)) - halfWidth; }

float Ellipse(Vec p, Vec c, Vec radii) {
    float k = Length((p.x - c.x) / radii.x, (p.y - c.y) / radii.y);
    return (k - 1.0f) * std::min(radii.x, radii.y);
}

Vec Rotate(Vec p, Vec c, float degrees) {
    // A turn of 90 degrees takes the point one unit along x from c to the point one unit along y
    // from it.
    float a = degrees * 3.14159265f / 180.0f;
    float s = std::sin(a), co = std::cos(a);
    Vec d = Minus(p, c);
    return {c.x + d.x * co - d.y * s, c.y + d.x * s + d.y * co};
}

namespace {
void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Passed so that libpng does not use its default flush, which would treat the io pointer as a
// FILE; here it points to a vector.
void NoFlush(png_structp) {}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> rows(std::size_t(picture.width()) * std::size_t(picture.height()) * 4);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const Rgba& c = picture.at(x, y);
            std::uint8_t* p = &rows[(std::size_t(y) * std::size_t(picture.width()) + std::size_t(x)) * 4];
            // Fully clear pixels are written as clear black, whatever colour was left in them.
            bool clear = Byte(c.a) == 0;
            p[0] = clear ? 0 : Byte(c.r);
            p[1] = clear ? 0 : Byte(c.g);
            p[2] = clear ? 0 : Byte(c.b);
            p[3] = Byte(c.a);
        }

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this setjmp, so a failure in any later png_ call
    // lands in this branch. The vectors are declared above it and outlive the jump; whatever was
    // already appended to out is discarded.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(png, &out, WriteToVector, NoFlush);
    png_set_IHDR(png, info, png_uint_32(picture.width()), png_uint_32(picture.height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    // No row filter: the art's flat colours and clear margins compress better unfiltered, and
    // a picture without filters decodes in about half the time, which the game's start waits
    // for.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < picture.height(); ++y)
        png_write_row(png, &rows[std::size_t(y) * std::size_t(picture.width()) * 4]);
    // With no info struct given, no further metadata is written after the image data.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace sprites
