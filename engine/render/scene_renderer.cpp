/*
 * Turns one frame of the scene into pixels. The camera, canvas and GUI passes append to one shared
 * DrawList, which Flush rasterises in bands of rows and then empties. Image effects need finished
 * pixels, so RunImageEffects flushes in the middle of a frame, and whatever is recorded later
 * draws over the effects' output. The frame's size must be settled before recording starts,
 * because both the list and the bands are cut to it. Pixel counts add up over all the flushes of
 * one Render.
 */
#include "engine/render/scene_renderer.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/internal.h"
#include "engine/render/image_effects.h"
#include "engine/scene/camera.h"
#include "engine/script/mono_behaviour.h"
#include "engine/render/canvas_pass.h"
#include "engine/render/gui_pass.h"
#include "engine/render/world_pass.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace engine::render {

namespace {

constexpr int kMaxThreads = 8;
// Bands are at least this many rows, so small frames stay on one thread.
constexpr int kMinBandRows = 64;

}  // namespace

SceneRenderer::SceneRenderer(int threads) {
    // hardware_concurrency may return 0 when the count is unknown; the clamp then makes it one
    // thread.
    if (threads <= 0) threads = int(std::thread::hardware_concurrency());
    threads_ = std::clamp(threads, 1, kMaxThreads);
}

SceneRenderer::~SceneRenderer() = default;

int SceneRenderer::threads() const { return threads_; }

void SceneRenderer::Render(FrameBuffer& frame) {
    stats_ = RenderStats{};
    if (frame.width() != Screen::width() || frame.height() != Screen::height())
        frame.Resize(Screen::width(), Screen::height());
    frame.ClearStencil();

    list_.Reset(frame.width(), frame.height());
    // Where no camera draws the screen stays black.
    list_.Clear(Color::black(), frame.bounds());
    stats_.cameras = DrawCameras(list_, stats_, [&](Camera& camera, const PixelRect& area) {
        RunImageEffects(camera, area, frame);
    });
    // Added, not assigned, because DrawCameras was handed stats_ as well.
    stats_.graphics += DrawOverlayCanvases(list_);
    stats_.guiItems = DrawGui(list_);
    Flush(frame);
}

void SceneRenderer::Flush(FrameBuffer& frame) {
    if (list_.empty()) return;
    if (list_.usesStencil()) frame.stencil();  // allocated before the bands share it
    // For example, 720 rows allow 11 bands, which 4 threads cut to 8; 100 rows give a single band.
    const int bands = threads_ > 1 ? std::clamp(frame.height() / kMinBandRows, 1, threads_ * 2) : 1;
    if (bands > 1 && !workers_ && threads_ > 1) workers_ = std::make_unique<BandWorkers>(threads_);
    std::atomic<std::uint64_t> touched{0};
    auto band = [&](int b) {
        // Multiplying before dividing makes each band end where the next begins: 200 rows in 3
        // bands split at 66 and 133.
        const int y0 = frame.height() * b / bands, y1 = frame.height() * (b + 1) / bands;
        touched += list_.Execute(frame, PixelRect{0, y0, frame.width(), y1});
    };
    // The bands use locals of this call and the list reset below, so Run has to finish every band
    // before it returns.
    if (bands > 1 && workers_)
        workers_->Run(bands, band);
    else
        band(0);
    stats_.pixels += touched.load();
    // Nothing the recording kept should outlive what it drew.
    list_.Reset(frame.width(), frame.height());
}

void SceneRenderer::RunImageEffects(Camera& camera, const PixelRect& area, FrameBuffer& frame) {
    std::vector<Ref<ImageEffect>> effects;
    for (const Ref<ImageEffect>& e : camera.owner()->GetComponents<ImageEffect>())
        if (e && e->isActiveAndEnabled()) effects.push_back(e);
    if (effects.empty()) return;
    // The effects read the frame itself, so everything recorded up to here must be in it first.
    Flush(frame);
    const int w = area.width(), h = area.height();
    auto source = RenderTexture::GetTemporary(w, h);
    std::vector<Color32>& pixels = source->mutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] = frame.GetPixel(area.xMin + x, area.yMin + y);
    source->Apply(false);
    for (const Ref<ImageEffect>& effect : effects) {
        auto destination = RenderTexture::GetTemporary(w, h);
        // Pixels an effect leaves unwritten come out opaque black.
        std::fill(destination->mutablePixels().begin(), destination->mutablePixels().end(), Color32(0, 0, 0, 255));
        const bool ran = detail::CallSafely(effect.get(), "OnRenderImage", [&] { effect->OnRenderImage(*source, *destination); });
        RenderTexture::ReleaseTemporary(source);
        source = destination;
        if (!ran) return;  // logged; the camera's picture stays as drawn
    }
    const std::vector<Color32>& result = source->rawPixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color32 c = result[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            c.a = 255;
            frame.SetPixel(area.xMin + x, area.yMin + y, c);
        }
    RenderTexture::ReleaseTemporary(source);
}

}  // namespace engine::render
