#include "engine/render/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/render/simd.h"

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

#if defined(__SSE2__)

// Div255 and BlendPair of the SSE2 path, on four pixels at a time.
BW_AVX2 inline __m256i Div255x8(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}
// src over dst by a, the source alpha in every lane of its pixel.
BW_AVX2 inline __m256i BlendOver8(__m256i src, __m256i a, __m256i dst) {
    return Div255x8(_mm256_add_epi16(_mm256_mullo_epi16(src, a),
                                     _mm256_mullo_epi16(dst, _mm256_sub_epi16(_mm256_set1_epi16(255), a))));
}
BW_AVX2 inline __m256i BlendPairs8(__m256i src, __m256i dst) {
    return BlendOver8(src, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src, 0xff), 0xff), dst);
}
#endif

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

}  // namespace

// Which columns of each row of a texture hold any alpha: per row the first and the last such
// column (the last below the first when none does), found as the rows are first asked for.
struct Rasterizer::TextureRows {
    // Per row, the first column in the low 16 bits and the last in the high ones; kUnknown
    // while the row is not looked at yet.
    static constexpr std::int32_t kUnknown = -1;
    struct Texture {
        const Color32* px;
        int w, h;
        std::vector<std::int32_t> runs;
    };
    std::vector<Texture> textures;

    Texture& Of(const Color32* px, int w, int h) {
        for (Texture& t : textures)
            if (t.px == px && t.w == w && t.h == h) return t;
        return textures.emplace_back(Texture{px, w, h, std::vector<std::int32_t>(std::size_t(h), kUnknown)});
    }
};

namespace {

// A rectangle's v along its rows: v0 + dv * (iy + 0.5 - y0) for row iy, in double, then as a
// float.
struct RowV {
    double v0, dv, y0;
    float operator()(int iy) const { return float(v0 + dv * (iy + 0.5 - y0)); }
};

#if defined(__SSE2__)
// The 16.16 texel rows ToFixed(v(iy) * h - 0.5) of rows iy0 .. iy0 + rows - 1, four at a time with
// the same operations in the same precisions as one by one (no fused multiply-adds), so the
// same values. Whole doubles below 2^51 become integers through the bits of 2^52 + 2^51.
BW_AVX2 void TexelRows(const RowV& v, int iy0, int rows, float h, std::int64_t* Y) {
    const __m256d v0 = _mm256_set1_pd(v.v0), dv = _mm256_set1_pd(v.dv), y0 = _mm256_set1_pd(v.y0);
    const __m256d half = _mm256_set1_pd(0.5), scale = _mm256_set1_pd(65536.0), magic = _mm256_set1_pd(6755399441055744.0);
    const __m128 height = _mm_set1_ps(h), halfTexel = _mm_set1_ps(0.5f), low = _mm_set1_ps(-1.0e7f), high = _mm_set1_ps(1.0e7f);
    int k = 0;
    for (; k + 4 <= rows; k += 4) {
        const __m256d iy = _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(iy0 + k), _mm_setr_epi32(0, 1, 2, 3)));
        const __m256d d = _mm256_add_pd(v0, _mm256_mul_pd(dv, _mm256_sub_pd(_mm256_add_pd(iy, half), y0)));
        // Tame: a value that is not a number goes to the low end, as there.
        const __m128 t = _mm_min_ps(_mm_max_ps(_mm_sub_ps(_mm_mul_ps(_mm256_cvtpd_ps(d), height), halfTexel), low), high);
        const __m256d fixed = _mm256_round_pd(_mm256_mul_pd(_mm256_cvtps_pd(t), scale), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Y + k),
                            _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(fixed, magic)), _mm256_castpd_si256(magic)));
    }
    for (; k < rows; ++k) Y[k] = ToFixed(v(iy0 + k) * h - 0.5f);
}
#endif

// Colours the pixels of spans.
class SpanShader {
public:
    // `rows`, when given, keeps the alpha columns of the textures' rows from draw to draw.
    SpanShader(const DrawState& s, FrameBuffer& frame, Rasterizer::TextureRows* rows = nullptr)
        : tex_(s.texture), state_(s), pixels_(frame.pixels().data()),
          stencil_(s.stencilTest || s.stencilWrite ? frame.stencil().data() : nullptr), width_(frame.width()) {
#if defined(__SSE2__)
        avx2_ = HasAvx2();
        if (rows && !tex_.white) alphaRows_ = &rows->Of(tex_.px, tex_.w, tex_.h);
#endif
    }

    void Draw(const Span& span) {
        if (span.count <= 0) return;
#if defined(__SSE2__)
        if (span.constantColor && DrawWide(span)) return;
#endif
        if (tex_.white) {
            span.constantColor ? Run<0, true>(span) : Run<0, false>(span);
        } else if (!tex_.bilinear || TexelAligned(span)) {
            span.constantColor ? Run<1, true>(span) : Run<1, false>(span);
        } else {
            span.constantColor ? Run<2, true>(span) : Run<2, false>(span);
        }
    }

    // The rows iy0 to iy1 of a rectangle: `span` as for each of them but for y and v, the row's
    // v from vOf(iy). A scaled picture's rows share what depends on the colour and on u, so
    // that is worked out once.
    void DrawRows(Span span, int iy0, int iy1, const RowV& vOf) {
#if defined(__SSE2__)
        if (span.constantColor && span.dv == 0 && avx2_ && !stencil_ && state_.writeColor) iy0 = ScaledRows(span, iy0, iy1, vOf);
#endif
        for (int iy = iy0; iy <= iy1; ++iy) {
            span.y = iy;
            span.v = vOf(iy);
            Draw(span);
        }
    }

    std::uint64_t touched = 0;

private:
#if defined(__SSE2__)
    static constexpr int kChunk = 256;
    static constexpr int kMaxColumns = 2 * kChunk + 2;

    // Spans of one colour whose factors stay within 0..255 (no brightening tint) are drawn a
    // chunk at a time: texels are read into a buffer (or straight from the texture, for a
    // picture at its own size), then blended four or eight pixels per step in 16-bit lanes.
    // Reads skip the wrap checks over the part of the span whose texels lie inside the
    // texture. The arithmetic is the per-pixel path's, so both give the same bytes.
    //
    // The rows of a rectangle differ only in y and v, so what depends on the colour and on u
    // is kept from one span to the next.
    struct Columns {
        bool valid = false;
        float u = 0, du = 0;
        int count = 0, sampling = 0;
        std::int64_t X = 0, dX = 0;
        int inside0 = 0, inside1 = 0;
    };

    bool DrawWide(const Span& s) {
        if (!WideColour(s)) return false;
        int sampling = 0;  // no texture, 1 point, 2 bilinear
        if (!tex_.white && tex_.bilinear) {
            sampling = OnTexelsAcross(s) && AlignedDown(s) ? 1 : 2;
        } else if (!tex_.white) {
            sampling = 1;
        }
        const Columns& cols = ColumnsOf(s, sampling);
        const std::int64_t X = cols.X, dX = cols.dX;
        const float half = sampling == 2 ? 0.5f : 0.0f;
        const std::int64_t Y = ToFixed(s.v * float(tex_.h) - half), dY = ToFixed(s.dv * float(tex_.h));
        int inside0 = cols.inside0, inside1 = cols.inside1;
        if (sampling != 0) {
            InsideRun(Y, dY, tex_.h - 1 - (sampling == 2 ? 1 : 0), s.count, inside0, inside1);
            if (inside1 < inside0) inside1 = inside0;
        }
        const std::size_t row = std::size_t(s.y) * std::size_t(width_);
        Color32* px = pixels_ + row + s.x0;
        std::uint8_t* st = stencil_ ? stencil_ + row + s.x0 : nullptr;

        // A picture at its own size inside the texture: the texels are one run of a texture row.
        if (sampling == 1 && dY == 0 && inside0 == 0 && inside1 == s.count && dX > 0 && dX < 2 * 65536 &&
            ((X + std::int64_t(s.count - 1) * dX) >> 16) - (X >> 16) == s.count - 1) {
            const Color32* texels = &tex_.At(int(X >> 16), int(Y >> 16));
            Blend(reinterpret_cast<const std::uint32_t*>(texels), px, st, s.count);
            return true;
        }

        // A picture drawn larger or smaller along a row: read and blended in one pass.
        if (sampling == 2 && dY == 0 && avx2_ && !stencil_ && state_.writeColor &&
            ((dX == 65536 && UnitRow8(X, Y, s.count, px)) || ColumnBlend8(X, Y, dX, s.count, width_ - s.x0, px)))
            return true;

        alignas(32) std::uint32_t texels[kChunk + 8];
        for (int n0 = 0; n0 < s.count; n0 += kChunk) {
            const int n1 = std::min(s.count, n0 + kChunk);
            if (sampling == 0) {
                std::fill(texels, texels + (n1 - n0), 0xffffffffu);
            } else {
                const int a = std::clamp(inside0, n0, n1), b = std::clamp(inside1, a, n1);
                for (int n = n0; n < a; ++n) texels[n - n0] = Checked(sampling, X + n * dX, Y + n * dY);
                if (sampling == 1) {
                    NearestRun(X + a * dX, Y + a * dY, dX, dY, b - a, texels + (a - n0));
                } else if (dY == 0) {
                    if (!ColumnRun(X + a * dX, Y, dX, b - a, texels + (a - n0)))
                        BilinearRun<true>(X + a * dX, Y, dX, 0, b - a, texels + (a - n0));
                } else {
                    BilinearRun<false>(X + a * dX, Y + a * dY, dX, dY, b - a, texels + (a - n0));
                }
                for (int n = b; n < n1; ++n) texels[n - n0] = Checked(sampling, X + n * dX, Y + n * dY);
            }
            Blend(texels, px + n0, st ? st + n0 : nullptr, n1 - n0);
        }
        return true;
    }

    // The rows of DrawRows drawn here, by the bilinear row paths, while the picture is drawn off
    // its texel grid (every row then samples alike); returns the first row left to draw.
    int ScaledRows(Span& span, int iy0, int iy1, const RowV& vOf) {
        span.y = iy0;
        span.v = vOf(iy0);
        if (!tex_.bilinear || tex_.white || !DrawWideRow(span)) return iy0;
        const Columns& cols = columns_;
        const std::int64_t X = cols.X, dX = cols.dX;
        const bool unit = dX == 65536 && span.count <= kMaxUnitRow;
        const RowSampling* rs = unit ? nullptr : ColumnsFit(X, dX, span.count);
        if (!unit && !rs) return iy0;
        // The rows' texel rows worked out here, a batch at a time, and the rows drawn by one
        // loop each.
        constexpr int kRowBatch = 64;
        std::int64_t Y[kRowBatch];
        for (int iy = iy0; iy <= iy1; iy += kRowBatch) {
            const int rows = std::min(kRowBatch, iy1 + 1 - iy);
            TexelRows(vOf, iy, rows, float(tex_.h), Y);
            Color32* px = pixels_ + std::size_t(iy) * std::size_t(width_) + span.x0;
            if (unit)
                UnitRows8(X, Y, rows, span.count, px);
            else
                ColumnRows8(*rs, X, Y, rows, dX, span.count, width_ - span.x0, px);
        }
        return iy1 + 1;
    }

    // Sets up DrawWide's colour and column state for the span; true when its rows are drawn
    // by the bilinear row paths (a colour within 0..1, off the texel grid across).
    bool DrawWideRow(const Span& s) {
        if (!WideColour(s) || OnTexelsAcross(s)) return false;
        ColumnsOf(s, 2);
        return true;
    }

    // The tint factors of the span's colour (kept from one span to the next); false when the
    // colour brightens (a factor above 255), which the wide paths do not take.
    bool WideColour(const Span& s) {
        if (!colourValid_ || s.c[0] != colour_[0] || s.c[1] != colour_[1] || s.c[2] != colour_[2] ||
            s.c[3] != colour_[3]) {
            const int f[4] = {ToFactor(s.c[0]), ToFactor(s.c[1]), ToFactor(s.c[2]), ToFactor(s.c[3])};
            std::copy(s.c, s.c + 4, colour_);
            colourValid_ = true;
            wide_ = f[0] <= 255 && f[1] <= 255 && f[2] <= 255 && f[3] <= 255;
            plain_ = f[0] == 255 && f[1] == 255 && f[2] == 255 && f[3] == 255;
            alphaOnly_ = f[0] == 255 && f[1] == 255 && f[2] == 255;
            factor_ = _mm_setr_epi16(short(f[0]), short(f[1]), short(f[2]), short(f[3]), short(f[0]), short(f[1]),
                                     short(f[2]), short(f[3]));
        }
        return wide_;
    }
    // Whether the span's texel columns fall on its pixels (kept from one span to the next).
    bool OnTexelsAcross(const Span& s) {
        if (!acrossValid_ || s.u != acrossU_ || s.du != acrossDu_) {
            acrossValid_ = true;
            acrossU_ = s.u;
            acrossDu_ = s.du;
            across_ = AlignedAcross(s);
        }
        return across_;
    }

    const Columns& ColumnsOf(const Span& s, int sampling) {
        Columns& c = columns_;
        if (c.valid && c.u == s.u && c.du == s.du && c.count == s.count && c.sampling == sampling) return c;
        c.valid = true;
        c.u = s.u;
        c.du = s.du;
        c.count = s.count;
        c.sampling = sampling;
        const float half = sampling == 2 ? 0.5f : 0.0f;
        c.X = ToFixed(s.u * float(tex_.w) - half);
        c.dX = ToFixed(s.du * float(tex_.w));
        c.inside0 = 0;
        c.inside1 = s.count;
        if (sampling != 0) InsideRun(c.X, c.dX, tex_.w - 1 - (sampling == 2 ? 1 : 0), s.count, c.inside0, c.inside1);
        return c;
    }

    void Blend(const std::uint32_t* texels, Color32* px, std::uint8_t* st, int count) {
        if (avx2_)
            BlendRun8(texels, px, st, count);
        else
            BlendRun(texels, px, st, count);
    }

    // Narrows [first, last) to the pixels n whose coordinate c + n * dc has a whole part in
    // 0..top.
    static void InsideRun(std::int64_t c, std::int64_t dc, int top, int count, int& first, int& last) {
        WithinRun(c, dc, 0, top, count, first, last);
    }
    // The same for a whole part in low..high.
    static void WithinRun(std::int64_t c, std::int64_t dc, std::int64_t low, std::int64_t high, int count, int& first,
                          int& last) {
        if (high < low) {
            last = first;
            return;
        }
        const std::int64_t lo = low << 16, hi = (high << 16) | 0xffff;
        std::int64_t a = 0, b = count - 1;  // inclusive
        if (dc == 0) {
            if (c < lo || c > hi) b = -1;
        } else if (dc > 0) {
            a = std::max(a, CeilDiv(lo - c, dc));
            b = std::min(b, FloorDiv(hi - c, dc));
        } else {
            a = std::max(a, CeilDiv(c - hi, -dc));
            b = std::min(b, FloorDiv(c - lo, -dc));
        }
        first = int(std::max<std::int64_t>(first, a));
        last = int(std::min<std::int64_t>(last, b + 1));
    }

    static std::uint32_t Pack(__m128i lanes) {
        return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(lanes, lanes), lanes)));
    }

    // A texel read with the wrap mode applied (the ends of a span).
    std::uint32_t Checked(int sampling, std::int64_t X, std::int64_t Y) const {
        if (sampling == 2) return Pack(tex_.BilinearLanes(X, Y));
        std::uint32_t v;
        std::memcpy(&v, &tex_.Nearest(X, Y), 4);
        return v;
    }

    void NearestRun(std::int64_t X, std::int64_t Y, std::int64_t dX, std::int64_t dY, int count,
                    std::uint32_t* out) const {
        const Color32* px = tex_.px;
        const std::size_t w = std::size_t(tex_.w);
        for (int n = 0; n < count; ++n, X += dX, Y += dY)
            std::memcpy(out + n, px + std::size_t(Y >> 16) * w + std::size_t(X >> 16), 4);
    }

    // Bilinear reads of footprints known to lie inside the texture; kFlat when the span keeps
    // one pair of rows (and one vertical weight).
    template <bool kFlat>
    void BilinearRun(std::int64_t X, std::int64_t Y, std::int64_t dX, std::int64_t dY, int count,
                     std::uint32_t* out) const {
        const __m128i zero = _mm_setzero_si128();
        const std::size_t w = std::size_t(tex_.w);
        const Color32* row0 = tex_.px + std::size_t(Y >> 16) * w;
        int wy = int((Y >> 9) & 127);
        __m128i ay = _mm_set1_epi16(short(128 - wy)), by = _mm_set1_epi16(short(wy));
        for (int n = 0; n < count; ++n, X += dX) {
            if constexpr (!kFlat) {
                row0 = tex_.px + std::size_t(Y >> 16) * w;
                wy = int((Y >> 9) & 127);
                ay = _mm_set1_epi16(short(128 - wy));
                by = _mm_set1_epi16(short(wy));
                Y += dY;
            }
            const Color32* p = row0 + std::size_t(X >> 16);
            const int wx = int((X >> 9) & 127);
            // Rows first, then across: the sum of the four weighted texels is the same exact
            // integer either way, so the rounding matches the per-pixel read.
            const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
            const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + w)), zero);
            const __m128i column = _mm_add_epi16(_mm_mullo_epi16(top, ay), _mm_mullo_epi16(bottom, by));
            const __m128i pairs = _mm_unpacklo_epi16(column, _mm_srli_si128(column, 8));
            const __m128i sum = _mm_madd_epi16(pairs, _mm_set1_epi32((wx << 16) | (128 - wx)));
            out[n] = Pack(_mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(8192)), 14));
        }
    }

    // Bilinear reads along one pair of rows with at most two texels per pixel: the two rows are
    // weighted once per texel column, then each pixel weighs its two columns. False when the
    // run's columns do not fit the buffer.
    bool ColumnRun(std::int64_t X, std::int64_t Y, std::int64_t dX, int count, std::uint32_t* out) const {
        if (count <= 0) return true;
        const std::int64_t last = X + std::int64_t(count - 1) * dX;
        const int first = int(std::min(X, last) >> 16), end = int(std::max(X, last) >> 16) + 2;  // columns [first, end)
        if (end - first > kMaxColumns) return false;
        const __m128i zero = _mm_setzero_si128();
        const std::size_t w = std::size_t(tex_.w);
        const Color32* top = tex_.px + std::size_t(Y >> 16) * w + first;
        const Color32* bottom = top + w;
        const int wy = int((Y >> 9) & 127);
        const __m128i ay = _mm_set1_epi16(short(128 - wy)), by = _mm_set1_epi16(short(wy));
        alignas(16) std::int16_t columns[(kMaxColumns + 1) * 4];
        const int n = end - first;
        int j = 0;
        for (; j + 2 <= n; j += 2) {
            const __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + j)), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + j)), zero);
            _mm_store_si128(reinterpret_cast<__m128i*>(columns + j * 4),
                            _mm_add_epi16(_mm_mullo_epi16(t, ay), _mm_mullo_epi16(b, by)));
        }
        if (j < n) {
            const __m128i t = _mm_unpacklo_epi8(TexView::Load(top[j]), zero);
            const __m128i b = _mm_unpacklo_epi8(TexView::Load(bottom[j]), zero);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(columns + j * 4),
                             _mm_add_epi16(_mm_mullo_epi16(t, ay), _mm_mullo_epi16(b, by)));
        }
        const std::int64_t origin = std::int64_t(first) << 16;
        const __m128i round = _mm_set1_epi32(8192);
        auto pixel = [&](std::int64_t x) {
            const int c = int((x - origin) >> 16), wx = int((x >> 9) & 127);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + c * 4));
            const __m128i pairs = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
            const __m128i sum = _mm_madd_epi16(pairs, _mm_set1_epi32((wx << 16) | (128 - wx)));
            return _mm_srli_epi32(_mm_add_epi32(sum, round), 14);
        };
        int k = 0;
        for (; k + 4 <= count; k += 4, X += 4 * dX) {
            const __m128i p01 = _mm_packs_epi32(pixel(X), pixel(X + dX));
            const __m128i p23 = _mm_packs_epi32(pixel(X + 2 * dX), pixel(X + 3 * dX));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(p01, p23));
        }
        for (; k < count; ++k, X += dX) out[k] = Pack(pixel(X));
        return true;
    }

    // The horizontal sampling of a row of a picture drawn larger or smaller: for each pixel,
    // where its first texel column sits in the row's column buffer and its weights across.
    // The rows of a rectangle share it (they differ only in Y), so it is worked out once per
    // start, step and length, and kept per thread.
    static constexpr int kMaxRowPixels = 2048;
    struct RowSampling {
        bool valid = false;
        std::int64_t X = 0, dX = 0;
        int count = 0;
        int first = 0, n = 0;  // the texel columns [first, first + n) the row reads
        // Per pixel, the offset of its first column in int16s (columns of four channels).
        alignas(32) std::int32_t offset[kMaxRowPixels + 8];
        // Per eight pixels, four vectors of weight pairs (128 - wx, wx): pixels 0 and 4, 1 and
        // 5, 2 and 6, 3 and 7, each pair four times (the order in which the reads take them).
        alignas(32) std::int32_t weights[(kMaxRowPixels + 8) * 4];
        // With a step forward, the first pixel whose first column is at least c, for c in
        // 0..n (count when none is): the pixels reading a run of columns, without a division.
        std::int16_t firstReading[kMaxColumns + 2];
    };
    // The pair of columns, past any a row weighs, that holds nothing: pixels past a span's end
    // (up to a whole step of eight) read it, so they come out dropped.
    static constexpr int kEmptyColumns = kMaxColumns + 2;
    BW_AVX2 static RowSampling& RowSamplingOf(std::int64_t X, std::int64_t dX, int count) {
        thread_local RowSampling t;
        if (t.valid && t.X == X && t.dX == dX && t.count == count) return t;
        t.valid = true;
        t.X = X;
        t.dX = dX;
        t.count = count;
        const std::int64_t last = X + std::int64_t(count - 1) * dX;
        const std::int64_t lo = std::min(X, last) >> 16;
        t.first = int(lo);
        t.n = int((std::max(X, last) >> 16) + 2 - lo);
        // Eight pixels at a time. A pixel's coordinate from the first column fits 32 bits (the
        // row reads at most kMaxColumns columns); the lanes past the end may not, and read the
        // empty columns whatever they hold.
        const int padded = (count + 7) & ~7;
        const std::int64_t x0 = X - (lo << 16);
        const __m256i eight = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i steps = _mm256_mullo_epi32(eight, _mm256_set1_epi32(std::int32_t(dX)));
        const __m256i lastColumn = _mm256_set1_epi32(t.n - 2), empty = _mm256_set1_epi32(kEmptyColumns * 4);
        for (int g = 0; g < padded; g += 8) {
            const __m256i x = _mm256_add_epi32(_mm256_set1_epi32(std::int32_t(x0 + std::int64_t(g) * dX)), steps);
            const __m256i column = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(x, 16), _mm256_setzero_si256()), lastColumn);
            const __m256i inside = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - g), eight);
            _mm256_store_si256(reinterpret_cast<__m256i*>(t.offset + g),
                               _mm256_blendv_epi8(empty, _mm256_slli_epi32(column, 2), inside));
            const __m256i wx = _mm256_and_si256(_mm256_srli_epi32(x, 9), _mm256_set1_epi32(127));
            const __m256i pairs = _mm256_or_si256(_mm256_slli_epi32(wx, 16), _mm256_sub_epi32(_mm256_set1_epi32(128), wx));
            // Vector j of the group holds pixel j's pair, then pixel j + 4's, four times each.
            for (int j = 0; j < 4; ++j)
                _mm256_store_si256(reinterpret_cast<__m256i*>(t.weights + g * 4 + j * 8),
                                   _mm256_permutevar8x32_epi32(pairs, _mm256_setr_epi32(j, j, j, j, j + 4, j + 4, j + 4, j + 4)));
        }
        if (dX > 0) {
            int c = 0;
            for (int i = 0; i < count; ++i)
                for (const int o = t.offset[i] / 4; c <= o; ++c) t.firstReading[c] = std::int16_t(i);
            while (c <= t.n) t.firstReading[c++] = std::int16_t(count);
        }
        return t;
    }

    // Weighs the columns [0, n) of a row reading texel columns first + k of the rows `top` and
    // `bottom` by the vertical weight wy: column k holds each channel's top * (128 - wy) +
    // bottom * wy + kColumnBias. Columns inside the texture are weighed eight or four at a
    // time, the few outside it one by one through the wrap mode.
    //
    // The bias is the rounding of the weighing across: a pixel's two columns weighed by
    // (128 - wx, wx) carry 64 * 128, the 8192 that rounds the sum's 14-bit shift, so the
    // blending loops add nothing per pixel. A column stays within 255 * 128 + 64, a 16-bit lane.
    static constexpr int kColumnBias = 64;
    BW_AVX2 __attribute__((always_inline)) void WeighColumns(const Color32* top, const Color32* bottom, int first, int n, int wy,
                              std::int16_t* columns) const {
        const int w = tex_.w;
        const int in0 = std::clamp(-first, 0, n), in1 = std::clamp(w - first, in0, n);
        const __m128i ay1 = _mm_set1_epi16(short(128 - wy)), by1 = _mm_set1_epi16(short(wy));
        const __m128i bias1 = _mm_set1_epi16(kColumnBias);
        auto column = [&](int k) {
            const int j = k >= in0 && k < in1 ? first + k : Wrap(first + k, w, tex_.repeat);
            const __m128i zero = _mm_setzero_si128();
            const __m128i t = _mm_unpacklo_epi8(TexView::Load(top[j]), zero);
            const __m128i b = _mm_unpacklo_epi8(TexView::Load(bottom[j]), zero);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(columns + k * 4),
                             _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(t, ay1), _mm_mullo_epi16(b, by1)), bias1));
        };
        const __m256i bias = _mm256_set1_epi16(kColumnBias);
        int k = 0;
        for (; k < in0; ++k) column(k);
        if (wy != 0 && in1 - k >= 8) {
            // Byte products summed in pairs (top, bottom), which takes a top weight below 128
            // (any row but one on a texel centre); the last step ends at in1, over columns
            // already weighed.
            const __m256i weights = _mm256_set1_epi16(short((wy << 8) | (128 - wy)));
            auto eight = [&](int j) BW_AVX2 {
                // Texels 0 1 4 5 in the low half, 2 3 6 7 in the high one, so the interleaving
                // below yields columns 0 to 3, then 4 to 7.
                const __m256i t = _mm256_permute4x64_epi64(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + first + j)), 0xd8);
                const __m256i b = _mm256_permute4x64_epi64(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + first + j)), 0xd8);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(columns + j * 4),
                                    _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(t, b), weights), bias));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(columns + (j + 4) * 4),
                                    _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(t, b), weights), bias));
            };
            for (; k + 8 <= in1; k += 8) eight(k);
            if (k < in1) eight(in1 - 8);
            k = in1;
        }
        const __m256i ay = _mm256_set1_epi16(short(128 - wy)), by = _mm256_set1_epi16(short(wy));
        for (; k + 4 <= in1; k += 4) {
            const __m256i t = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + first + k)));
            const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + first + k)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(columns + k * 4),
                                _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(t, ay), _mm256_mullo_epi16(b, by)), bias));
        }
        for (; k < n; ++k) column(k);
    }

    // A row of one texel per pixel along a pair of texture rows, off the texel grid (the glyphs
    // of a text at their own size, say): the row's columns are weighed from the texture with no
    // sampling tables (the wrap mode applied to the few outside it), every pixel weighs its two
    // alike, and the row is too short to look for its transparent ends. False when the row is
    // longer than that.
    static constexpr int kMaxUnitRow = 64;
    BW_AVX2 bool UnitRow8(std::int64_t X, std::int64_t Y, int count, Color32* px) { return UnitRowInline8(X, Y, count, px); }
    BW_AVX2 __attribute__((always_inline)) bool UnitRowInline8(std::int64_t X, std::int64_t Y, int count, Color32* px) {
        if (count > kMaxUnitRow) return false;
        const int w = tex_.w, h = tex_.h, first = int(X >> 16), iy = int(Y >> 16);
        const int wx = int((X >> 9) & 127), wy = int((Y >> 9) & 127);
        const Color32* top = tex_.px + std::size_t(Wrap(iy, h, tex_.repeat)) * std::size_t(w);
        const Color32* bottom = tex_.px + std::size_t(Wrap(iy + 1, h, tex_.repeat)) * std::size_t(w);
        alignas(32) std::int16_t columns[(kMaxUnitRow + 16) * 4];
        WeighColumns(top, bottom, first, count + 1, wy, columns);
        touched += BlendUnitColumns8(columns, wx, count, px);
        return true;
    }

    // Bilinear reads along one pair of rows fused with the blend, eight pixels per step, with
    // no stencil and the colour written: the two rows are weighted once per texel column (the
    // wrap mode applied to the columns and rows the span reaches outside the texture), then
    // each pixel weighs its two columns by the row's sampling, and its texel stays in
    // registers up to the blend. False when the span's columns or pixels do not fit the
    // buffers.
    BW_AVX2 bool ColumnBlend8(std::int64_t X, std::int64_t Y, std::int64_t dX, int count, int room, Color32* px) {
        const RowSampling* rs = ColumnsFit(X, dX, count);
        if (!rs) return false;
        ColumnRow8(*rs, X, Y, dX, count, room, px);
        return true;
    }
    // The row sampling of a span, or null when its columns or pixels do not fit the buffers.
    static const RowSampling* ColumnsFit(std::int64_t X, std::int64_t dX, int count) {
        if (count > kMaxRowPixels) return nullptr;
        const std::int64_t last = X + std::int64_t(count - 1) * dX;
        const std::int64_t lo = std::min(X, last) >> 16, hi = (std::max(X, last) >> 16) + 2;  // columns [lo, hi)
        if (hi - lo > kMaxColumns || lo < -(1 << 24) || hi > (1 << 24)) return nullptr;
        return &RowSamplingOf(X, dX, count);
    }
    // A bit per texel with any alpha, of eight.
    BW_AVX2 static unsigned AlphaBits8(__m256i texels) {
        const __m256i none = _mm256_cmpeq_epi32(_mm256_and_si256(texels, _mm256_set1_epi32(int(0xff000000u))),
                                                _mm256_setzero_si256());
        return ~unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(none))) & 0xffu;
    }

    // The first and the last column of texture row y with any alpha, packed as the kept table
    // holds them; the row is looked at the first time it is asked for.
    BW_AVX2 __attribute__((always_inline)) std::int32_t RowRun(int y) const {
        const std::int32_t run = alphaRows_->runs[std::size_t(y)];
        return run != Rasterizer::TextureRows::kUnknown ? run : LookAtRow(y);
    }
    BW_AVX2 __attribute__((noinline)) std::int32_t LookAtRow(int y) const {
        Rasterizer::TextureRows::Texture& t = *alphaRows_;
        const int w = t.w;
        const Color32* row = t.px + std::size_t(y) * std::size_t(w);
        auto bits = [&](int k) BW_AVX2 {  // a bit per texel with alpha, of the eight from k
            return AlphaBits8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + k)));
        };
        int a = 0;
        while (a + 8 <= w && !bits(a)) a += 8;
        if (a + 8 <= w)
            a += __builtin_ctz(bits(a));
        else
            while (a < w && row[a].a == 0) ++a;
        int b = w - 1;
        while (b - 7 >= a && !bits(b - 7)) b -= 8;
        if (b - 7 >= a)
            b = b - 7 + 31 - __builtin_clz(bits(b - 7));
        else
            while (b > a && row[b].a == 0) --b;
        if (a == w) b = -1;
        const std::int32_t run = std::int32_t(std::uint32_t(a) | (std::uint32_t(b) << 16));
        t.runs[std::size_t(y)] = run;
        return run;
    }

    // `room`: the pixels from px to the end of the frame's row.
    BW_AVX2 __attribute__((always_inline)) void ColumnRow8(const RowSampling& rs, std::int64_t X, std::int64_t Y, std::int64_t dX,
                                                          int count, int room, Color32* px) {
        const int first = rs.first, n = rs.n;
        const int w = tex_.w, h = tex_.h, iy = int(Y >> 16), wy = int((Y >> 9) & 127);
        const int ty0 = Wrap(iy, h, tex_.repeat), ty1 = Wrap(iy + 1, h, tex_.repeat);
        const Color32* top = tex_.px + std::size_t(ty0) * std::size_t(w);
        const Color32* bottom = tex_.px + std::size_t(ty1) * std::size_t(w);
        // Pixels whose two columns are both fully transparent come out dropped: only the run
        // between the first and the last column with any alpha is drawn, and only the columns
        // that run reads are weighed. A column has alpha when its top texel has, or its bottom
        // one with a bottom weight.
        const int in0 = std::clamp(-first, 0, n), in1 = std::clamp(w - first, in0, n);
        auto clear = [&](int k) {
            const int j = k >= in0 && k < in1 ? first + k : Wrap(first + k, w, tex_.repeat);
            return top[j].a == 0 && (wy == 0 || bottom[j].a == 0);
        };
        int opaque0 = 0, opaque1 = n - 1;
        if (alphaRows_) {
            // From the rows' alpha columns: inside the texture the run may start earlier and
            // end later than the row's own (a row of the pair may hold alpha where the other
            // does not, or the run may have gaps), which only draws more pixels that come out
            // dropped. Columns outside it (the wrap mode's) are looked at one by one.
            const std::int32_t run = RowRun(ty0);
            int a = std::int16_t(run), b = run >> 16;
            if (wy != 0) {
                const std::int32_t below = RowRun(ty1);
                a = std::min(a, int(std::int16_t(below)));
                b = std::max(b, int(below >> 16));
            }
            const int inA = std::max(a - first, in0), inB = std::min(b - first, in1 - 1);  // within [in0, in1)
            while (opaque0 < in0 && clear(opaque0)) ++opaque0;
            if (opaque0 == in0) {
                if (inA <= inB) {
                    opaque0 = inA;
                } else {
                    opaque0 = in1;
                    while (opaque0 < n && clear(opaque0)) ++opaque0;
                }
            }
            if (opaque0 >= n) return;
            while (opaque1 >= in1 && opaque1 > opaque0 && clear(opaque1)) --opaque1;
            if (opaque1 == in1 - 1 && opaque1 > opaque0) {
                if (inA <= inB) {
                    opaque1 = std::max(inB, opaque0);
                } else {
                    opaque1 = in0 - 1;
                    while (opaque1 > opaque0 && clear(opaque1)) --opaque1;
                }
            }
        } else {
            // Texels inside the texture looked at eight at a time.
            auto opaqueBits = [&](int k) BW_AVX2 {  // a bit per column with alpha, of the eight from k
                __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + first + k));
                if (wy != 0) t = _mm256_or_si256(t, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + first + k)));
                return AlphaBits8(t);
            };
            while (opaque0 < n) {
                if (opaque0 >= in0 && opaque0 + 8 <= in1) {
                    if (const unsigned m = opaqueBits(opaque0)) {
                        opaque0 += __builtin_ctz(m);
                        break;
                    }
                    opaque0 += 8;
                } else if (clear(opaque0)) {
                    ++opaque0;
                } else {
                    break;
                }
            }
            if (opaque0 >= n) return;
            while (opaque1 > opaque0) {
                if (opaque1 - 7 > opaque0 && opaque1 - 7 >= in0 && opaque1 + 1 <= in1) {
                    if (const unsigned m = opaqueBits(opaque1 - 7)) {
                        opaque1 = opaque1 - 7 + 31 - __builtin_clz(m);
                        break;
                    }
                    opaque1 -= 8;
                } else if (clear(opaque1)) {
                    --opaque1;
                } else {
                    break;
                }
            }
        }
        int from = 0, to = count;
        if (dX > 0) {
            from = rs.firstReading[std::max(opaque0 - 1, 0)];
            to = rs.firstReading[opaque1 + 1];
        } else {
            WithinRun(X - (std::int64_t(first) << 16), dX, opaque0 - 1, opaque1, count, from, to);
        }
        if (to <= from) return;
        // Whole steps of eight from the span's start: the pixels before `from` come out dropped.
        // So do those after `to`, and those past the span's end, which read the empty columns:
        // the last step is a whole one too while the frame's row reaches that far (it writes
        // back what it read).
        from &= ~7;
        const int end = (to + 7) & ~7;
        // The columns the steps read, from the first step's first pixel to the last one's last.
        const int last = std::min(end, count) - 1;
        const int c0 = std::min(rs.offset[from], rs.offset[last]) / 4;
        const int c1 = std::max(rs.offset[from], rs.offset[last]) / 4 + 1;
        alignas(32) std::int16_t columns[(kEmptyColumns + 2) * 4];
        _mm_store_si128(reinterpret_cast<__m128i*>(columns + kEmptyColumns * 4), _mm_setzero_si128());
        WeighColumns(top, bottom, first + c0, c1 + 1 - c0, wy, columns + c0 * 4);
        touched += BlendColumns8(columns, rs, from, end <= room ? end : to, px);
    }

    // Rows of a rectangle (Y per row), one after the other up the frame.
    BW_AVX2 __attribute__((noinline)) void UnitRows8(std::int64_t X, const std::int64_t* Y, int rows, int count, Color32* px) {
        for (int k = 0; k < rows; ++k, px += width_) UnitRowInline8(X, Y[k], count, px);
    }
    BW_AVX2 __attribute__((noinline)) void ColumnRows8(const RowSampling& rs, std::int64_t X, const std::int64_t* Y, int rows,
                                                       std::int64_t dX, int count, int room, Color32* px) {
        for (int k = 0; k < rows; ++k, px += width_) ColumnRow8(rs, X, Y[k], dX, count, room, px);
    }

    // Pixels [from, to) of a row (from a multiple of eight) from its weighed columns and the
    // row's sampling, tinted and blended; the pixels drawn. Kept apart from the columns' work
    // so the loop has the registers to itself.
    BW_AVX2 __attribute__((always_inline)) std::uint64_t BlendColumns8(const std::int16_t* columns, const RowSampling& rs,
                                                                  int from, int to, Color32* px) const {
        // Eight pixels' texels from pixel g (a multiple of eight), in the order in which the
        // frame's bytes unpack: 0 1 4 5, then 2 3 6 7. Pixels j and j + 4 share a vector. The
        // tables are captured by value: the frame's stores cannot reach them, so nothing is
        // read again per step.
        const std::int32_t* const offsets = rs.offset;
        const std::int32_t* const weights = rs.weights;
        // A pixel's two columns are one load; a shuffle pairs their channels for the weighing.
        const __m256i pairChannels = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2,
                                                      3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
        auto texels = [columns, offsets, weights, pairChannels](int g, __m256i& s0, __m256i& s1) __attribute__((always_inline)) BW_AVX2 {
            const std::int32_t* o = offsets + g;
            const __m256i* wp = reinterpret_cast<const __m256i*>(weights + g * 4);
            auto at = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + o[k])); };
            auto two = [&](int j) __attribute__((always_inline)) BW_AVX2 {  // pixels j and j + 4
                const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(at(j)), at(j + 4), 1);
                return _mm256_srli_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(v, pairChannels), _mm256_load_si256(wp + j)), 14);
            };
            s0 = _mm256_packs_epi32(two(0), two(1));
            s1 = _mm256_packs_epi32(two(2), two(3));
        };
        return BlendTinted8<true>(texels, from, to, px);
    }

    // The same for a row of one texel per pixel, pixel i reading columns i and i + 1 with the
    // row's one weight across.
    BW_AVX2 __attribute__((always_inline)) std::uint64_t BlendUnitColumns8(const std::int16_t* columns, int wx, int count,
                                                                      Color32* px) const {
        const __m256i across = _mm256_set1_epi32((wx << 16) | (128 - wx));
        // Four pixels from g: columns g to g + 3, and g + 1 to g + 4, interleaved; pixels g and
        // g + 2 from the low words of each half, g + 1 and g + 3 from the high ones, so the
        // four come out in the frame's order.
        auto four = [columns, across](int g) __attribute__((always_inline)) BW_AVX2 {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + g * 4));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + (g + 1) * 4));
            const __m256i even = _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), across);
            const __m256i odd = _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), across);
            return _mm256_packs_epi32(_mm256_srli_epi32(even, 14), _mm256_srli_epi32(odd, 14));
        };
        auto texels = [four](int g, __m256i& s0, __m256i& s1) __attribute__((always_inline)) BW_AVX2 {
            s0 = four(g);
            s1 = four(g + 4);
        };
        return BlendTinted8<false>(texels, 0, count, px);
    }

    // How a row's texels are tinted: not at all (a white colour), in alpha alone (a white
    // colour with an alpha below 1: dividing a channel times 255 by 255 gives it back), or in
    // every channel.
    enum Tint { kNoTint, kAlphaTint, kFullTint };
    template <bool kUnpacked, class Texels>
    BW_AVX2 __attribute__((always_inline)) std::uint64_t BlendTinted8(const Texels& texels, int from, int to, Color32* px) const {
        if (plain_) return BlendTexels8<kNoTint, kUnpacked>(texels, from, to, px);
        if (alphaOnly_) return BlendTexels8<kAlphaTint, kUnpacked>(texels, from, to, px);
        return BlendTexels8<kFullTint, kUnpacked>(texels, from, to, px);
    }

    // Pixels [from, to) of a row (from a multiple of eight) from a source of eight pixels'
    // bilinear texels at a time, tinted and blended; the pixels drawn. The source gives them as
    // two vectors of four, in the frame's order (0 to 3, 4 to 7) or, kUnpacked, in the order
    // the frame's bytes unpack to (0 1 4 5, 2 3 6 7).
    //
    // The eight alphas are gathered into one vector, where they are tinted (kAlphaTint), tested
    // and counted once, then spread over their pixels' colour lanes. There is no branch per
    // step: a pixel dropped blends by nothing, and the pixels drawn are counted in the lanes of
    // a vector, summed once per row.
    template <Tint kTint, bool kUnpacked, class Texels>
    BW_AVX2 __attribute__((always_inline)) std::uint64_t BlendTexels8(const Texels& source, int from, int to, Color32* px) const {
        const Texels texels = source;  // a copy of its own, kept in registers
        const __m256i factor = kTint == kAlphaTint ? _mm256_set1_epi16(_mm_extract_epi16(factor_, 3))
                                                   : _mm256_broadcastsi128_si256(factor_);
        const __m256i minAlpha = _mm256_set1_epi16(2);  // alpha * 100 < 255: dropped
        // Packed to bytes, each half of the two vectors holds four pixels: their alphas go to
        // the half's first four 16-bit lanes (the other four stay zero).
        const __m256i gatherAlpha = _mm256_setr_epi8(3, -1, 7, -1, 11, -1, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, 3, -1, 7,
                                                     -1, 11, -1, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
        // Each pixel's alpha back in its colour lanes and nothing in its alpha lane: a pixel not
        // drawn, and every pixel's alpha, blend by nothing, which leaves the frame's value. The
        // first vector's pixels are the half's alphas 0 and 1, the second one's 2 and 3.
        const __m256i spread0 = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, -1, -1, 2, 3, 2, 3, 2, 3, -1, -1, 0, 1, 0, 1, 0, 1, -1,
                                                 -1, 2, 3, 2, 3, 2, 3, -1, -1);
        const __m256i spread1 = _mm256_setr_epi8(4, 5, 4, 5, 4, 5, -1, -1, 6, 7, 6, 7, 6, 7, -1, -1, 4, 5, 4, 5, 4, 5, -1,
                                                 -1, 6, 7, 6, 7, 6, 7, -1, -1);
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        // The pixel of each alpha lane (8 for the lanes that hold none).
        const __m256i alphaPixel = kUnpacked ? _mm256_setr_epi16(0, 1, 2, 3, 8, 8, 8, 8, 4, 5, 6, 7, 8, 8, 8, 8)
                                             : _mm256_setr_epi16(0, 1, 4, 5, 8, 8, 8, 8, 2, 3, 6, 7, 8, 8, 8, 8);
        const __m256i zero = _mm256_setzero_si256();
        // Per lane, the pixels drawn.
        __m256i drawnLanes = zero;
        // Eight pixels, the first k of them in the run (k < 8 at the end of the row only).
        auto step = [&](int i, int k) __attribute__((always_inline)) BW_AVX2 {
            __m256i src0, src1;
            texels(i, src0, src1);
            if constexpr (kTint == kFullTint) {
                src0 = Div255x8(_mm256_mullo_epi16(src0, factor));
                src1 = Div255x8(_mm256_mullo_epi16(src1, factor));
            }
            __m256i alpha = _mm256_shuffle_epi8(_mm256_packus_epi16(src0, src1), gatherAlpha);
            if constexpr (kTint == kAlphaTint) alpha = Div255x8(_mm256_mullo_epi16(alpha, factor));
            __m256i drawn = _mm256_cmpgt_epi16(alpha, minAlpha);
            __m256i inRun = _mm256_set1_epi32(-1);
            if (k < 8) {
                inRun = _mm256_cmpgt_epi32(_mm256_set1_epi32(k), lanes);
                drawn = _mm256_and_si256(drawn, _mm256_cmpgt_epi16(_mm256_set1_epi16(short(k)), alphaPixel));
            }
            drawnLanes = _mm256_sub_epi16(drawnLanes, drawn);
            alpha = _mm256_and_si256(alpha, drawn);
            int* d = reinterpret_cast<int*>(px + i);
            const __m256i d8 = k == 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d)) : _mm256_maskload_epi32(d, inRun);
            __m256i dst0, dst1;
            if constexpr (kUnpacked) {
                dst0 = _mm256_unpacklo_epi8(d8, zero);
                dst1 = _mm256_unpackhi_epi8(d8, zero);
            } else {
                dst0 = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(d8));
                dst1 = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(d8, 1));
            }
            const __m256i out0 = BlendOver8(src0, _mm256_shuffle_epi8(alpha, spread0), dst0);
            const __m256i out1 = BlendOver8(src1, _mm256_shuffle_epi8(alpha, spread1), dst1);
            // Packing works within halves: from the frame's order it gives pixels 0 1 4 5 2 3 6 7,
            // put back in order; from the unpacked order it gives the frame's.
            __m256i result = _mm256_packus_epi16(out0, out1);
            if constexpr (!kUnpacked) result = _mm256_permute4x64_epi64(result, 0xd8);
            if (k == 8)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), result);
            else
                _mm256_maskstore_epi32(d, inRun, result);
        };
        int i = from;
        for (; i + 8 <= to; i += 8) step(i, 8);
        if (i < to) step(i, to - i);
        // A lane gains at most one a step, so a row's 2048 pixels stay within 16 bits.
        const __m256i sums = _mm256_madd_epi16(drawnLanes, _mm256_set1_epi16(1));
        __m128i s = _mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4e));
        s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xb1));
        return std::uint64_t(std::uint32_t(_mm_cvtsi128_si32(s)));
    }
    // x / 255, rounded, on 16-bit lanes holding at most 255 * 255: (x + 128) * 257 / 65536,
    // which is Mul255's (x + 128 + (x + 128) / 256) / 256 over that whole range.
    static __m128i Div255(__m128i x) {
        return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
    }
    // Two pixels' tinted texels (16-bit lanes) blended over two pixels of the frame.
    static __m128i BlendPair(__m128i src, __m128i dst) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xff), 0xff);
        const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
        return Div255(_mm_add_epi16(_mm_mullo_epi16(src, a), _mm_mullo_epi16(dst, ia)));
    }

    // Blends `count` texels over the frame four pixels per step (a short tail through a copy).
    void BlendRun(const std::uint32_t* texels, Color32* px, std::uint8_t* st, int count) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i factor = factor_;
        const __m128i keepAlpha = _mm_set1_epi32(int(0xff000000u));
        const __m128i minAlpha = _mm_set1_epi32(2);  // alpha * 100 < 255: dropped
        const bool testStencil = state_.stencilTest, writeStencil = state_.stencilWrite, writeColor = state_.writeColor;
        const __m128i ref = _mm_set1_epi32(state_.stencilRef);
        std::uint64_t drawnCount = 0;
        for (int i = 0; i < count; i += 4) {
            const int k = std::min(4, count - i);
            alignas(16) std::uint32_t tTail[4] = {0, 0, 0, 0};
            alignas(16) Color32 dTail[4];
            std::uint8_t sTail[4] = {0, 0, 0, 0};
            const std::uint32_t* t4 = texels + i;
            Color32* d = px + i;
            const std::uint8_t* sp = st ? st + i : nullptr;
            if (k < 4) {
                for (int j = 0; j < k; ++j) {
                    tTail[j] = t4[j];
                    dTail[j] = d[j];
                    if (sp) sTail[j] = sp[j];
                }
                t4 = tTail;
                d = dTail;
                if (sp) sp = sTail;
            }
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t4));
            const __m128i src0 = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), factor));
            const __m128i src1 = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), factor));
            // The source alpha of each pixel, for the drop test.
            __m128i drawn = _mm_cmpgt_epi32(_mm_srli_epi32(_mm_packus_epi16(src0, src1), 24), minAlpha);
            if (testStencil) {
                std::int32_t s4;
                std::memcpy(&s4, sp, 4);
                const __m128i sv = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(s4), zero), zero);
                drawn = _mm_and_si128(drawn, _mm_cmpeq_epi32(sv, ref));
            }
            const int bits = _mm_movemask_ps(_mm_castsi128_ps(drawn)) & ((1 << k) - 1);
            if (!bits) continue;
            drawnCount += (0x4332322132212110ull >> (bits * 4)) & 15;  // bits set
            if (writeColor) {
                const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
                const __m128i out = _mm_packus_epi16(BlendPair(src0, _mm_unpacklo_epi8(dv, zero)),
                                                     BlendPair(src1, _mm_unpackhi_epi8(dv, zero)));
                const __m128i keep = _mm_or_si128(_mm_andnot_si128(drawn, _mm_set1_epi32(-1)), keepAlpha);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, out)));
                if (k < 4)
                    for (int j = 0; j < k; ++j) px[i + j] = dTail[j];
            }
            if (writeStencil) {
                for (int j = 0; j < k; ++j)
                    if (bits & (1 << j)) st[i + j] = state_.stencilValue;
            }
        }
        touched += drawnCount;
    }

    // BlendRun eight pixels per step; the tail through masked loads and stores.
    BW_AVX2 void BlendRun8(const std::uint32_t* texels, Color32* px, std::uint8_t* st, int count) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i factor = _mm256_broadcastsi128_si256(factor_);
        const __m256i keepAlpha = _mm256_set1_epi32(int(0xff000000u));
        const __m256i minAlpha = _mm256_set1_epi32(2);
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const bool testStencil = state_.stencilTest, writeStencil = state_.stencilWrite, writeColor = state_.writeColor;
        const __m256i ref = _mm256_set1_epi32(state_.stencilRef);
        std::uint64_t drawnCount = 0;
        for (int i = 0; i < count; i += 8) {
            const int k = std::min(8, count - i);
            const __m256i inRun = _mm256_cmpgt_epi32(_mm256_set1_epi32(k), lanes);
            const __m256i t = k == 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + i))
                                     : _mm256_maskload_epi32(reinterpret_cast<const int*>(texels + i), inRun);
            // Unpacking and packing within each 128-bit half keeps the pixels in order.
            const __m256i src0 = Div255x8(_mm256_mullo_epi16(_mm256_unpacklo_epi8(t, zero), factor));
            const __m256i src1 = Div255x8(_mm256_mullo_epi16(_mm256_unpackhi_epi8(t, zero), factor));
            __m256i drawn = _mm256_and_si256(
                inRun, _mm256_cmpgt_epi32(_mm256_srli_epi32(_mm256_packus_epi16(src0, src1), 24), minAlpha));
            if (testStencil) {
                std::uint8_t s8[8] = {0, 0, 0, 0, 0, 0, 0, 0};
                for (int j = 0; j < k; ++j) s8[j] = st[i + j];
                std::int64_t packed;
                std::memcpy(&packed, s8, 8);
                drawn = _mm256_and_si256(drawn, _mm256_cmpeq_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(packed)), ref));
            }
            const int bits = _mm256_movemask_ps(_mm256_castsi256_ps(drawn));
            if (!bits) continue;
            drawnCount += unsigned(_mm_popcnt_u32(unsigned(bits)));
            if (writeColor) {
                int* d = reinterpret_cast<int*>(px + i);
                const __m256i dv = k == 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d))
                                          : _mm256_maskload_epi32(d, inRun);
                const __m256i out = _mm256_packus_epi16(BlendPairs8(src0, _mm256_unpacklo_epi8(dv, zero)),
                                                        BlendPairs8(src1, _mm256_unpackhi_epi8(dv, zero)));
                // The frame's alpha stays; pixels not drawn keep all four bytes.
                const __m256i keep = _mm256_or_si256(_mm256_xor_si256(drawn, _mm256_set1_epi32(-1)), keepAlpha);
                const __m256i result = _mm256_blendv_epi8(out, dv, keep);
                if (k == 8)
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), result);
                else
                    _mm256_maskstore_epi32(d, inRun, result);
            }
            if (writeStencil) {
                for (int j = 0; j < k; ++j)
                    if (bits & (1 << j)) st[i + j] = state_.stencilValue;
            }
        }
        touched += drawnCount;
    }

    bool avx2_ = false;  // eight pixels per blending step
    // What the last span's colour and columns gave.
    float colour_[4] = {0, 0, 0, 0};
    bool colourValid_ = false;
    bool wide_ = false;
    bool plain_ = false;  // white: the tint leaves every texel as it is
    bool alphaOnly_ = false;  // white but for alpha: the tint changes alpha alone
    Rasterizer::TextureRows::Texture* alphaRows_ = nullptr;  // the texture's rows' alpha columns, if kept
    __m128i factor_ = _mm_setzero_si128();
    Columns columns_;
    float acrossU_ = 0, acrossDu_ = 0;
    bool acrossValid_ = false, across_ = false;
#endif

    // One texel per pixel, sampled at texel centres (a picture at its own size on whole
    // pixels): bilinear filtering would give the texels themselves, so they are read directly.
    bool TexelAligned(const Span& s) const { return AlignedAcross(s) && AlignedDown(s); }
    static bool Whole(double v) { return std::abs(v - std::nearbyint(v)) < 1e-3; }
    bool AlignedAcross(const Span& s) const {
        const double fx = double(s.u) * tex_.w - 0.5, sx = double(s.du) * tex_.w;
        return std::abs(sx - 1.0) < 1e-6 && Whole(fx) && std::abs(fx) < 1e7;
    }
    bool AlignedDown(const Span& s) const {
        const double fy = double(s.v) * tex_.h - 0.5, sy = double(s.dv) * tex_.h;
        return std::abs(sy) < 1e-9 && Whole(fy) && std::abs(fy) < 1e7;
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

Rasterizer::Rasterizer(FrameBuffer& frame, bool steadyTextures)
    : frame_(frame), rows_(steadyTextures ? std::make_unique<TextureRows>() : nullptr) {}

Rasterizer::~Rasterizer() = default;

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

    SpanShader shader(state, frame_, rows_.get());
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
    SpanShader shader(state, frame_, rows_.get());
    Span span;
    span.x0 = ix0;
    span.count = ix1 - ix0 + 1;
    span.du = float(dudx);
    span.c[0] = c.r;
    span.c[1] = c.g;
    span.c[2] = c.b;
    span.c[3] = c.a;
    span.u = u0;
    span.dv = 0;
    shader.DrawRows(span, iy0, iy1, RowV{va, dvdy, fy0});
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
