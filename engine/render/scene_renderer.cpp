#include "engine/render/scene_renderer.h"

#include "engine/core/application.h"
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
    stats_.cameras = DrawCameras(list_, stats_);
    stats_.graphics += DrawOverlayCanvases(list_);
    stats_.guiItems = DrawGui(list_);

    if (list_.usesStencil()) frame.stencil();  // allocated before the bands share it
    const int bands = threads_ > 1 ? std::clamp(frame.height() / kMinBandRows, 1, threads_ * 2) : 1;
    if (bands > 1 && !workers_ && threads_ > 1) workers_ = std::make_unique<BandWorkers>(threads_);
    std::atomic<std::uint64_t> touched{0};
    auto band = [&](int b) {
        const int y0 = frame.height() * b / bands, y1 = frame.height() * (b + 1) / bands;
        touched += list_.Execute(frame, PixelRect{0, y0, frame.width(), y1});
    };
    if (bands > 1 && workers_)
        workers_->Run(bands, band);
    else
        band(0);
    stats_.pixels = touched.load();
    // Nothing the recording kept should outlive the frame.
    list_.Reset(frame.width(), frame.height());
}

}  // namespace engine::render
