// GraphicRaycaster: on a canvas, finds the graphics under a screen point: active, enabled
// graphics with raycastTarget whose rect holds the point, facing the screen, not cut off by a
// mask or a raycast filter above them, and below no CanvasGroup that blocks raycasts. The
// topmost (drawn last) comes first. Nested canvases are searched with their parent, except
// those that sort themselves (overrideSorting), which need a raycaster of their own.
#pragma once

#include "engine/ui/canvas.h"
#include "engine/ui/raycaster.h"

namespace engine {

class Graphic;

class GraphicRaycaster : public BaseRaycaster {
    BW_OBJECT(GraphicRaycaster, BaseRaycaster)
    BW_REQUIRE_COMPONENT(Canvas)
public:
    enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };

    GraphicRaycaster() = default;
    GraphicRaycaster(const GraphicRaycaster&) = default;

    bool ignoreReversedGraphics() const { return ignoreReversedGraphics_; }
    void set_ignoreReversedGraphics(bool value) { ignoreReversedGraphics_ = value; }
    // Kept for scenes that set it; overlay canvases are never blocked by scene objects.
    BlockingObjects blockingObjects() const { return blockingObjects_; }
    void set_blockingObjects(BlockingObjects value) { blockingObjects_ = value; }

    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    // The canvas's camera (none for an overlay canvas).
    Camera* eventCamera() const override;
    float eventCameraDepth() const override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;

    // The graphics of this raycaster's canvas under a screen point, topmost first, with the
    // draw order of each.
    void RaycastGraphics(Vector2 screenPoint, std::vector<std::pair<Graphic*, int>>& hits) const;

private:
    bool ignoreReversedGraphics_ = true;
    BlockingObjects blockingObjects_ = BlockingObjects::None;
};

}  // namespace engine
