#include "engine/render/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::render {

namespace {

constexpr std::int64_t kOne = 256;   // sub-pixel steps per pixel
constexpr std::int64_t kHalf = 128;  // a pixel centre
// Coordinates are clamped to this many pixels either way, which keeps the edge products
// inside 64 bits.
constexpr float kMaxCoordinate = float(1 << 20);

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

int Wrap(int i, int size, bool repeat) {
    if (i >= 0 && i < size) return i;
    if (repeat) {
        int m = i % size;
        return m < 0 ? m + size : m;
    }
    return i < 0 ? 0 : size - 1;
}

// Keeps far-off (or not-a-number) texel coordinates in a range that converts to int.
float Tame(float t) { return t > -1.0e7f ? (t < 1.0e7f ? t : 1.0e7f) : -1.0e7f; }

// Texel coordinates in 16.16 fixed point (their steps too), so the inner loops stay in
// integers. Far-off coordinates are kept to a range that fits.
std::int64_t ToFixed(float t) { return std::int64_t(double(Tame(t)) * 65536.0); }

// A channel times a 0..255 factor, divided by 255 and rounded.
inline int Mul255(int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// A texture as the inner loops read it. Channels come out as 0..255.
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

    const Color32& At(int x, int y) const { return px[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }

    // The four texels around 16.16 fixed-point texel coordinates (already less half a texel)
    // and the 7-bit weights between them.
    struct Footprint {
        const Color32 *a, *b, *c, *d;  // lower left, lower right, upper left, upper right
        int wx, wy;
    };
    Footprint Around(std::int64_t X, std::int64_t Y) const {
        const int ix = int(X >> 16), iy = int(Y >> 16);
        int x0 = ix, x1 = ix + 1, y0 = iy, y1 = iy + 1;
        if (unsigned(ix) >= unsigned(w - 1)) {
            x0 = Wrap(ix, w, repeat);
            x1 = Wrap(ix + 1, w, repeat);
        }
        if (unsigned(iy) >= unsigned(h - 1)) {
            y0 = Wrap(iy, h, repeat);
            y1 = Wrap(iy + 1, h, repeat);
        }
        return {&At(x0, y0), &At(x1, y0), &At(x0, y1), &At(x1, y1), int((X >> 9) & 127), int((Y >> 9) & 127)};
    }

    const Color32& Nearest(std::int64_t X, std::int64_t Y) const {
        return At(Wrap(int(X >> 16), w, repeat), Wrap(int(Y >> 16), h, repeat));
    }

    void Bilinear(std::int64_t X, std::int64_t Y, int out[4]) const {
        const Footprint f = Around(X, Y);
        const int ax = 128 - f.wx, ay = 128 - f.wy;
        auto mix = [&](int p, int q, int r, int s) {
            return ((p * ax + q * f.wx) * ay + (r * ax + s * f.wx) * f.wy + 8192) >> 14;
        };
        out[0] = mix(f.a->r, f.b->r, f.c->r, f.d->r);
        out[1] = mix(f.a->g, f.b->g, f.c->g, f.d->g);
        out[2] = mix(f.a->b, f.b->b, f.c->b, f.d->b);
        out[3] = mix(f.a->a, f.b->a, f.c->a, f.d->a);
    }

#if defined(__SSE2__)
    static __m128i Load(const Color32& p) {
        std::int32_t v;
        std::memcpy(&v, &p, 4);
        return _mm_cvtsi32_si128(v);
    }
    // A texel's channels as four 32-bit lanes.
    static __m128i Widen(const Color32& p) {
        const __m128i zero = _mm_setzero_si128();
        return _mm_unpacklo_epi16(_mm_unpacklo_epi8(Load(p), zero), zero);
    }
    // Bilinear, the result as four 32-bit lanes.
    __m128i BilinearLanes(std::int64_t X, std::int64_t Y) const {
        const Footprint f = Around(X, Y);
        const __m128i zero = _mm_setzero_si128();
        const __m128i hw = _mm_set1_epi32((f.wx << 16) | (128 - f.wx));
        const __m128i vw = _mm_set1_epi32((f.wy << 16) | (128 - f.wy));
        // Pairs (a, b) and (c, d) channel by channel, weighted across, then the two rows down.
        __m128i top = _mm_madd_epi16(_mm_unpacklo_epi8(_mm_unpacklo_epi8(Load(*f.a), Load(*f.b)), zero), hw);
        __m128i bottom = _mm_madd_epi16(_mm_unpacklo_epi8(_mm_unpacklo_epi8(Load(*f.c), Load(*f.d)), zero), hw);
        __m128i rows = _mm_packs_epi32(top, bottom);
        __m128i pairs = _mm_unpacklo_epi16(rows, _mm_srli_si128(rows, 8));
        return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, vw), _mm_set1_epi32(8192)), 14);
    }
#endif
};

// One row of pixels of a draw, with its attributes at the first pixel and their steps.
struct Span {
    int y = 0;
    int x0 = 0;
    int count = 0;
    float u = 0, v = 0, du = 0, dv = 0;
    float c[4] = {1, 1, 1, 1};
    float dc[4] = {0, 0, 0, 0};
    bool constantColor = true;
};

int ToFactor(float c) {  // 0..1 (and above, for brightening tints) to 0..255*16
    float f = c * 255.0f + 0.5f;
    return f > 0.0f ? (f < 4080.0f ? int(f) : 4080) : 0;
}

// Colours the pixels of spans.
class SpanShader {
public:
    SpanShader(const DrawState& s, FrameBuffer& frame)
        : tex_(s.texture), state_(s), pixels_(frame.pixels().data()),
          stencil_(s.stencilTest || s.stencilWrite ? frame.stencil().data() : nullptr), width_(frame.width()) {}

    void Draw(const Span& span) {
        if (span.count <= 0) return;
        if (tex_.white) {
            span.constantColor ? Run<0, true>(span) : Run<0, false>(span);
        } else if (!tex_.bilinear || TexelAligned(span)) {
            span.constantColor ? Run<1, true>(span) : Run<1, false>(span);
        } else {
            span.constantColor ? Run<2, true>(span) : Run<2, false>(span);
        }
    }

    std::uint64_t touched = 0;

private:
    // One texel per pixel, sampled at texel centres (a picture at its own size on whole
    // pixels): bilinear filtering would give the texels themselves, so they are read directly.
    bool TexelAligned(const Span& s) const {
        const double fx = double(s.u) * tex_.w - 0.5, fy = double(s.v) * tex_.h - 0.5;
        const double sx = double(s.du) * tex_.w, sy = double(s.dv) * tex_.h;
        auto whole = [](double v) { return std::abs(v - std::nearbyint(v)) < 1e-3; };
        return std::abs(sx - 1.0) < 1e-6 && std::abs(sy) < 1e-9 && whole(fx) && whole(fy) &&
               std::abs(fx) < 1e7 && std::abs(fy) < 1e7;
    }

#if defined(__SSE2__)
    // Texel (four 32-bit lanes of 0..255) times the tint factors, blended over `d`. False
    // when the fragment is dropped (alpha under 0.01).
    static bool Blend(__m128i texel, __m128i factor, Color32& d, bool writeColor) {
        const __m128i zero = _mm_setzero_si128();
        // Both fit in 16 bits with zero upper halves, so madd is a 32-bit multiply here.
        __m128i x = _mm_add_epi32(_mm_madd_epi16(texel, factor), _mm_set1_epi32(128));
        __m128i y = _mm_srli_epi32(_mm_add_epi32(x, _mm_srli_epi32(x, 8)), 8);
        __m128i src = _mm_min_epi16(_mm_packs_epi32(y, zero), _mm_set1_epi16(255));
        const int a = _mm_extract_epi16(src, 3);
        if (a * 100 < 255) return false;
        if (!writeColor) return true;
        const __m128i dst = _mm_unpacklo_epi8(TexView::Load(d), zero);
        __m128i sum = _mm_add_epi16(_mm_mullo_epi16(src, _mm_set1_epi16(short(a))),
                                    _mm_mullo_epi16(dst, _mm_set1_epi16(short(255 - a))));
        sum = _mm_add_epi16(sum, _mm_set1_epi16(128));
        __m128i out = _mm_srli_epi16(_mm_add_epi16(sum, _mm_srli_epi16(sum, 8)), 8);
        const std::uint32_t bytes = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(out, zero)));
        d.r = std::uint8_t(bytes);
        d.g = std::uint8_t(bytes >> 8);
        d.b = std::uint8_t(bytes >> 16);
        return true;
    }
#endif

    // kSampling: 0 no texture, 1 point, 2 bilinear.
    template <int kSampling, bool kConstant>
    void Run(const Span& s) {
        const std::size_t row = std::size_t(s.y) * std::size_t(width_);
        Color32* px = pixels_ + row + s.x0;
        std::uint8_t* st = stencil_ ? stencil_ + row + s.x0 : nullptr;
        const float half = kSampling == 2 ? 0.5f : 0.0f;
        std::int64_t X = ToFixed(s.u * float(tex_.w) - half), Y = ToFixed(s.v * float(tex_.h) - half);
        const std::int64_t dX = ToFixed(s.du * float(tex_.w)), dY = ToFixed(s.dv * float(tex_.h));
        float c0 = s.c[0], c1 = s.c[1], c2 = s.c[2], c3 = s.c[3];
        int f[4] = {ToFactor(c0), ToFactor(c1), ToFactor(c2), ToFactor(c3)};
        const bool testStencil = state_.stencilTest, writeStencil = state_.stencilWrite, writeColor = state_.writeColor;
        const std::uint8_t ref = state_.stencilRef, value = state_.stencilValue;
        for (int n = 0; n < s.count; ++n, X += dX, Y += dY) {
            if constexpr (!kConstant) {
                if (n > 0) {
                    c0 += s.dc[0];
                    c1 += s.dc[1];
                    c2 += s.dc[2];
                    c3 += s.dc[3];
                    f[0] = ToFactor(c0);
                    f[1] = ToFactor(c1);
                    f[2] = ToFactor(c2);
                    f[3] = ToFactor(c3);
                }
            }
            if (testStencil && st[n] != ref) continue;
#if defined(__SSE2__)
            {
                __m128i texel;
                if constexpr (kSampling == 0) {
                    texel = _mm_set1_epi32(255);
                } else if constexpr (kSampling == 1) {
                    texel = TexView::Widen(tex_.Nearest(X, Y));
                } else {
                    texel = tex_.BilinearLanes(X, Y);
                }
                const __m128i factor = _mm_set_epi32(f[3], f[2], f[1], f[0]);
                if (Blend(texel, factor, px[n], writeColor)) {
                    ++touched;
                    if (writeStencil) st[n] = value;
                }
                continue;
            }
#endif
            int t[4];
            if constexpr (kSampling == 0) {
                t[0] = t[1] = t[2] = t[3] = 255;
            } else if constexpr (kSampling == 1) {
                const Color32& c = tex_.Nearest(X, Y);
                t[0] = c.r;
                t[1] = c.g;
                t[2] = c.b;
                t[3] = c.a;
            } else {
                tex_.Bilinear(X, Y, t);
            }
            int a = Mul255(t[3] * f[3]);
            if (a > 255) a = 255;
            // Fragments under an alpha of 0.01 are dropped.
            if (a * 100 < 255) continue;
            ++touched;
            if (writeColor) {
                Color32& d = px[n];
                const int ia = 255 - a;
                int r = Mul255(t[0] * f[0]), g = Mul255(t[1] * f[1]), b = Mul255(t[2] * f[2]);
                if (r > 255) r = 255;
                if (g > 255) g = 255;
                if (b > 255) b = 255;
                d.r = std::uint8_t(Mul255(r * a + d.r * ia));
                d.g = std::uint8_t(Mul255(g * a + d.g * ia));
                d.b = std::uint8_t(Mul255(b * a + d.b * ia));
            }
            if (writeStencil) st[n] = value;
        }
    }

    TexView tex_;
    const DrawState& state_;
    Color32* pixels_;
    std::uint8_t* stencil_;
    int width_;
};

}  // namespace

Color Rasterizer::Sample(const Texture2D& texture, float u, float v) {
    TexView view(&texture);
    if (view.white) return Color::white();
    int out[4];
    if (view.bilinear) {
        view.Bilinear(ToFixed(u * float(view.w) - 0.5f), ToFixed(v * float(view.h) - 0.5f), out);
    } else {
        const Color32& c = view.Nearest(ToFixed(u * float(view.w)), ToFixed(v * float(view.h)));
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        out[3] = c.a;
    }
    return {out[0] / 255.0f, out[1] / 255.0f, out[2] / 255.0f, out[3] / 255.0f};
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
    // Attributes are stepped from the triangle's own corner, not the clipped one, so that a
    // pixel gets the same values whatever part of the triangle is being drawn.
    const std::int64_t ox = CeilDiv(minX - kHalf, kOne), oy = CeilDiv(minY - kHalf, kOne);
    float base[6], ddx[6], ddy[6];
    for (int k = 0; k < 6; ++k) {
        double d1 = double(attr[1][k]) - attr[0][k], d2 = double(attr[2][k]) - attr[0][k];
        double gx = (d1 * e2y - d2 * e1y) / det;
        double gy = (d2 * e1x - d1 * e2x) / det;
        ddx[k] = float(gx);
        ddy[k] = float(gy);
        base[k] = float(attr[0][k] + gx * (ox + 0.5 - x0) + gy * (oy + 0.5 - y0));
    }

    SpanShader shader(state, frame_);
    const bool constantColor = ddx[2] == 0 && ddx[3] == 0 && ddx[4] == 0 && ddx[5] == 0 && ddy[2] == 0 &&
                               ddy[3] == 0 && ddy[4] == 0 && ddy[5] == 0;
    const std::int64_t spanMax = ix1 - ix0;
    for (int iy = iy0; iy <= iy1; ++iy) {
        std::int64_t lo = 0, hi = spanMax;
        for (int i = 0; i < 3 && lo <= hi; ++i) {
            std::int64_t e = rowStart[i], st = stepX[i];
            if (st == 0) {
                if (e < 0) hi = -1;
            } else if (st > 0) {
                lo = std::max(lo, CeilDiv(-e, st));
            } else {
                hi = std::min(hi, FloorDiv(e, -st));
            }
        }
        for (int i = 0; i < 3; ++i) rowStart[i] += stepY[i];
        if (lo > hi) continue;
        const float ry = float(iy - oy), rx = float(ix0 + lo - ox);
        Span span;
        span.y = iy;
        span.x0 = ix0 + int(lo);
        span.count = int(hi - lo + 1);
        span.u = base[0] + ddy[0] * ry + ddx[0] * rx;
        span.v = base[1] + ddy[1] * ry + ddx[1] * rx;
        span.du = ddx[0];
        span.dv = ddx[1];
        for (int k = 0; k < 4; ++k) {
            span.c[k] = base[2 + k] + ddy[2 + k] * ry + ddx[2 + k] * rx;
            span.dc[k] = ddx[2 + k];
        }
        span.constantColor = constantColor;
        shader.Draw(span);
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
    const Color c = q[0].color;
    SpanShader shader(state, frame_);
    Span span;
    span.x0 = ix0;
    span.count = ix1 - ix0 + 1;
    span.du = float(dudx);
    span.c[0] = c.r;
    span.c[1] = c.g;
    span.c[2] = c.b;
    span.c[3] = c.a;
    for (int iy = iy0; iy <= iy1; ++iy) {
        span.y = iy;
        span.u = u0;
        span.v = float(va + dvdy * (iy + 0.5 - fy0));
        shader.Draw(span);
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
