/*
 * Records a frame's clears, triangles and quads as commands over one shared vertex array, then
 * replays them in order, clipped to a band of rows. Execute leaves the list unchanged, so several
 * bands can be replayed from one recording, once the drawing calls have ended and before the next
 * Reset. BandWorkers spreads numbered bands over its threads and the calling one, which all claim
 * work from one atomic ticket.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::render {

void DrawList::Reset(int width, int height) {
    width_ = width;
    height_ = height;
    commands_.clear();
    vertices_.clear();
    // Lets go of the textures that recorded states point to, so any replay must have ended by now.
    retained_.clear();
    usesStencil_ = false;
}

void DrawList::Clear(Color color, const PixelRect& area) {
    Command c{Kind::Clear, {}, color, area.Intersect(bounds())};
    if (c.area.empty()) return;
    // A clear over the whole of the one just before it hides that one: the frame is filled once.
    if (!commands_.empty() && commands_.back().kind == Kind::Clear && c.area.Intersect(commands_.back().area) == commands_.back().area) {
        // The new area must cover the old one: a full clear replaces a partial one, but a partial
        // clear after a full one is added.
        commands_.back() = c;
        return;
    }
    commands_.push_back(c);
}

void DrawList::ClearStencil() {
    // Nothing recorded since Reset has touched the stencil while the flag is off.
    if (usesStencil_) commands_.push_back(Command{Kind::ClearStencil, {}, {}, bounds()});
}

namespace {

constexpr float kUnbounded = std::numeric_limits<float>::infinity();

// Whether vertices lie wholly above or below the band's rows, a pixel to spare either way
// (a row is covered when its centre is inside).
bool OutsideRows(float yMin, float yMax, const PixelRect& band) {
    // For a band from 100 to 200, a shape ending at 98.5 is outside, while one ending at 99.5 is
    // kept.
    return yMax < float(band.yMin) - 1.0f || yMin > float(band.yMax) + 1.0f;
}

}  // namespace

void DrawList::Extend(Command& c, std::span<const RasterVertex> vertices) {
    for (const RasterVertex& v : vertices) {
        const float y = v.position.y;
        if (std::isnan(y)) {
            // std::min and std::max would pass over a NaN here, so the bounds become infinite and
            // the command is not skipped by rows.
            c.yMin = -kUnbounded;
            c.yMax = kUnbounded;
            return;
        }
        c.yMin = std::min(c.yMin, y);
        c.yMax = std::max(c.yMax, y);
    }
}

void DrawList::DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                            const DrawState& state) {
    // The bounds start inside out, at plus and minus infinity, so the first vertex sets both.
    Command cmd{Kind::Triangles, state, {}, {}, std::uint32_t(vertices_.size()), 3, kUnbounded, -kUnbounded};
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    Extend(cmd, std::span<const RasterVertex>(vertices_).last(3));
    usesStencil_ = usesStencil_ || state.stencilTest || state.stencilWrite;
    commands_.push_back(cmd);
}

void DrawList::DrawQuad(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const RasterVertex& d,
                        const DrawState& state) {
    const RasterVertex q[4] = {a, b, c, d};
    DrawQuads(q, state);
}

void DrawList::DrawQuads(std::span<const RasterVertex> vertices, const DrawState& state) {
    // Vertices beyond the last whole quad are dropped: 10 give 8.
    const std::size_t n = vertices.size() / 4 * 4;
    if (n == 0) return;
    // Consecutive quads with the same state share one command.
    if (!commands_.empty()) {
        Command& last = commands_.back();
        // A field added to DrawState has to be compared here too, or quads could be drawn with an
        // earlier one's value.
        if (last.kind == Kind::Quads && last.first + last.count == vertices_.size() &&
            last.state.texture == state.texture && last.state.clip == state.clip &&
            last.state.writeColor == state.writeColor && last.state.stencilTest == state.stencilTest &&
            last.state.stencilRef == state.stencilRef && last.state.stencilWrite == state.stencilWrite &&
            last.state.stencilValue == state.stencilValue) {
            vertices_.insert(vertices_.end(), vertices.begin(), vertices.begin() + std::ptrdiff_t(n));
            last.count += std::uint32_t(n);
            Extend(last, vertices.first(n));
            return;
        }
    }
    Command cmd{Kind::Quads, state, {}, {}, std::uint32_t(vertices_.size()), std::uint32_t(n), kUnbounded, -kUnbounded};
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.begin() + std::ptrdiff_t(n));
    Extend(cmd, vertices.first(n));
    usesStencil_ = usesStencil_ || state.stencilTest || state.stencilWrite;
    commands_.push_back(cmd);
}

void DrawList::Retain(std::shared_ptr<const void> keep) {
    // Only a repeat of the last entry is dropped: A, A, B, A keeps A, B, A.
    if (keep && (retained_.empty() || retained_.back() != keep)) retained_.push_back(std::move(keep));
}

std::uint64_t DrawList::Execute(FrameBuffer& frame, const PixelRect& band) const {
    // No texture changes while the recording is rasterised.
    Rasterizer raster(frame, true);
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Kind::Clear: frame.Clear(c.color, c.area.Intersect(band)); break;
            case Kind::ClearStencil: frame.ClearStencil(band); break;
            case Kind::Triangles:
            case Kind::Quads: {
                // A copy, as the recorded clip has to stay whole for the other bands.
                DrawState s = c.state;
                s.clip = s.clip.Intersect(band);
                if (s.clip.empty() || OutsideRows(c.yMin, c.yMax, band)) break;
                std::span<const RasterVertex> v(vertices_.data() + c.first, c.count);
                if (c.kind == Kind::Triangles) {
                    raster.DrawTriangles(v, s);
                    break;
                }
                // Quads in a run of many (the glyphs of a text) are skipped one by one when
                // outside the band; the rest go to the rasteriser in runs.
                std::size_t run = 0;
                // run is the first vertex not yet dealt with. With five quads and the third
                // outside, vertices 0 to 7 are drawn at q = 8, run becomes 12, and the last call
                // draws 12 to 19.
                for (std::size_t q = 0; q < v.size(); q += 4) {
                    const float y0 = v[q].position.y, y1 = v[q + 1].position.y, y2 = v[q + 2].position.y,
                                y3 = v[q + 3].position.y;
                    if (OutsideRows(std::min({y0, y1, y2, y3}), std::max({y0, y1, y2, y3}), band)) {
                        if (q > run) raster.DrawQuads(v.subspan(run, q - run), s);
                        run = q + 4;
                    }
                }
                if (v.size() > run) raster.DrawQuads(v.subspan(run), s);
                break;
            }
        }
    }
    return raster.pixelsTouched();
}

// Workers ------------------------------------------------------------------------------------

namespace {

// A ticket holds the next band in its low 32 bits, the band count in the 8 above and the run
// number from bit 40 up, so one atomic step claims a band together with its run. kMaxBands has to
// fit in those 8 bits.
constexpr int kRunShift = 40;
constexpr int kBandsShift = 32;

int RunBands(std::uint64_t ticket) { return int((ticket >> kBandsShift) & 0xff); }
std::uint64_t RunOf(std::uint64_t ticket) { return ticket >> kRunShift; }

}  // namespace

BandWorkers::BandWorkers(int threads) {
    // The calling thread counts as one: 4 threads start 3 workers.
    for (int i = 1; i < std::max(threads, 1); ++i) workers_.emplace_back([this] { Loop(); });
}

BandWorkers::~BandWorkers() {
    // Set before the ticket changes, so a worker woken by it sees the stop.
    stop_.store(true);
    // A new run number wakes every worker, which then sees the stop.
    ticket_.store((RunOf(ticket_.load()) + 1) << kRunShift);
    ticket_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void BandWorkers::Run(int bands, const std::function<void(int)>& job) {
    if (bands <= 0) return;
    if (workers_.empty() || bands == 1) {
        for (int b = 0; b < bands; ++b) job(b);
        return;
    }
    bands = std::min(bands, kMaxBands);
    job_ = &job;
    left_.store(bands, std::memory_order_relaxed);
    const std::uint64_t ticket = ((RunOf(ticket_.load()) + 1) << kRunShift) | (std::uint64_t(bands) << kBandsShift);
    ticket_.store(ticket, std::memory_order_release);  // publishes job_ and left_
    ticket_.notify_all();
    // The caller takes bands too, so the run finishes even if no worker wakes.
    TakeBands(ticket);
    // Other threads may still be inside the job, which is only borrowed, so Run has to wait until
    // left_ is 0.
    for (int left = left_.load(std::memory_order_acquire); left != 0; left = left_.load(std::memory_order_acquire))
        left_.wait(left, std::memory_order_acquire);
    job_ = nullptr;
}

void BandWorkers::TakeBands(std::uint64_t) {
    for (;;) {
        // A worker late from one run may claim a band of the next here. That works because the
        // count is read from taken itself, and the claim also makes that run's job_ and left_
        // visible.
        const std::uint64_t taken = ticket_.fetch_add(1, std::memory_order_acq_rel);
        const int band = int(taken & 0xffffffffu);
        // Past the last band the run may already be over (and job_ gone): nothing more is read.
        if (band >= RunBands(taken)) return;
        (*job_)(band);
        // The last band to finish wakes Run, whichever thread ran it.
        if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1) left_.notify_all();
    }
}

void BandWorkers::Loop() {
    std::uint64_t seen = 0;  // the last run this worker took part in
    for (;;) {
        std::uint64_t t = ticket_.load(std::memory_order_acquire);
        // Claims change the ticket too, so only the run number is compared. A worker that slept
        // through a run joins the newest one.
        while (RunOf(t) == seen) {
            ticket_.wait(t, std::memory_order_acquire);
            t = ticket_.load(std::memory_order_acquire);
        }
        if (stop_.load()) return;
        seen = RunOf(t);
        TakeBands(t);
    }
}

}  // namespace engine::render
