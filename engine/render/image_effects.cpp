/*
 * Lends out temporary render textures from a pool and copies one texture to another, directly or
 * through a material's pass. GetTemporary prefers a released texture of the same kind, and
 * ReleaseTemporary makes it available again. Each blit also leaves a record of its sizes and pass
 * until ClearBlits. Pool and records are process-wide and have no lock, so calls must not overlap
 * between threads.
 */
#include "engine/render/image_effects.h"

#include "engine/scene/material.h"

#include <algorithm>
#include <mutex>

namespace engine {

namespace {

struct TemporaryPool {
    std::vector<std::shared_ptr<RenderTexture>> free;
    // Textures handed out and not yet released; the pool keeps no pointer to them.
    int inUse = 0;
};

TemporaryPool& Pool() {
    static TemporaryPool pool;
    return pool;
}

std::vector<BlitRecord>& Records() {
    static std::vector<BlitRecord> records;
    return records;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : Texture2D(width, height, TextureFormat::RGBA32, false), depth_(depth), format_(format) {
    set_filterMode(FilterMode::Bilinear);
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth, RenderTextureFormat format) {
    TemporaryPool& pool = Pool();
    ++pool.inUse;
    auto it = std::find_if(pool.free.begin(), pool.free.end(), [&](const std::shared_ptr<RenderTexture>& t) {
        return t->width() == width && t->height() == height && t->depth() == depth && t->format() == format;
    });
    if (it != pool.free.end()) {
        // Copied before the erase, which destroys the pool's own pointer. The texture comes back
        // with whatever its last user drew, so callers must not expect it blank.
        std::shared_ptr<RenderTexture> texture = *it;
        pool.free.erase(it);
        return texture;
    }
    return std::make_shared<RenderTexture>(width, height, depth, format);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    TemporaryPool& pool = Pool();
    // A second release would lower the count again and list the texture twice, letting two callers
    // receive the same one.
    if (std::find(pool.free.begin(), pool.free.end(), texture) != pool.free.end()) return;  // released twice
    --pool.inUse;
    pool.free.push_back(texture);
}

int RenderTexture::temporaryInUse() { return Pool().inUse; }
int RenderTexture::temporaryPooled() { return static_cast<int>(Pool().free.size()); }
void RenderTexture::ClearTemporaryPool() { Pool() = TemporaryPool{}; }

void Graphics::Blit(const Texture2D& source, Texture2D& destination) {
    // Pass -1 marks a plain copy in the records.
    Records().push_back({source.width(), source.height(), destination.width(), destination.height(), -1});
    std::vector<Color32>& out = destination.mutablePixels();
    const int w = destination.width(), h = destination.height();
    if (source.width() == w && source.height() == h) {
        out = source.rawPixels();
    } else {
        // Samples at pixel centres: for a destination 2 wide, x = 0 and 1 read u = 0.25 and 0.75.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                    Color32(source.GetPixelBilinear((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h)));
    }
    destination.Apply(false);
}

void Graphics::Blit(const Texture2D& source, Texture2D& destination, const Material& material, int pass) {
    const Shader::Pass* run = material.shader() ? material.shader()->GetPass(pass) : nullptr;
    // The plain Blit makes its own record with pass -1, so returning here keeps it to one record
    // per call.
    if (!run) {
        Blit(source, destination);
        return;
    }
    Records().push_back({source.width(), source.height(), destination.width(), destination.height(), pass});
    (*run)(source, destination, material);
    destination.Apply(false);
}

const std::vector<BlitRecord>& Graphics::blits() { return Records(); }
void Graphics::ClearBlits() { Records().clear(); }

}  // namespace engine
