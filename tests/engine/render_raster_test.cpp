#include "engine/render/frame_buffer.h"
#include "engine/render/rasterizer.h"
#include "engine/render/simd.h"

#include "support/scratch_dir.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::Color32;
using engine::Texture2D;
using engine::Vector2;
using namespace engine::render;

RasterVertex V(float x, float y, Color c = Color::white(), float u = 0, float v = 0) { return {{x, y}, {u, v}, c}; }

// Counts the pixels of each value of the red channel.
std::map<int, int> RedHistogram(const FrameBuffer& f) {
    std::map<int, int> h;
    for (const Color32& p : f.pixels()) ++h[p.r];
    return h;
}

// A quad turned by `degrees` about (cx, cy).
std::vector<RasterVertex> TurnedQuad(float cx, float cy, float half, float degrees, Color c) {
    float a = degrees * 3.14159265f / 180.0f, cs = std::cos(a), sn = std::sin(a);
    std::vector<RasterVertex> q;
    const float corners[4][2] = {{-half, -half}, {-half, half}, {half, half}, {half, -half}};
    for (auto& k : corners) q.push_back(V(cx + k[0] * cs - k[1] * sn, cy + k[0] * sn + k[1] * cs, c));
    return q;
}

TEST(RenderRasterTest, SharedEdgesCoverEachPixelOnceAtAnyAngle) {
    // Half-transparent white over black: a pixel drawn twice would come out lighter than 128.
    for (float degrees : {0.0f, 10.0f, 30.0f, 45.0f, 73.5f, 90.0f}) {
        FrameBuffer f(64, 64);
        f.Clear(Color::black());
        Rasterizer r(f);
        auto q = TurnedQuad(32.3f, 31.7f, 20.0f, degrees, Color(1, 1, 1, 0.5f));
        // Through the triangle path as well as the quad one.
        r.DrawTriangle(q[0], q[1], q[2], {});
        r.DrawTriangle(q[2], q[3], q[0], {});
        auto h = RedHistogram(f);
        for (auto [value, count] : h) EXPECT_TRUE(value == 0 || value == 128) << degrees << " deg: " << value;
        EXPECT_NEAR(h[128], 1600, 1600 * 0.04) << degrees;  // the quad's area
    }
}

TEST(RenderRasterTest, AdjacentQuadsTileWithoutGapsOrOverlaps) {
    // A 3 x 3 grid of quads on fractional edges, as a sliced image lays them.
    FrameBuffer f(40, 40);
    f.Clear(Color::black());
    Rasterizer r(f);
    const float xs[] = {2.3f, 7.5f, 30.25f, 37.9f};
    const float ys[] = {1.5f, 9.1f, 20.5f, 38.0f};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Color c(1, 1, 1, 0.5f);
            r.DrawQuad(V(xs[i], ys[j], c), V(xs[i], ys[j + 1], c), V(xs[i + 1], ys[j + 1], c), V(xs[i + 1], ys[j], c), {});
        }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            bool inside = x + 0.5f >= 2.3f && x + 0.5f < 37.9f && y + 0.5f > 1.5f && y + 0.5f <= 38.0f;
            EXPECT_EQ(f.GetPixel(x, y).r, inside ? 128 : 0) << x << "," << y;
        }
}

TEST(RenderRasterTest, RectangleFastPathMatchesTheTrianglePath) {
    auto tex = std::make_shared<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, Color(x / 3.0f, y / 3.0f, 0.5f, 1.0f));
    const float rects[][4] = {{3.2f, 4.7f, 27.9f, 19.5f}, {0.5f, 0.5f, 16.5f, 16.5f}, {-5.f, -3.f, 12.25f, 40.f}};
    for (auto& rc : rects) {
        FrameBuffer a(32, 32), b(32, 32);
        DrawState s;
        s.texture = tex.get();
        Color c(0.9f, 0.8f, 0.7f, 0.75f);
        RasterVertex q[4] = {V(rc[0], rc[1], c, 0, 0), V(rc[0], rc[3], c, 0, 1), V(rc[2], rc[3], c, 1, 1),
                             V(rc[2], rc[1], c, 1, 0)};
        Rasterizer(a).DrawQuad(q[0], q[1], q[2], q[3], s);
        Rasterizer rb(b);
        rb.DrawTriangle(q[0], q[1], q[2], s);
        rb.DrawTriangle(q[2], q[3], q[0], s);
        int worst = 0;
        for (std::size_t i = 0; i < a.pixels().size(); ++i) {
            worst = std::max(worst, std::abs(int(a.pixels()[i].r) - int(b.pixels()[i].r)));
            worst = std::max(worst, std::abs(int(a.pixels()[i].g) - int(b.pixels()[i].g)));
        }
        EXPECT_LE(worst, 2) << rc[0];  // fixed-point steps and weights round a little apart
    }
}

// Spans of one colour are drawn many pixels at a time (reading texels without wrap checks
// where the span lies inside the texture); spans whose colour varies go pixel by pixel. A
// colour varying by far less than a step must give the very same bytes, stencil and count, for
// spans of every length (the triangles' rows run from one pixel up), on either instruction set.
TEST(RenderRasterTest, SpansOfOneColourMatchThePixelByPixelPath) {
    using engine::FilterMode;
    using engine::TextureWrapMode;
    auto picture = [](int w, int h, FilterMode filter, TextureWrapMode wrap) {
        auto t = std::make_shared<Texture2D>(w, h);
        std::uint32_t seed = 12345;
        auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Alpha bytes 0, 2 and 3 sit on either side of the 0.01 drop.
                const int alphas[] = {0, 2, 3, 128, 255, int(next() & 255)};
                t->SetPixel(x, y, Color32(std::uint8_t(next()), std::uint8_t(next()), std::uint8_t(next()),
                                          std::uint8_t(alphas[next() % 6])));
            }
        t->set_filterMode(filter);
        t->set_wrapMode(wrap);
        t->Apply();
        return t;
    };
    struct Case {
        const char* name;
        std::shared_ptr<Texture2D> texture;
        float x0, y0, x1, y1;  // the rectangle
        float u0, v0, u1, v1;  // its texture coordinates
        float turn;            // degrees about its centre
        bool stencilTest, stencilWrite, writeColor;
    };
    const auto bilinearClamp = picture(13, 7, FilterMode::Bilinear, TextureWrapMode::Clamp);
    const auto bilinearRepeat = picture(9, 5, FilterMode::Bilinear, TextureWrapMode::Repeat);
    const auto point = picture(16, 8, FilterMode::Point, TextureWrapMode::Repeat);
    const Case cases[] = {
        {"no texture", nullptr, 1.3f, 0.6f, 37.2f, 22.9f, 0, 0, 1, 1, 0, false, false, true},
        {"point, stretched past the edges", point, 0.5f, 1.5f, 39.5f, 20.5f, -0.3f, -0.2f, 1.4f, 1.3f, 0, false, false, true},
        {"point at its own size", point, 3, 4, 19, 12, 0, 0, 1, 1, 0, false, false, true},
        {"bilinear at its own size on whole pixels", bilinearClamp, 2, 3, 15, 10, 0, 0, 1, 1, 0, false, false, true},
        {"bilinear magnified, clamped past the edges", bilinearClamp, 0.7f, 0.2f, 38.1f, 23.6f, -0.2f, -0.1f, 1.3f, 1.2f, 0,
         false, false, true},
        {"bilinear minified, repeated and flipped", bilinearRepeat, 0.2f, 0.9f, 39.9f, 22.1f, 3.5f, -0.4f, -2.7f, 2.2f, 0,
         false, false, true},
        {"bilinear within the stencil", bilinearClamp, 0.4f, 0.4f, 39.3f, 23.3f, -0.1f, 0, 1.1f, 1, 0, true, false, true},
        {"bilinear marking the stencil only", bilinearRepeat, 1.1f, 2.2f, 33.3f, 21.4f, 0, 0, 2, 1, 0, true, true, false},
        {"bilinear turned", bilinearRepeat, 6, 2, 34, 22, -0.5f, -0.5f, 1.5f, 1.5f, 23, false, false, true},
    };
    const Color tints[] = {Color::white(), Color(200.25f / 255, 150.25f / 255, 90.25f / 255, 190.25f / 255)};
    auto draw = [&](const Case& c, Color tint, bool vary, FrameBuffer& f) {
        f.Clear(Color::black());
        for (int i = 0; i < int(f.pixels().size()); ++i) {  // a background that shows every channel
            f.pixels()[std::size_t(i)] = Color32(std::uint8_t(i * 7), std::uint8_t(i * 13), std::uint8_t(i * 29), 255);
            f.stencil()[std::size_t(i)] = std::uint8_t(i % 3 == 0);
        }
        DrawState s;
        s.texture = c.texture.get();
        s.stencilTest = c.stencilTest;
        s.stencilRef = 1;
        s.stencilWrite = c.stencilWrite;
        s.stencilValue = 2;
        s.writeColor = c.writeColor;
        const float cx = (c.x0 + c.x1) / 2, cy = (c.y0 + c.y1) / 2, a = c.turn * 3.14159265f / 180.0f;
        auto at = [&](float x, float y, float u, float v, bool nudge) {
            const float dx = x - cx, dy = y - cy;
            Color k = tint;
            if (nudge) k.r -= 1e-6f;  // varies the colour, not its step
            return V(cx + dx * std::cos(a) - dy * std::sin(a), cy + dx * std::sin(a) + dy * std::cos(a), k, u, v);
        };
        const RasterVertex q[4] = {at(c.x0, c.y0, c.u0, c.v0, false), at(c.x0, c.y1, c.u0, c.v1, vary),
                                   at(c.x1, c.y1, c.u1, c.v1, false), at(c.x1, c.y0, c.u1, c.v0, false)};
        Rasterizer r(f);
        r.DrawTriangle(q[0], q[1], q[2], s);
        r.DrawTriangle(q[2], q[3], q[0], s);
        return r.pixelsTouched();
    };
    for (bool avx2 : {true, false}) {
#if defined(__SSE2__)
        AllowAvx2(avx2);
#endif
        for (const Case& c : cases)
            for (Color tint : tints) {
                FrameBuffer wide(40, 24), single(40, 24);
                const std::uint64_t touched = draw(c, tint, false, wide);
                EXPECT_EQ(touched, draw(c, tint, true, single)) << c.name << " avx2 " << avx2;
                EXPECT_GT(touched, 0u) << c.name;
                EXPECT_TRUE(wide.pixels() == single.pixels()) << c.name << " avx2 " << avx2;
                EXPECT_TRUE(wide.stencil() == single.stencil()) << c.name << " avx2 " << avx2;
            }
    }
#if defined(__SSE2__)
    AllowAvx2(true);
#endif
}

// Rectangles of one colour drawn with AVX2 take their own row loops (a scaled picture's rows,
// and rows of one texel per pixel off the texel grid, such as a text's glyphs); without it they
// go through the span loops checked above. Both must give the same bytes and count, including
// rows that read past the texture's edges and rows too long for the short-row loop; and so must
// a rasteriser that keeps which columns of the texture's rows hold any alpha.
TEST(RenderRasterTest, RectanglesGiveTheSameBytesOnEitherInstructionSet) {
    using engine::FilterMode;
    using engine::TextureWrapMode;
    auto picture = [](int w, int h, TextureWrapMode wrap) {
        auto t = std::make_shared<Texture2D>(w, h);
        std::uint32_t seed = 777;
        auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int alphas[] = {0, 0, 2, 3, 255, int(next() & 255)};  // transparent runs too
                t->SetPixel(x, y, Color32(std::uint8_t(next()), std::uint8_t(next()), std::uint8_t(next()),
                                          std::uint8_t(alphas[next() % 6])));
            }
        t->set_filterMode(FilterMode::Bilinear);
        t->set_wrapMode(wrap);
        t->Apply();
        return t;
    };
    const auto clamp = picture(70, 9, TextureWrapMode::Clamp);
    const auto repeat = picture(11, 6, TextureWrapMode::Repeat);
    // Rows whose alpha runs start and end at different columns, some with a clear gap inside,
    // and one row wholly clear.
    const auto runs = picture(40, 12, TextureWrapMode::Repeat);
    std::vector<Color32> texels = runs->GetPixels32();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = y != 5 && x >= 2 + (y * 5) % 9 && x <= 37 - (y * 7) % 11 && !(y % 3 == 1 && x >= 18 && x < 23);
            std::uint8_t& a = texels[std::size_t(y * 40 + x)].a;
            a = inside ? std::max(a, std::uint8_t(1)) : 0;
        }
    runs->SetPixels32(texels);
    runs->Apply();
    struct Case {
        const char* name;
        const Texture2D* texture;
        float x0, y0, x1, y1, u0, v0, u1, v1;
    };
    // On a 96 x 24 frame; a texel per pixel is 1 / 70 of u and 1 / 9 of v on the clamped picture.
    const Case cases[] = {
        {"magnified", clamp.get(), 1.3f, 0.6f, 94.2f, 22.9f, 0, 0, 1, 1},
        {"minified, mirrored", repeat.get(), 0.2f, 0.9f, 9.9f, 4.1f, 2.5f, -0.4f, -0.7f, 1.2f},
        {"its own size off the grid", clamp.get(), 3.3f, 4.6f, 3.3f + 20, 4.6f + 8, 0.2f, 0, 0.2f + 20 / 70.0f, 8 / 9.0f},
        {"its own size, 64 pixels a row", clamp.get(), 0.4f, 0.3f, 64.4f, 8.3f, 0, 0, 64 / 70.0f, 8 / 9.0f},
        {"its own size, 65 pixels a row", clamp.get(), 0.4f, 0.3f, 65.4f, 8.3f, 0, 0, 65 / 70.0f, 8 / 9.0f},
        {"its own size over the edges", clamp.get(), 10.6f, 2.7f, 10.6f + 70, 2.7f + 9, 0, 0, 1, 1},
        {"runs, magnified", runs.get(), 4.3f, 0.6f, 90.2f, 23.1f, 0, 0, 1, 1},
        {"runs, minified", runs.get(), 30.2f, 1.9f, 55.9f, 12.1f, 0, 0, 1, 1},
        {"runs, mirrored and wrapped", runs.get(), 6.6f, 0.4f, 80.1f, 20.8f, 1.3f, -0.2f, -0.1f, 1.1f},
        // Texel rows past the range kept for far-off coordinates (1e7 texels) at both ends.
        {"far-off rows", repeat.get(), 2.2f, 0.3f, 60.7f, 23.6f, 0, -3.0e6f, 1, 3.0e6f},
    };
    const Color tints[] = {Color::white(), Color(200.25f / 255, 150.25f / 255, 90.25f / 255, 190.25f / 255)};
    // Drawn twice, the second time over the first; `steady` keeps the rows' alpha columns
    // from the first draw for the second.
    auto draw = [](const Case& c, Color tint, bool steady, FrameBuffer& f) {
        for (int i = 0; i < int(f.pixels().size()); ++i)
            f.pixels()[std::size_t(i)] = Color32(std::uint8_t(i * 7), std::uint8_t(i * 13), std::uint8_t(i * 29), 255);
        DrawState s;
        s.texture = c.texture;
        Rasterizer r(f, steady);
        for (int k = 0; k < 2; ++k)
            r.DrawQuad(V(c.x0, c.y0, tint, c.u0, c.v0), V(c.x0, c.y1, tint, c.u0, c.v1), V(c.x1, c.y1, tint, c.u1, c.v1),
                       V(c.x1, c.y0, tint, c.u1, c.v0), s);
        return r.pixelsTouched();
    };
    for (const Case& c : cases)
        for (Color tint : tints) {
            FrameBuffer rows(96, 24), kept(96, 24), spans(96, 24);
            AllowAvx2(true);
            const std::uint64_t touched = draw(c, tint, false, rows);
            EXPECT_EQ(touched, draw(c, tint, true, kept)) << c.name;
            AllowAvx2(false);
            EXPECT_EQ(touched, draw(c, tint, false, spans)) << c.name;
            EXPECT_GT(touched, 0u) << c.name;
            EXPECT_TRUE(rows.pixels() == spans.pixels()) << c.name;
            EXPECT_TRUE(kept.pixels() == spans.pixels()) << c.name;
        }
    AllowAvx2(true);
}

TEST(RenderRasterTest, BlendsOnStoredValuesNotLinearLight) {
    struct Case {
        Color dst, src;
        int expected;
    };
    const Case cases[] = {
        {Color::black(), Color(1, 1, 1, 0.5f), 128},   // linear-light blending would give 188
        {Color::white(), Color(0, 0, 0, 0.25f), 191},
        {Color(0.2f, 0.2f, 0.2f), Color(1, 1, 1, 1), 255},
        {Color(0.2f, 0.2f, 0.2f), Color(1, 1, 1, 0.005f), 51},  // under the alpha cut-off: untouched
    };
    for (const Case& c : cases) {
        FrameBuffer f(4, 4);
        f.Clear(c.dst);
        Rasterizer(f).DrawQuad(V(0, 0, c.src), V(0, 4, c.src), V(4, 4, c.src), V(4, 0, c.src), {});
        EXPECT_EQ(f.GetPixel(1, 1).r, c.expected);
        EXPECT_EQ(f.GetPixel(1, 1).a, 255);
    }
}

TEST(RenderRasterTest, TexturesSampleByFilterAndWrapMode) {
    Texture2D t(2, 1);
    t.SetPixel(0, 0, Color::black());
    t.SetPixel(1, 0, Color::white());
    struct Case {
        engine::FilterMode filter;
        engine::TextureWrapMode wrap;
        float u;
        float expected;
    };
    const Case cases[] = {
        {engine::FilterMode::Point, engine::TextureWrapMode::Clamp, 0.2f, 0.0f},
        {engine::FilterMode::Point, engine::TextureWrapMode::Clamp, 0.7f, 1.0f},
        {engine::FilterMode::Point, engine::TextureWrapMode::Repeat, 1.2f, 0.0f},
        {engine::FilterMode::Bilinear, engine::TextureWrapMode::Clamp, 0.5f, 0.5f},
        {engine::FilterMode::Bilinear, engine::TextureWrapMode::Clamp, 0.25f, 0.0f},
        {engine::FilterMode::Bilinear, engine::TextureWrapMode::Clamp, 1.5f, 1.0f},
        {engine::FilterMode::Bilinear, engine::TextureWrapMode::Repeat, 0.0f, 0.5f},  // wraps to the last texel
        {engine::FilterMode::Bilinear, engine::TextureWrapMode::Repeat, -1e30f, 0.0f},  // far off: no overflow
    };
    for (const Case& c : cases) {
        t.set_filterMode(c.filter);
        t.set_wrapMode(c.wrap);
        EXPECT_NEAR(Rasterizer::Sample(t, c.u, 0.5f).r, c.expected, 0.5f / 255.0f + 1e-4f) << int(c.filter) << " " << c.u;
    }
}

TEST(RenderRasterTest, ClipRectAndStencilLimitWhatIsDrawn) {
    FrameBuffer f(20, 20);
    f.Clear(Color::black());
    Rasterizer r(f);
    // A mask shape marks the stencil (without colour), then a full-frame quad draws only
    // where it is marked and inside the clip rect.
    DrawState mask;
    mask.writeColor = false;
    mask.stencilWrite = true;
    mask.stencilValue = 1;
    r.DrawQuad(V(5, 5), V(5, 15), V(15, 15), V(15, 5), mask);
    EXPECT_EQ(f.GetPixel(10, 10).r, 0);
    DrawState inside;
    inside.stencilTest = true;
    inside.stencilRef = 1;
    inside.clip = {0, 0, 10, 20};
    r.DrawQuad(V(0, 0), V(0, 20), V(20, 20), V(20, 0), inside);
    EXPECT_EQ(f.GetPixel(7, 7).r, 255);
    EXPECT_EQ(f.GetPixel(12, 7).r, 0);  // marked but outside the clip
    EXPECT_EQ(f.GetPixel(2, 7).r, 0);   // in the clip but not marked
    f.ClearStencil();
    EXPECT_EQ(f.stencil()[std::size_t(7 * 20 + 7)], 0);
}

TEST(RenderRasterTest, DegenerateAndNonFiniteGeometryDrawsNothing) {
    FrameBuffer f(8, 8);
    f.Clear(Color::black());
    Rasterizer r(f);
    float inf = INFINITY, nan = NAN;
    r.DrawTriangle(V(0, 0), V(4, 4), V(8, 8), {});                  // a line
    r.DrawTriangle(V(0, 0), V(inf, 4), V(8, 0), {});
    r.DrawQuad(V(nan, 0), V(0, 8), V(8, 8), V(8, 0), {});
    r.DrawTriangle(V(-1e12f, -1e12f), V(1e12f, -1e12f), V(0, 1e12f), {});  // huge: clamped, covers all
    auto h = RedHistogram(f);
    EXPECT_EQ(h[255], 64);
}

TEST(RenderRasterTest, PngRoundTripAndWriteFailure) {
    bwtest::ScratchDir dir;
    FrameBuffer f(3, 2);
    f.SetPixel(0, 0, {255, 0, 0, 255});
    f.SetPixel(2, 1, {0, 0, 255, 255});
    std::string error;
    ASSERT_TRUE(f.SavePNG(dir / "sub/shot.png", error)) << error;
    FrameBuffer g;
    ASSERT_TRUE(g.LoadPNG(dir / "sub/shot.png", error)) << error;
    EXPECT_EQ(g.width(), 3);
    EXPECT_EQ(g.height(), 2);
    EXPECT_EQ(g.pixels(), f.pixels());  // rows from the bottom both ways
    EXPECT_FALSE(f.SavePNG("/proc/no-such-place/shot.png", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(g.LoadPNG(dir / "missing.png", error));
}

}  // namespace
