// RectTransformExtensions: helpers on rectangle transforms: pivot and anchors together, the
// rect's size, and placing a corner of the rect at a point of the parent's space. Every
// operation takes the rectangle transform first.
//
// Sizes are the rect's own width and height; the corner operations set the local position
// (where the pivot lies) so that the named corner lands on the point, keeping z.
#pragma once

#include "engine/math/vector2.h"
#include "engine/ui/rect_transform.h"

class RectTransformExtensions {
public:
    using RectRef = engine::Ref<engine::RectTransform>;

    RectTransformExtensions() = delete;

    // Local scale := (1, 1, 1).
    static void SetDefaultScale(const RectRef& rt);
    // Pivot, anchorMin and anchorMax := v.
    static void SetPivotAndAnchors(const RectRef& rt, engine::Vector2 v);
    static engine::Vector2 GetSize(const RectRef& rt);
    static float GetWidth(const RectRef& rt);
    static float GetHeight(const RectRef& rt);
    static void SetPositionOfPivot(const RectRef& rt, engine::Vector2 p);
    static void SetLeftBottomPosition(const RectRef& rt, engine::Vector2 p);
    static void SetLeftTopPosition(const RectRef& rt, engine::Vector2 p);
    static void SetRightBottomPosition(const RectRef& rt, engine::Vector2 p);
    static void SetRightTopPosition(const RectRef& rt, engine::Vector2 p);
    // Grows or shrinks the rect around its pivot by moving its corner offsets.
    static void SetSize(const RectRef& rt, engine::Vector2 size);
    static void SetSize(const RectRef& rt, float width, float height) { SetSize(rt, engine::Vector2{width, height}); }
    static void SetWidth(const RectRef& rt, float width);
    static void SetHeight(const RectRef& rt, float height);
};
