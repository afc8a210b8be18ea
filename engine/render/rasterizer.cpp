#include "engine/render/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::render {

namespace {

constexpr std::int64_t kOne = 256;   // sub-pixel steps per pixel
constexpr std::int64_t kHalf = 128;  // a pixel centre
// Coordinates are clamped to this many pixels either way, which keeps the edge products
// inside 64 bits.
constexpr float kMaxCoordinate = float(1 << 20);
constexpr float kAlphaCutoff = 0.01f;
constexpr float kInv255 = 1.0f / 255.0f;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

std::int64_t Fixed(float v) {
    return std::llround(double(std::clamp(v, -kMaxCoordinate, kMaxCoordinate)) * double(kOne));
}

bool Finite(const RasterVertex& v) {
    return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.uv.x) &&
           std::isfinite(v.uv.y);
}

std::uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

int Wrap(std::int64_t i, int size, bool repeat) {
    if (repeat) {
        std::int64_t m = i % size;
        return int(m < 0 ? m + size : m);
    }
    return int(std::clamp<std::int64_t>(i, 0, size - 1));
}

// Limits far-off coordinates before they are turned into texel indices.
float Tame(float t) { return std::isfinite(t) ? std::clamp(t, -1.0e7f, 1.0e7f) : 0.0f; }

// A texture as the inner loops read it.
struct TexView {
    const Color32* px = nullptr;
    int w = 1, h = 1;
    bool bilinear = false;
    bool repeat = false;
    bool white = true;

    explicit TexView(const Texture2D* t) {
        if (!t || t == Texture2D::whiteTexture().get() || t->rawPixels().empty()) return;
        px = t->rawPixels().data();
        w = t->width();
        h = t->height();
        bilinear = t->filterMode() != FilterMode::Point;
        repeat = t->wrapMode() == TextureWrapMode::Repeat;
        white = false;
    }

    void Texel(int x, int y, float out[4]) const {
        const Color32& c = px[std::size_t(y) * std::size_t(w) + std::size_t(x)];
        out[0] = float(c.r);
        out[1] = float(c.g);
        out[2] = float(c.b);
        out[3] = float(c.a);
    }

    // Channels 0..1.
    void Sample(float u, float v, float out[4]) const {
        if (white) {
            out[0] = out[1] = out[2] = out[3] = 1.0f;
            return;
        }
        if (!bilinear) {
            int x = Wrap(std::int64_t(std::floor(Tame(u * float(w)))), w, repeat);
            int y = Wrap(std::int64_t(std::floor(Tame(v * float(h)))), h, repeat);
            Texel(x, y, out);
            for (int i = 0; i < 4; ++i) out[i] *= kInv255;
            return;
        }
        float fx = Tame(u * float(w) - 0.5f), fy = Tame(v * float(h) - 0.5f);
        float flx = std::floor(fx), fly = std::floor(fy);
        float tx = fx - flx, ty = fy - fly;
        std::int64_t ix = std::int64_t(flx), iy = std::int64_t(fly);
        int x0 = Wrap(ix, w, repeat), x1 = Wrap(ix + 1, w, repeat);
        int y0 = Wrap(iy, h, repeat), y1 = Wrap(iy + 1, h, repeat);
        float a[4], b[4], c[4], d[4];
        Texel(x0, y0, a);
        Texel(x1, y0, b);
        Texel(x0, y1, c);
        Texel(x1, y1, d);
        for (int i = 0; i < 4; ++i) {
            float lo = a[i] + (b[i] - a[i]) * tx;
            float hi = c[i] + (d[i] - c[i]) * tx;
            out[i] = (lo + (hi - lo) * ty) * kInv255;
        }
    }
};

// Colours one pixel of a draw.
struct PixelShader {
    TexView tex;
    const DrawState& state;
    Color32* pixels;
    std::uint8_t* stencil;
    int width;
    std::uint64_t touched = 0;

    PixelShader(const DrawState& s, FrameBuffer& frame)
        : tex(s.texture), state(s), pixels(frame.pixels().data()),
          stencil(s.stencilTest || s.stencilWrite ? frame.stencil().data() : nullptr), width(frame.width()) {}

    void Shade(int x, int y, float u, float v, float r, float g, float b, float a) {
        std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
        if (state.stencilTest && stencil[i] != state.stencilRef) return;
        float t[4];
        tex.Sample(u, v, t);
        float sa = t[3] * a;
        if (sa < kAlphaCutoff) return;
        ++touched;
        if (state.writeColor) {
            if (sa > 1.0f) sa = 1.0f;
            float ia = 1.0f - sa;
            Color32& d = pixels[i];
            d.r = ToByte(t[0] * r * sa + float(d.r) * kInv255 * ia);
            d.g = ToByte(t[1] * g * sa + float(d.g) * kInv255 * ia);
            d.b = ToByte(t[2] * b * sa + float(d.b) * kInv255 * ia);
        }
        if (state.stencilWrite) stencil[i] = state.stencilValue;
    }
};

}  // namespace

Color Rasterizer::Sample(const Texture2D& texture, float u, float v) {
    TexView view(&texture);
    float out[4];
    view.Sample(u, v, out);
    return {out[0], out[1], out[2], out[3]};
}

void Rasterizer::DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                              const DrawState& state) {
    if (!Finite(a) || !Finite(b) || !Finite(c)) return;
    const RasterVertex* v[3] = {&a, &b, &c};
    std::int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = Fixed(v[i]->position.x);
        Y[i] = Fixed(v[i]->position.y);
    }
    std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return;
    if (area < 0) {  // turn it counter-clockwise (y up)
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }

    PixelRect r = state.clip.Intersect(frame_.bounds());
    std::int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    std::int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    int ix0 = int(std::max<std::int64_t>(r.xMin, CeilDiv(minX - kHalf, kOne)));
    int ix1 = int(std::min<std::int64_t>(r.xMax - 1, FloorDiv(maxX - kHalf, kOne)));
    int iy0 = int(std::max<std::int64_t>(r.yMin, CeilDiv(minY - kHalf, kOne)));
    int iy1 = int(std::min<std::int64_t>(r.yMax - 1, FloorDiv(maxY - kHalf, kOne)));
    if (ix0 > ix1 || iy0 > iy1) return;

    // Edge i runs from vertex i to vertex i+1; inside is E >= 0 (E > 0 unless the edge is a
    // top or a left one).
    std::int64_t stepX[3], stepY[3], bias[3], rowStart[3];
    const std::int64_t px0 = std::int64_t(ix0) * kOne + kHalf, py0 = std::int64_t(iy0) * kOne + kHalf;
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        std::int64_t dx = X[j] - X[i], dy = Y[j] - Y[i];
        stepX[i] = -dy * kOne;
        stepY[i] = dx * kOne;
        bool topLeft = dy < 0 || (dy == 0 && dx < 0);
        bias[i] = topLeft ? 0 : -1;
        rowStart[i] = dx * (py0 - Y[i]) - dy * (px0 - X[i]) + bias[i];
    }

    // Attribute planes: value = a0 + dx * (x - x0) + dy * (y - y0), in pixels.
    const double x0 = double(X[0]) / kOne, y0 = double(Y[0]) / kOne;
    const double e1x = double(X[1]) / kOne - x0, e1y = double(Y[1]) / kOne - y0;
    const double e2x = double(X[2]) / kOne - x0, e2y = double(Y[2]) / kOne - y0;
    const double det = e1x * e2y - e2x * e1y;
    float attr[3][6];
    for (int i = 0; i < 3; ++i) {
        attr[i][0] = v[i]->uv.x;
        attr[i][1] = v[i]->uv.y;
        attr[i][2] = v[i]->color.r;
        attr[i][3] = v[i]->color.g;
        attr[i][4] = v[i]->color.b;
        attr[i][5] = v[i]->color.a;
    }
    float base[6], ddx[6], ddy[6];
    for (int k = 0; k < 6; ++k) {
        double d1 = double(attr[1][k]) - attr[0][k], d2 = double(attr[2][k]) - attr[0][k];
        double gx = (d1 * e2y - d2 * e1y) / det;
        double gy = (d2 * e1x - d1 * e2x) / det;
        ddx[k] = float(gx);
        ddy[k] = float(gy);
        base[k] = float(attr[0][k] + gx * (ix0 + 0.5 - x0) + gy * (iy0 + 0.5 - y0));
    }

    PixelShader shader(state, frame_);
    const std::int64_t spanMax = ix1 - ix0;
    for (int iy = iy0; iy <= iy1; ++iy) {
        std::int64_t lo = 0, hi = spanMax;
        for (int i = 0; i < 3 && lo <= hi; ++i) {
            std::int64_t e = rowStart[i], s = stepX[i];
            if (s == 0) {
                if (e < 0) hi = -1;
            } else if (s > 0) {
                lo = std::max(lo, CeilDiv(-e, s));
            } else {
                hi = std::min(hi, FloorDiv(e, -s));
            }
        }
        for (int i = 0; i < 3; ++i) rowStart[i] += stepY[i];
        if (lo > hi) continue;
        const float ry = float(iy - iy0);
        float val[6];
        for (int k = 0; k < 6; ++k) val[k] = base[k] + ddy[k] * ry + ddx[k] * float(lo);
        for (std::int64_t n = lo; n <= hi; ++n) {
            shader.Shade(ix0 + int(n), iy, val[0], val[1], val[2], val[3], val[4], val[5]);
            for (int k = 0; k < 6; ++k) val[k] += ddx[k];
        }
    }
    touched_ += shader.touched;
}

// A quad whose sides follow the axes, with one colour and texture coordinates that follow the
// same axes, covers exactly the pixels its two triangles would; drawn as one rectangle.
bool Rasterizer::DrawAxisAlignedQuad(const RasterVertex* q, const DrawState& state) {
    for (int i = 1; i < 4; ++i)
        if (q[i].color.r != q[0].color.r || q[i].color.g != q[0].color.g || q[i].color.b != q[0].color.b ||
            q[i].color.a != q[0].color.a)
            return false;
    for (int i = 0; i < 4; ++i)
        if (!Finite(q[i])) return true;  // nothing to draw
    // Sides 0-1 and 2-3 vertical (or horizontal), 1-2 and 3-0 the other way.
    auto same = [](float a, float b) { return a == b; };
    bool verticalFirst = same(q[0].position.x, q[1].position.x) && same(q[2].position.x, q[3].position.x) &&
                         same(q[1].position.y, q[2].position.y) && same(q[3].position.y, q[0].position.y);
    bool horizontalFirst = same(q[0].position.y, q[1].position.y) && same(q[2].position.y, q[3].position.y) &&
                           same(q[1].position.x, q[2].position.x) && same(q[3].position.x, q[0].position.x);
    if (!verticalFirst && !horizontalFirst) return false;
    // u must change with x only and v with y only.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            if (q[i].position.x == q[j].position.x && q[i].uv.x != q[j].uv.x) return false;
            if (q[i].position.y == q[j].position.y && q[i].uv.y != q[j].uv.y) return false;
        }
    const RasterVertex* lo = &q[0];
    const RasterVertex* hi = &q[2];  // the opposite corner
    float xa = lo->position.x, xb = hi->position.x, ya = lo->position.y, yb = hi->position.y;
    float ua = lo->uv.x, ub = hi->uv.x, va = lo->uv.y, vb = hi->uv.y;
    if (xa > xb) {
        std::swap(xa, xb);
        std::swap(ua, ub);
    }
    if (ya > yb) {
        std::swap(ya, yb);
        std::swap(va, vb);
    }
    std::int64_t X0 = Fixed(xa), X1 = Fixed(xb), Y0 = Fixed(ya), Y1 = Fixed(yb);
    if (X0 == X1 || Y0 == Y1) return true;
    // Left and top edges take the centres on them, right and bottom ones do not.
    PixelRect r = state.clip.Intersect(frame_.bounds());
    int ix0 = int(std::max<std::int64_t>(r.xMin, CeilDiv(X0 - kHalf, kOne)));
    int ix1 = int(std::min<std::int64_t>(r.xMax - 1, CeilDiv(X1 - kHalf, kOne) - 1));
    int iy0 = int(std::max<std::int64_t>(r.yMin, FloorDiv(Y0 - kHalf, kOne) + 1));
    int iy1 = int(std::min<std::int64_t>(r.yMax - 1, FloorDiv(Y1 - kHalf, kOne)));
    if (ix0 > ix1 || iy0 > iy1) return true;

    const double fx0 = double(X0) / kOne, fy0 = double(Y0) / kOne;
    const double dudx = (double(ub) - ua) / (double(X1 - X0) / kOne);
    const double dvdy = (double(vb) - va) / (double(Y1 - Y0) / kOne);
    const float u0 = float(ua + dudx * (ix0 + 0.5 - fx0));
    const float du = float(dudx);
    const Color c = q[0].color;
    PixelShader shader(state, frame_);
    for (int iy = iy0; iy <= iy1; ++iy) {
        const float v = float(va + dvdy * (iy + 0.5 - fy0));
        float u = u0;
        for (int ix = ix0; ix <= ix1; ++ix, u += du) shader.Shade(ix, iy, u, v, c.r, c.g, c.b, c.a);
    }
    touched_ += shader.touched;
    return true;
}

void Rasterizer::DrawQuad(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const RasterVertex& d,
                          const DrawState& state) {
    const RasterVertex q[4] = {a, b, c, d};
    if (DrawAxisAlignedQuad(q, state)) return;
    DrawTriangle(a, b, c, state);
    DrawTriangle(c, d, a, state);
}

void Rasterizer::DrawTriangles(std::span<const RasterVertex> vertices, const DrawState& state) {
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) DrawTriangle(vertices[i], vertices[i + 1], vertices[i + 2], state);
}

void Rasterizer::DrawQuads(std::span<const RasterVertex> vertices, const DrawState& state) {
    for (std::size_t i = 0; i + 3 < vertices.size(); i += 4) {
        if (DrawAxisAlignedQuad(&vertices[i], state)) continue;
        DrawTriangle(vertices[i], vertices[i + 1], vertices[i + 2], state);
        DrawTriangle(vertices[i + 2], vertices[i + 3], vertices[i], state);
    }
}

}  // namespace engine::render
