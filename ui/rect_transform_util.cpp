/*
 * Measures, resizes and places rectangle transforms. The corner setters work out where the pivot
 * must lie from the current pivot and size, then share one helper that keeps z. Pivot and size
 * should therefore be final before a corner is placed. Width and height changes both go through
 * SetSize.
 */
#include "ui/rect_transform_util.h"

using engine::Vector2;
using engine::Vector3;

namespace {

void PlacePivot(const RectTransformExtensions::RectRef& rt, float x, float y) {
    rt->set_localPosition(Vector3{x, y, rt->localPosition().z});
}

}  // namespace

void RectTransformExtensions::SetDefaultScale(const RectRef& rt) { rt->set_localScale(Vector3::one()); }

void RectTransformExtensions::SetPivotAndAnchors(const RectRef& rt, Vector2 v) {
    rt->set_pivot(v);
    rt->set_anchorMin(v);
    rt->set_anchorMax(v);
}

Vector2 RectTransformExtensions::GetSize(const RectRef& rt) { return rt->rect().size(); }
float RectTransformExtensions::GetWidth(const RectRef& rt) { return rt->rect().width; }
float RectTransformExtensions::GetHeight(const RectRef& rt) { return rt->rect().height; }

void RectTransformExtensions::SetPositionOfPivot(const RectRef& rt, Vector2 p) { PlacePivot(rt, p.x, p.y); }

void RectTransformExtensions::SetLeftBottomPosition(const RectRef& rt, Vector2 p) {
    Vector2 pivot = rt->pivot();
    Vector2 size = GetSize(rt);
    // The pivot lies pivot times size in from the left bottom corner: with p.x 10, pivot.x 0.5 and
    // width 200 it goes to 110.
    PlacePivot(rt, p.x + pivot.x * size.x, p.y + pivot.y * size.y);
}

void RectTransformExtensions::SetLeftTopPosition(const RectRef& rt, Vector2 p) {
    Vector2 pivot = rt->pivot();
    Vector2 size = GetSize(rt);
    // Measured down from the top edge, so the remaining share counts: p.y 300, pivot.y 0.25 and
    // height 100 give 225.
    PlacePivot(rt, p.x + pivot.x * size.x, p.y - (1.0f - pivot.y) * size.y);
}

void RectTransformExtensions::SetRightBottomPosition(const RectRef& rt, Vector2 p) {
    Vector2 pivot = rt->pivot();
    Vector2 size = GetSize(rt);
    PlacePivot(rt, p.x - (1.0f - pivot.x) * size.x, p.y + pivot.y * size.y);
}

void RectTransformExtensions::SetRightTopPosition(const RectRef& rt, Vector2 p) {
    Vector2 pivot = rt->pivot();
    Vector2 size = GetSize(rt);
    PlacePivot(rt, p.x - (1.0f - pivot.x) * size.x, p.y - (1.0f - pivot.y) * size.y);
}

void RectTransformExtensions::SetSize(const RectRef& rt, Vector2 size) {
    Vector2 old = GetSize(rt);
    Vector2 d{size.x - old.x, size.y - old.y};
    Vector2 pivot = rt->pivot();
    Vector2 offsetMin = rt->offsetMin();
    Vector2 offsetMax = rt->offsetMax();
    // The growth is split by the pivot so that the pivot stays put: from width 100 to 160 with
    // pivot.x 0.25, the left edge moves out 15 and the right edge 45.
    rt->set_offsetMin(Vector2{offsetMin.x - d.x * pivot.x, offsetMin.y - d.y * pivot.y});
    rt->set_offsetMax(Vector2{offsetMax.x + d.x * (1.0f - pivot.x), offsetMax.y + d.y * (1.0f - pivot.y)});
}

void RectTransformExtensions::SetWidth(const RectRef& rt, float width) { SetSize(rt, Vector2{width, GetHeight(rt)}); }

void RectTransformExtensions::SetHeight(const RectRef& rt, float height) { SetSize(rt, Vector2{GetWidth(rt), height}); }
