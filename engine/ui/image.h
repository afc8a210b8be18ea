// Image: draws a sprite (or a plain colour without one) over its rect.
//   Simple   the sprite stretched over the rect (or fitted inside it with preserveAspect)
//   Sliced   nine slices: corners keep their size, edges and centre stretch (fillCenter)
//   Tiled    the centre repeated at the sprite's size, borders as in Sliced
//   Filled   a part of the sprite by fillAmount (0..1): horizontally, vertically or by an
//            angle around a corner, an edge's middle or the centre
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_interfaces.h"

#include <memory>

namespace engine {

class Image : public MaskableGraphic, public ILayoutElement {
    BW_OBJECT(Image, MaskableGraphic)
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    Image() = default;
    Image(const Image&) = default;

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void set_sprite(std::shared_ptr<Sprite> value);
    // Drawn in place of sprite while set.
    const std::shared_ptr<Sprite>& overrideSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
    void set_overrideSprite(std::shared_ptr<Sprite> value);
    Type type() const { return type_; }
    void set_type(Type value) { if (type_ != value) { type_ = value; SetVerticesDirty(); } }
    bool preserveAspect() const { return preserveAspect_; }
    void set_preserveAspect(bool value) { if (preserveAspect_ != value) { preserveAspect_ = value; SetVerticesDirty(); } }
    bool fillCenter() const { return fillCenter_; }
    void set_fillCenter(bool value) { if (fillCenter_ != value) { fillCenter_ = value; SetVerticesDirty(); } }
    FillMethod fillMethod() const { return fillMethod_; }
    void set_fillMethod(FillMethod value);
    // Clamped to 0..1.
    float fillAmount() const { return fillAmount_; }
    void set_fillAmount(float value);
    bool fillClockwise() const { return fillClockwise_; }
    void set_fillClockwise(bool value) { if (fillClockwise_ != value) { fillClockwise_ = value; SetVerticesDirty(); } }
    // One of the Origin enums' values for the fill method.
    int fillOrigin() const { return fillOrigin_; }
    void set_fillOrigin(int value) { if (fillOrigin_ != value) { fillOrigin_ = value; SetVerticesDirty(); } }
    bool hasBorder() const;
    // Sprite pixels per canvas unit (the sprite's pixels per unit over the canvas's reference).
    float pixelsPerUnit() const;

    std::shared_ptr<Texture2D> mainTexture() const override;
    // Sizes the rect to the sprite's pixel size (anchors collapsed to anchorMin).
    void SetNativeSize() override;

    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return 0; }

protected:
    void OnFillVBO(std::vector<UIVertex>& vbo) override;

private:
    Rect DrawingRect(bool keepAspect) const;
    Vector4 OuterUV() const;
    Vector4 InnerUV() const;
    Vector4 AdjustedBorder(Rect r) const;
    void FillSimple(std::vector<UIVertex>& vbo) const;
    void FillSliced(std::vector<UIVertex>& vbo) const;
    void FillTiled(std::vector<UIVertex>& vbo) const;
    void FillFilled(std::vector<UIVertex>& vbo) const;

    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    int fillOrigin_ = 0;
};

}  // namespace engine
