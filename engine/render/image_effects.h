// Image effects: what a camera component does to the picture its camera drew.
//
//   class Tint : public engine::render::ImageEffect {
//       void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override {
//           engine::Graphics::Blit(source, destination, material, 0);
//       }
//   };
//
// RenderTexture: a picture the renderer draws into (RGBA, no mipmaps). GetTemporary hands out
// a texture of that size and format from a pool, ReleaseTemporary gives it back (a released
// texture is reused by the next GetTemporary of the same size and format, its pixels as they
// were).
//
// Graphics::Blit copies a source into a destination (resampled bilinearly when the sizes
// differ), or runs pass `pass` of the material's shader on the source, its properties read
// from the material. A pass the shader lacks copies instead. Every blit is recorded (Graphics::blits()) until
// ClearBlits, so tests can see what an effect did.
//
// ImageEffect: the camera components whose OnRenderImage the renderer calls after their
// camera drew, in component order, each one's destination the next one's source; the last
// destination is what the screen shows in the camera's part. An effect that writes nothing
// to its destination leaves the camera's part black, as on the device. Effects run only on
// enabled components of active objects; an error escaping one is logged with its name and
// the camera's picture stays as drawn.
#pragma once

#include "engine/graphics/texture2d.h"
#include "engine/script/mono_behaviour.h"

#include <memory>
#include <vector>

namespace engine {

class Material;

enum class RenderTextureFormat : int { ARGB32 = 0, Depth = 1, ARGBHalf = 2, Default = 7 };

class RenderTexture : public Texture2D {
public:
    RenderTexture(int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::ARGB32);

    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }

    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::ARGB32);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Textures handed out and not released / waiting in the pool.
    static int temporaryInUse();
    static int temporaryPooled();
    // Empties the pool (tests).
    static void ClearTemporaryPool();

private:
    int depth_;
    RenderTextureFormat format_;
};

struct BlitRecord {
    int sourceWidth = 0, sourceHeight = 0;
    int destinationWidth = 0, destinationHeight = 0;
    int pass = -1;  // -1: a plain copy
};

class Graphics {
public:
    static void Blit(const Texture2D& source, Texture2D& destination);
    static void Blit(const Texture2D& source, Texture2D& destination, const Material& material, int pass = 0);
    static const std::vector<BlitRecord>& blits();
    static void ClearBlits();
};

namespace render {

class ImageEffect : public MonoBehaviour {
    BW_OBJECT(ImageEffect, MonoBehaviour)
public:
    virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination) = 0;

protected:
    ImageEffect() = default;
    ImageEffect(const ImageEffect& other) : MonoBehaviour(other) {}
};

}  // namespace render

}  // namespace engine
