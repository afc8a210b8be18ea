// Masks for scroll views: what lies outside the mask's rect is not drawn and gets no raycasts.
// Mask clips to the shape of the graphic on its object (showMaskGraphic: whether that graphic
// is drawn itself); RectMask2D clips to its rect without needing a graphic.
#pragma once

#include "engine/math/rect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_interfaces.h"

namespace engine {

class Mask : public UIBehaviour, public ICanvasRaycastFilter {
    BW_OBJECT(Mask, UIBehaviour)
    BW_REQUIRE_COMPONENT(RectTransform)
public:
    Mask() = default;
    Mask(const Mask&) = default;

    bool showMaskGraphic() const { return showMaskGraphic_; }
    void set_showMaskGraphic(bool value);
    Ref<Graphic> graphic() const { return GetComponent<Graphic>(); }
    // Masking needs an active mask with a graphic.
    bool MaskEnabled() const { return IsActive() && graphic(); }
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

    void OnEnable() override { Dirty(); }
    void OnDisable() override { Dirty(); }

private:
    void Dirty();
    bool showMaskGraphic_ = true;
};

class RectMask2D : public UIBehaviour, public ICanvasRaycastFilter {
    BW_OBJECT(RectMask2D, UIBehaviour)
    BW_REQUIRE_COMPONENT(RectTransform)
public:
    RectMask2D() = default;
    RectMask2D(const RectMask2D&) = default;

    // The rect in world space (screen pixels on an overlay canvas), for the renderer's clip.
    Rect worldRect() const;
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;
};

// The clip rect in world space for a graphic: the intersection of the rects of every active
// RectMask2D and Mask above it (and on it). False when nothing clips it.
bool FindClipRect(const Graphic& graphic, Rect& worldClip);

}  // namespace engine
