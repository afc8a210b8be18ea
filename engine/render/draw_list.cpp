#include "engine/render/draw_list.h"

#include <algorithm>

namespace engine::render {

void DrawList::Reset(int width, int height) {
    width_ = width;
    height_ = height;
    commands_.clear();
    vertices_.clear();
    retained_.clear();
    usesStencil_ = false;
}

void DrawList::Clear(Color color, const PixelRect& area) {
    Command c{Kind::Clear, {}, color, area.Intersect(bounds())};
    if (!c.area.empty()) commands_.push_back(c);
}

void DrawList::ClearStencil() {
    if (usesStencil_) commands_.push_back(Command{Kind::ClearStencil, {}, {}, bounds()});
}

void DrawList::DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                            const DrawState& state) {
    Command cmd{Kind::Triangles, state, {}, {}, std::uint32_t(vertices_.size()), 3};
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    usesStencil_ = usesStencil_ || state.stencilTest || state.stencilWrite;
    commands_.push_back(cmd);
}

void DrawList::DrawQuad(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const RasterVertex& d,
                        const DrawState& state) {
    const RasterVertex q[4] = {a, b, c, d};
    DrawQuads(q, state);
}

void DrawList::DrawQuads(std::span<const RasterVertex> vertices, const DrawState& state) {
    const std::size_t n = vertices.size() / 4 * 4;
    if (n == 0) return;
    // Consecutive quads with the same state share one command.
    if (!commands_.empty()) {
        Command& last = commands_.back();
        if (last.kind == Kind::Quads && last.first + last.count == vertices_.size() &&
            last.state.texture == state.texture && last.state.clip == state.clip &&
            last.state.writeColor == state.writeColor && last.state.stencilTest == state.stencilTest &&
            last.state.stencilRef == state.stencilRef && last.state.stencilWrite == state.stencilWrite &&
            last.state.stencilValue == state.stencilValue) {
            vertices_.insert(vertices_.end(), vertices.begin(), vertices.begin() + std::ptrdiff_t(n));
            last.count += std::uint32_t(n);
            return;
        }
    }
    Command cmd{Kind::Quads, state, {}, {}, std::uint32_t(vertices_.size()), std::uint32_t(n)};
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.begin() + std::ptrdiff_t(n));
    usesStencil_ = usesStencil_ || state.stencilTest || state.stencilWrite;
    commands_.push_back(cmd);
}

void DrawList::Retain(std::shared_ptr<const void> keep) {
    if (keep && (retained_.empty() || retained_.back() != keep)) retained_.push_back(std::move(keep));
}

std::uint64_t DrawList::Execute(FrameBuffer& frame, const PixelRect& band) const {
    Rasterizer raster(frame);
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Kind::Clear: frame.Clear(c.color, c.area.Intersect(band)); break;
            case Kind::ClearStencil: frame.ClearStencil(band); break;
            case Kind::Triangles:
            case Kind::Quads: {
                DrawState s = c.state;
                s.clip = s.clip.Intersect(band);
                if (s.clip.empty()) break;
                std::span<const RasterVertex> v(vertices_.data() + c.first, c.count);
                if (c.kind == Kind::Quads)
                    raster.DrawQuads(v, s);
                else
                    raster.DrawTriangles(v, s);
                break;
            }
        }
    }
    return raster.pixelsTouched();
}

// Workers ------------------------------------------------------------------------------------

BandWorkers::BandWorkers(int threads) {
    for (int i = 1; i < std::max(threads, 1); ++i) workers_.emplace_back([this, i] { Loop(i); });
}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void BandWorkers::Run(int bands, const std::function<void(int)>& job) {
    if (bands <= 0) return;
    if (workers_.empty() || bands == 1) {
        for (int b = 0; b < bands; ++b) job(b);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &job;
        bands_ = bands;
        next_ = 0;
        running_ = 0;
        ++generation_;
    }
    wake_.notify_all();
    // The caller takes bands too.
    for (;;) {
        int b;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (next_ >= bands_) break;
            b = next_++;
            ++running_;
        }
        job(b);
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return next_ >= bands_ && running_ == 0; });
    job_ = nullptr;
}

void BandWorkers::Loop(int) {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || (generation_ != seen && job_ && next_ < bands_); });
        if (stop_) return;
        seen = generation_;
        while (job_ && next_ < bands_) {
            int b = next_++;
            ++running_;
            const std::function<void(int)>* job = job_;
            lock.unlock();
            (*job)(b);
            lock.lock();
            --running_;
        }
        if (next_ >= bands_ && running_ == 0) done_.notify_all();
    }
}

}  // namespace engine::render
