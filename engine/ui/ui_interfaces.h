// Interfaces that UI components implement so that raycasts and layout find them.
#pragma once

#include "engine/math/vector2.h"

namespace engine {

class Camera;

// Can refuse raycasts at a screen point for its object and everything below it (masks,
// canvas groups, pictures with holes).
struct ICanvasRaycastFilter {
    virtual ~ICanvasRaycastFilter() = default;
    // `eventCamera` is the raycaster's camera (null for overlay canvases).
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
};

// Gives sizes to layout. Values below 0 mean "no opinion". Of several elements on one object
// the one with the highest priority that has an opinion wins (the largest value on a tie).
struct ILayoutElement {
    virtual ~ILayoutElement() = default;
    // Called children first, horizontal before vertical.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1.0f; }
    virtual float preferredWidth() const { return -1.0f; }
    virtual float flexibleWidth() const { return -1.0f; }
    virtual float minHeight() const { return -1.0f; }
    virtual float preferredHeight() const { return -1.0f; }
    virtual float flexibleHeight() const { return -1.0f; }
    virtual int layoutPriority() const { return 0; }
};

// Sets rects: its own (a self controller) or its children's (a layout group). Called parents
// first, horizontal before vertical.
struct ILayoutController {
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};
struct ILayoutGroup : ILayoutController {};
struct ILayoutSelfController : ILayoutController {};

// An object whose layout ignorer says so takes no part in its parent's layout group.
struct ILayoutIgnorer {
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace engine
