/*
 * Limits drawing and raycasts to the rects of masks. Raycasts are tested against the mask's own,
 * possibly rotated, rect through the event camera. Drawing uses FindClipRect, which walks from a
 * graphic up to the root and intersects upright world bounds.
 */
#include "engine/ui/mask.h"

#include <algorithm>

namespace engine {

namespace {

// Gives the upright box around the four corners, so a rotated rect grows: a 100 by 100 square
// turned 45 degrees gives about 141 by 141.
Rect WorldBounds(const RectTransform& rt) {
    auto c = rt.GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace

void Mask::set_showMaskGraphic(bool value) {
    if (showMaskGraphic_ == value) return;
    showMaskGraphic_ = value;
    Dirty();
}

void Mask::Dirty() {
    if (auto g = graphic()) g->SetMaterialDirty();
}

// A disabled mask must not block anything, so it accepts every point.
bool Mask::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
    if (!isActiveAndEnabled()) return true;
    auto* rt = dynamic_cast<RectTransform*>(owner()->rawTransform());
    return !rt || RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint, eventCamera);
}

Rect RectMask2D::worldRect() const {
    auto* rt = dynamic_cast<RectTransform*>(owner()->rawTransform());
    return rt ? WorldBounds(*rt) : Rect();
}

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
    if (!isActiveAndEnabled()) return true;
    auto* rt = dynamic_cast<RectTransform*>(owner()->rawTransform());
    return !rt || RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint, eventCamera);
}

// Leaves `clip` untouched when it returns false, so callers must check the result before reading
// it.
bool FindClipRect(const Graphic& graphic, Rect& clip) {
    bool any = false;
    for (const Transform* t = graphic.owner()->rawTransform(); t; t = t->rawParent()) {
        auto* rt = dynamic_cast<const RectTransform*>(t);
        if (!rt) continue;
        bool clips = false;
        for (const auto& f : rt->uiComponents().raycastFilters) {
            Component* c = f.ref.get();
            if (auto* m = dynamic_cast<RectMask2D*>(c); m && m->IsActive()) clips = true;
            // A mask clips its children; its own graphic is the mask's shape.
            if (auto* m = dynamic_cast<Mask*>(c); m && m->MaskEnabled() && t != graphic.owner()->rawTransform()) clips = true;
        }
        if (!clips) continue;
        Rect r = WorldBounds(*rt);
        if (!any) {
            clip = r;
            any = true;
        } else {
            // Nested masks can only narrow the clip: x 0..100 and 40..160 leave 40..100. Rects
            // that do not meet give crossed limits, as 0..10 and 20..30 give min 20 and max 10.
            clip = Rect::MinMaxRect(std::max(clip.xMin(), r.xMin()), std::max(clip.yMin(), r.yMin()),
                                    std::min(clip.xMax(), r.xMax()), std::min(clip.yMax(), r.yMax()));
        }
    }
    return any;
}

}  // namespace engine
