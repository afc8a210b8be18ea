// Layout: components that give sizes (ILayoutElement: Text, Image, LayoutElement, layout
// groups) and components that set rects (ILayoutController: layout groups, ContentSizeFitter).
//
// A change that can alter layout marks the topmost chain of layout groups above it for a
// rebuild; the canvas update rebuilds each marked root once: sizes are gathered children first
// and rects set parents first, widths before heights.
#pragma once

#include "engine/math/rect_offset.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_interfaces.h"

namespace engine {

class LayoutRebuilder {
public:
    // Marks the layout root above `rect` (the topmost of an unbroken chain of active layout
    // groups, or `rect` itself when it has a layout controller). Nothing happens while a
    // layout is being rebuilt.
    static void MarkLayoutForRebuild(RectTransform* rect);
    static void MarkLayoutForRebuild(const Ref<RectTransform>& rect) { MarkLayoutForRebuild(rect.get()); }
    // Rebuilds the layout below `root` now.
    static void ForceRebuildLayoutImmediate(const Ref<RectTransform>& root);
    static void Rebuild(RectTransform* root);
};

class LayoutUtility {
public:
    // Along axis 0 (width) or 1 (height). Without any layout element: 0.
    static float GetMinSize(const RectTransform& rect, int axis);
    // At least the minimum size.
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
    static float GetFlexibleWidth(const RectTransform& rect) { return GetFlexibleSize(rect, 0); }
    static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleHeight(const RectTransform& rect) { return GetFlexibleSize(rect, 1); }
    // The value of the highest-priority layout element with an opinion (>= 0).
    static float GetLayoutProperty(const RectTransform& rect, float (*property)(const ILayoutElement&),
                                   float defaultValue);
};

namespace detail {
// The canvas update asks every active layout group whether its children were added, removed,
// reordered, activated or deactivated since its last layout.
void CheckLayoutGroupChildren();
}  // namespace detail

}  // namespace engine
