// A frame's drawing, recorded first and rasterised afterwards: clears, triangles and quads in
// order, each with its draw state. Recording lets the frame be rasterised in horizontal bands
// at once on several threads, each band taking every draw in order, so every pixel still sees
// the draws in the order they were made.
//
// Textures are referenced by raw pointer in the draw states; what the recording must keep
// alive until it is rasterised (a glyph atlas, a picture of a destroyed object) is handed to
// Retain.
#pragma once

#include "engine/render/frame_buffer.h"
#include "engine/render/rasterizer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace engine::render {

class DrawList {
public:
    // Starts a new recording for a frame of that size.
    void Reset(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    PixelRect bounds() const { return {0, 0, width_, height_}; }

    void Clear(Color color, const PixelRect& area);
    void ClearStencil();
    void DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const DrawState& state);
    void DrawQuad(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const RasterVertex& d,
                  const DrawState& state);
    void DrawQuads(std::span<const RasterVertex> vertices, const DrawState& state);
    void Retain(std::shared_ptr<const void> keep);

    bool empty() const { return commands_.empty(); }
    std::size_t size() const { return commands_.size(); }
    bool usesStencil() const { return usesStencil_; }

    // Rasterises every command into the rows of `band`. Returns the pixels touched.
    std::uint64_t Execute(FrameBuffer& frame, const PixelRect& band) const;

private:
    enum class Kind : unsigned char { Clear, ClearStencil, Triangles, Quads };
    struct Command {
        Kind kind;
        DrawState state;
        Color color;
        PixelRect area;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        // The lowest and highest y of the vertices, so a band skips what lies outside it.
        float yMin = 0, yMax = 0;
    };
    // Widens the command's y range by the vertices (a coordinate that is not a number makes
    // it unbounded: such vertices are the rasteriser's to refuse).
    static void Extend(Command& c, std::span<const RasterVertex> vertices);

    int width_ = 0;
    int height_ = 0;
    std::vector<Command> commands_;
    std::vector<RasterVertex> vertices_;
    std::vector<std::shared_ptr<const void>> retained_;
    bool usesStencil_ = false;
};

// A few threads that run the bands of a frame; the calling thread runs bands itself. A frame
// wakes the workers once; each band is then taken by one atomic step, with no lock.
class BandWorkers {
public:
    // `threads` in all, the caller included (at least 1).
    explicit BandWorkers(int threads);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int threads() const { return int(workers_.size()) + 1; }
    // Runs job(0) .. job(bands - 1) spread over the threads and returns when all are done.
    // One Run at a time; `bands` is at most kMaxBands.
    void Run(int bands, const std::function<void(int)>& job);
    static constexpr int kMaxBands = 255;

private:
    void Loop();
    // Takes bands of the run whose ticket `seen` came from until none are left.
    void TakeBands(std::uint64_t ticket);

    std::vector<std::thread> workers_;
    // The run in one word: its number (the high 24 bits), its band count (8 bits) and the next
    // band to take (the low 32 bits), so a worker late for one run can never take a band of
    // the next one under the old count.
    std::atomic<std::uint64_t> ticket_{0};
    std::atomic<int> left_{0};  // bands of the current run not yet finished
    std::atomic<bool> stop_{false};
    const std::function<void(int)>* job_ = nullptr;
};

}  // namespace engine::render
