// Sprites: a rectangle of a texture with a pivot, a scale in pixels per world unit and, for
// pictures stretched by nine-slicing, a border. Sprite sheets cut one texture into named
// sprites.
//
// In the resources a sprite is a picture file (sprites/coin.png). A picture with a sheet file
// beside it (sprites/icons.png and sprites/icons.sheet) is a sprite sheet; its sprites are
// found by the sheet's path plus their name (sprites/icons/star). A sheet file is text, one
// statement per line, '#' starting a comment:
//
//   pixelsPerUnit 100
//   grid 32 32                        cells of 32 x 32 from the upper left corner, row by row,
//                                     named <sheet>_0, <sheet>_1, ...
//   sprite star 0 96 32 32            a sprite by name: x y width height in pixels, from the
//   sprite bar 32 96 64 16 0.5 0.5 4 4 4 4   lower left corner; then pivot x y (0..1, default
//                                     centre) and border left bottom right top in pixels
//   page icons_2                      the statements after it cut the picture icons_2 beside
//                                     the sheet file (sprites/icons_2.png), until the next
//                                     page: a sheet too large for one picture is drawn on
//                                     several, which decode side by side
#pragma once

#include "engine/math/bounds.h"
#include "engine/graphics/texture2d.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector4.h"
#include "engine/resources/asset.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class SpriteMeshType : int { FullRect = 0, Tight = 1 };
enum class SpritePackingMode : int { Tight = 0, Rectangle = 1 };

class Sprite : public Asset {
public:
    // A sprite of `rect` (pixels of `texture`, from its lower left corner) with `pivot` given
    // in 0..1 of the rect. Null (logged) when the texture is missing, the rect does not lie
    // inside it or pixelsPerUnit is not positive.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f, std::uint32_t extrude = 0,
                                          SpriteMeshType meshType = SpriteMeshType::Tight,
                                          Vector4 border = Vector4::zero());
    ~Sprite() override;

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    // The rectangle in the texture, in pixels.
    Rect rect() const { return rect_; }
    Rect textureRect() const { return rect_; }
    Vector2 textureRectOffset() const { return Vector2::zero(); }
    // The pivot in pixels from the rect's lower left corner.
    Vector2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
    Vector2 normalizedPivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Left, bottom, right, top in pixels.
    Vector4 border() const { return border_; }
    SpriteMeshType meshType() const { return meshType_; }
    bool packed() const { return false; }
    SpritePackingMode packingMode() const { return SpritePackingMode::Rectangle; }
    // The rectangle around the pivot in world units, z extent 0.
    Bounds bounds() const;
    // Texture coordinates of the rect (outer) and of the rect less its border (inner), as
    // xMin, yMin, xMax, yMax.
    Vector4 outerUV() const;
    Vector4 innerUV() const;
    // Transparent margins trimmed off the picture: none, sprites here are never trimmed.
    Vector4 padding() const { return Vector4::zero(); }

    // A sprite by resource path: a picture, the first sprite of a sheet, or a sheet's sprite
    // by name (<sheet path>/<sprite name>). Null when none is found.
    static std::shared_ptr<Sprite> LoadResource(std::string_view path);

private:
    Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, SpriteMeshType meshType,
           Vector4 border);

    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    SpriteMeshType meshType_;
    Vector4 border_;
};

// One picture, or a few, cut into named sprites (see above).
class SpriteSheet : public Asset {
public:
    SpriteSheet(std::string name, std::vector<std::shared_ptr<Texture2D>> textures,
                std::vector<std::shared_ptr<Sprite>> sprites);
    ~SpriteSheet() override;

    // The sheet's own picture, then its pages' in the order the sheet file names them.
    const std::shared_ptr<Texture2D>& texture() const { return textures_.front(); }
    const std::vector<std::shared_ptr<Texture2D>>& textures() const { return textures_; }
    const std::vector<std::shared_ptr<Sprite>>& sprites() const { return sprites_; }
    // The sprite of that name, or null.
    std::shared_ptr<Sprite> Find(std::string_view spriteName) const;

    // The picture at `path` with its sheet file; a picture without one is a sheet of one
    // sprite covering it. Statements of the sheet file that do not read are logged and
    // skipped, and so are those of a page whose picture is missing. Null when there is no
    // picture.
    static std::shared_ptr<SpriteSheet> LoadResource(std::string_view path);
    // A page's picture by the name a page statement gives (a plain file name without its
    // extension); null when there is none.
    using PageLoader = std::function<std::shared_ptr<Texture2D>(std::string_view page)>;
    // Cuts a texture by the text of a sheet file (`name` names the sheet in logs and grids);
    // without `loadPage`, page statements are refused.
    static std::shared_ptr<SpriteSheet> Parse(std::string name, std::shared_ptr<Texture2D> texture,
                                              std::string_view sheetText, const PageLoader& loadPage = {});

    static constexpr std::string_view kSheetExtension = ".sheet";

private:
    std::vector<std::shared_ptr<Texture2D>> textures_;
    std::vector<std::shared_ptr<Sprite>> sprites_;
};

}  // namespace engine
