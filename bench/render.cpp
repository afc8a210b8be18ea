// Frame time of the software renderer at the game's screen size (640 x 1136): a scene of
// 200 pictures and 50 lines of text over a camera's background, drawn as UI images and texts
// on a canvas, and the same drawn as world sprites and text meshes. Also the raw fill rate of
// the rasteriser, the clear, and the cost of a screenshot's PNG. A memset of the same frame,
// measured in the same run, is the anchor the frame times are read against.
#include "bench/world_scene.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/graphics/sprite.h"
#include "engine/random/random.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/rasterizer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderer.h"
#include "engine/scene/text_mesh.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace engine;

using bench::BuildWorldScene;
using bench::kHeight;
using bench::kImages;
using bench::kTexts;
using bench::kWidth;
using bench::Picture;

void BM_WorldFrame(benchmark::State& state) {
    engine::testing::World world;
    BuildWorldScene();
    render::SceneRenderer renderer(int(state.range(0)));  // threads (0: the machine's, up to 8)
    render::FrameBuffer frame;
    renderer.Render(frame);  // glyphs into the atlas
    for (auto _ : state) {
        renderer.Render(frame);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
    state.counters["pixels_per_frame"] = double(renderer.lastStats().pixels);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    Screen::SetResolution(kWidth, kHeight);
}
BENCHMARK(BM_WorldFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 200 pictures (a quarter of them nine-sliced panels) and 50 labels on a canvas.
void BuildCanvasScene() {
    Screen::SetResolution(kWidth, kHeight);
    auto camGo = GameObject::Create("Camera");
    auto cam = camGo->AddComponent<Camera>();
    cam->set_clearFlags(CameraClearFlags::SolidColor);
    cam->set_backgroundColor(Color(0.1f, 0.12f, 0.2f));
    auto canvasGo = GameObject::Create<RectTransform, Canvas, CanvasScaler>("Canvas");
    auto root = canvasGo->GetComponent<RectTransform>();
    auto disc = Sprite::Create(Picture(96), Rect(0, 0, 96, 96), {0.5f, 0.5f}, 100);
    auto panel = Sprite::Create(Picture(32), Rect(0, 0, 32, 32), {0.5f, 0.5f}, 100, 0, SpriteMeshType::FullRect,
                                Vector4(10, 10, 10, 10));
    auto place = [&](const char* name, Vector2 size) {
        auto go = GameObject::Create<RectTransform>(name);
        auto rt = go->GetComponent<RectTransform>();
        rt->SetParent(root, false);
        rt->set_sizeDelta(size);
        rt->set_anchoredPosition({Random::Range(-300.0f, 300.0f), Random::Range(-540.0f, 540.0f)});
        return go;
    };
    for (int i = 0; i < kImages; ++i) {
        float side = Random::Range(64.0f, 128.0f);
        bool sliced = i % 4 == 0;
        auto img = place("Image", sliced ? Vector2(side * 2, side / 2) : Vector2(side, side))->AddComponent<Image>();
        img->set_sprite(sliced ? panel : disc);
        if (sliced) img->set_type(Image::Type::Sliced);
        img->set_color(Color(1, 1, 1, Random::Range(0.5f, 1.0f)));
    }
    for (int i = 0; i < kTexts; ++i) {
        auto t = place("Text", {300, 40})->AddComponent<Text>();
        t->set_text("Score " + std::to_string(i * 1234) + " coins");
        t->set_fontSize(24);
        t->set_alignment(TextAnchor::MiddleCenter);
        t->set_color(Color::white());
    }
    Canvas::ForceUpdateCanvases();
}

void BM_CanvasFrame(benchmark::State& state) {
    engine::testing::World world;
    BuildCanvasScene();
    render::SceneRenderer renderer(int(state.range(0)));
    render::FrameBuffer frame;
    renderer.Render(frame);
    for (auto _ : state) {
        renderer.Render(frame);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
    state.counters["graphics"] = double(renderer.lastStats().graphics);
    state.counters["pixels_per_frame"] = double(renderer.lastStats().pixels);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    Screen::SetResolution(kWidth, kHeight);
}
BENCHMARK(BM_CanvasFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor for the frame times: a memset of the frame's pixels on one thread, the floor any
// renderer that touches every pixel stands on. The frame benchmarks are read as multiples of it.
void BM_MemsetFrame(benchmark::State& state) {
    render::FrameBuffer frame(kWidth, kHeight);
    for (auto _ : state) {
        std::memset(static_cast<void*>(frame.pixels().data()), int(state.iterations() & 0x7f), frame.pixels().size() * sizeof(Color32));
        benchmark::DoNotOptimize(frame.pixels().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_MemsetFrame)->Unit(benchmark::kMicrosecond);

// The camera's background over the whole frame.
void BM_ClearFrame(benchmark::State& state) {
    render::FrameBuffer frame(kWidth, kHeight);
    for (auto _ : state) {
        frame.Clear(Color(0.1f, 0.12f, 0.2f));
        benchmark::DoNotOptimize(frame.pixels().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_ClearFrame)->Unit(benchmark::kMicrosecond);

// Full-screen quads, textured and blended: the fill rate's ceiling.
void BM_FillRate(benchmark::State& state) {
    render::FrameBuffer frame(kWidth, kHeight);
    render::Rasterizer raster(frame);
    auto tex = Picture(128);
    render::DrawState s;
    s.texture = tex.get();
    Color c(1, 1, 1, 0.7f);
    const bool turned = state.range(0) != 0;
    render::RasterVertex q[4] = {{{0, 0}, {0, 0}, c}, {{0, kHeight}, {0, 1}, c}, {{kWidth, kHeight}, {1, 1}, c},
                                 {{kWidth, 0}, {1, 0}, c}};
    if (turned) q[1].position.x += 0.5f;  // not a rectangle: the triangle path
    for (auto _ : state) {
        raster.DrawQuad(q[0], q[1], q[2], q[3], s);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FillRate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EncodePng(benchmark::State& state) {
    engine::testing::World world;
    BuildWorldScene();
    render::SceneRenderer renderer;
    render::FrameBuffer frame;
    renderer.Render(frame);
    for (auto _ : state) benchmark::DoNotOptimize(frame.EncodeToPNG());
    Screen::SetResolution(kWidth, kHeight);
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
