// RectTransform: the transform of a UI element, a rectangle placed relative to its parent's
// rectangle.
//
// The anchors (anchorMin, anchorMax, each 0..1 of the parent's rect) mark a point or an area of
// the parent. The rect's size is the anchors' area plus sizeDelta; the pivot (0..1 of the own
// rect) is the point that sits at anchoredPosition from the anchor reference point (the anchor
// area lerped by the pivot). rect() is in local space, relative to the pivot. offsetMin and
// offsetMax are the lower left and upper right corners relative to the anchor corners.
//
// localPosition follows: when the parent's rect changes, the children keep their anchored
// positions (and stretched children their offsets), so their local positions move. Setting the
// local position directly (through Transform) moves the anchored position with it.
#pragma once

#include "engine/core/transform.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/ui/ui_behaviour.h"

#include <array>
#include <utility>
#include <vector>

namespace engine {

class Camera;
struct ICanvasRaycastFilter;
struct ILayoutElement;
struct ILayoutController;
struct ILayoutIgnorer;

namespace detail {
// A component of one of the UI's interfaces, as found on its object.
template <class T>
struct UIEntry {
    Ref<Component> ref;
    T* iface = nullptr;
    Behaviour* behaviour = nullptr;  // set when the component is a Behaviour
    bool flag = false;               // controllers: a self controller; filters: a rect mask
    // Alive, and enabled on an active object.
    bool active() const {
        Component* c = ref.get();
        if (!c) return false;
        return behaviour ? behaviour->isActiveAndEnabled() : c->owner()->activeInHierarchy();
    }
};

// What UI components an object has, found once and kept until its components change.
struct UIComponents {
    int count = -1;
    int lastId = 0;
    Ref<Component> graphic;
    Ref<Component> canvas;
    Ref<Component> canvasGroup;
    std::vector<UIEntry<ICanvasRaycastFilter>> raycastFilters;
    std::vector<UIEntry<ILayoutElement>> layoutElements;
    std::vector<UIEntry<ILayoutController>> layoutControllers;
    std::vector<UIEntry<ILayoutIgnorer>> layoutIgnorers;
    std::vector<Ref<Component>> behaviours;
    bool hasLayoutGroup = false;
};
}  // namespace detail

class RectTransform : public Transform {
    BW_OBJECT(RectTransform, Transform)
public:
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };

    // Centred anchors and pivot, 100 x 100.
    RectTransform();
    RectTransform(const RectTransform& other);
    ~RectTransform() override;

    Vector2 anchorMin() const { return anchorMin_; }
    void set_anchorMin(Vector2 value);
    Vector2 anchorMax() const { return anchorMax_; }
    void set_anchorMax(Vector2 value);
    Vector2 pivot() const { return pivot_; }
    // Keeps the anchored position, so the rect moves around the pivot.
    void set_pivot(Vector2 value);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(Vector2 value);
    Vector2 anchoredPosition() const;
    void set_anchoredPosition(Vector2 value);
    // The anchored position with the local z.
    Vector3 anchoredPosition3D() const;
    void set_anchoredPosition3D(Vector3 value);
    Vector2 offsetMin() const;
    void set_offsetMin(Vector2 value);
    Vector2 offsetMax() const;
    void set_offsetMax(Vector2 value);

    // In local space: x and y are the lower left corner relative to the pivot.
    Rect rect() const;
    // Lower left, upper left, upper right, lower right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;

    // Sets the size along an axis, the anchors kept.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one edge of the parent, `inset` from it, with that size along the edge's axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Nothing to do: rects are computed when read.
    void ForceUpdateRectTransforms() {}

    // Engine internals --------------------------------------------------------------------
    // The parent's rect, or an empty rect at the origin when the parent is no RectTransform.
    Rect parentRect() const;
    // Sets one axis of anchors, anchored position and size in one change (layout groups).
    void SetAxisLayout(int axis, float anchor, float anchoredPos, float size);
    void SetAxisPosition(int axis, float anchor, float anchoredPos);
    const detail::UIComponents& uiComponents() const;
    // Calls OnRectTransformDimensionsChange on the UI components of this object.
    void NotifyDimensionsChanged();

protected:
    void OnParentChanging() override;
    void OnParentChanged(bool worldPositionStays) override;

private:
    template <class F>
    void Change(F&& mutate);
    void Sync() const;
    Vector2 AnchorReference(const Rect& parent) const;
    void WriteLocal();
    void PrepareChildren() const;
    void ParentRectChanged(Vector2 oldParentSize);
    bool stretched() const { return anchorMin_.x != anchorMax_.x || anchorMin_.y != anchorMax_.y; }

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    // The anchored position, valid while the local position is still the one last written.
    mutable Vector2 anchored_{};
    mutable Vector3 written_{};
    mutable bool synced_ = true;  // a new transform sits at its anchors
    mutable detail::Uncopied<detail::UIComponents> ui_;
};

// Conversions between screen points and rects. Screen points are pixels from the lower left
// corner. Without a camera the screen is the world (overlay canvases); with one, the point is
// a ray through the camera.
class RectTransformUtility {
public:
    // The point of the rect's plane under a screen point, in the rect's local space. False
    // when the plane is seen edge on.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   Vector2& localPoint) {
        return ScreenPointToLocalPointInRectangle(rect, screenPoint, nullptr, localPoint);
    }
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
    // The screen ray of a point: along +z from the screen plane without a camera.
    static void ScreenPointToRay(const Camera* camera, Vector2 screenPoint, Vector3& origin, Vector3& direction);
};

}  // namespace engine
