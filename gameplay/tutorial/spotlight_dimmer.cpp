/*
 * Builds the dimmed area as up to four quads laid around a clear window. OnFillVBO gets the root
 * canvas from CanvasRectHere, clips its own pixel-adjusted rect to it and fills what is left over.
 * Both rects are in this rect's local space, so their edges compare directly.
 */
#include "gameplay/tutorial/spotlight_dimmer.h"

#include <algorithm>

engine::Rect SpotlightDimmer::CanvasRectHere() const {
    engine::RectTransform* here = rawRectTransform();
    engine::Ref<engine::Canvas> found = canvas();
    engine::Ref<engine::Canvas> root = found ? found->rootCanvas() : found;
    engine::Ref<engine::RectTransform> rootRect = root ? root->GetComponent<engine::RectTransform>() : nullptr;
    if (!here || !rootRect) return here ? here->rect() : engine::Rect();
    float xMin = 0.0f, yMin = 0.0f, xMax = 0.0f, yMax = 0.0f;
    bool first = true;
    // Going through world space accounts for any difference in scale and position between the
    // canvas and this rect. Only the extremes of the four corners are kept, so the result is an
    // axis-aligned box.
    for (const engine::Vector3& corner : rootRect->GetWorldCorners()) {
        const engine::Vector3 local = here->InverseTransformPoint(corner);
        xMin = first ? local.x : std::min(xMin, local.x);
        yMin = first ? local.y : std::min(yMin, local.y);
        xMax = first ? local.x : std::max(xMax, local.x);
        yMax = first ? local.y : std::max(yMax, local.y);
        first = false;
    }
    return engine::Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

void SpotlightDimmer::OnFillVBO(std::vector<engine::UIVertex>& vbo) {
    const engine::Rect all = CanvasRectHere();
    const engine::Rect rect = GetPixelAdjustedRect();
    // Drops bands without width or height. With a canvas from -400 to 400 and a window from -500
    // to 100, left is clamped to -400, so the band from -400 to -400 adds no quad.
    const auto band = [&](float x0, float y0, float x1, float y1) {
        if (x1 > x0 && y1 > y0) AddQuad(vbo, {x0, y0}, {x1, y1}, {0.0f, 0.0f}, {1.0f, 1.0f});
    };
    // The window as far as it lies on the canvas; none of it there leaves the canvas covered.
    const float left = std::max(all.xMin(), rect.xMin()), right = std::min(all.xMax(), rect.xMax());
    const float bottom = std::max(all.yMin(), rect.yMin()), top = std::min(all.yMax(), rect.yMax());
    if (!(right > left && top > bottom)) {
        band(all.xMin(), all.yMin(), all.xMax(), all.yMax());
        return;
    }
    // The bands below and above span the canvas's width; those beside the window its height.
    band(all.xMin(), all.yMin(), all.xMax(), bottom);
    band(all.xMin(), top, all.xMax(), all.yMax());
    band(all.xMin(), bottom, left, top);
    band(right, bottom, all.xMax(), top);
}
