/*
 * Finds the graphics of a canvas under a screen point and turns them into raycast results.
 * RaycastGraphics first decides whether this canvas is to be searched from here, then gathers the
 * limits set by its ancestors and starts a Walk at the canvas. The walk goes down depth first,
 * carrying the pointer ray in the local space of the current node, so each rect test is a plain 2D
 * check. It numbers the graphics in draw order, and the hits are sorted by that number, highest
 * first. Raycast then adds distance, world position and sorting data to each hit.
 */
#include "engine/ui/graphic_raycaster.h"

#include "engine/core/game_object.h"
#include "engine/scene/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A ray in one transform's local space: a point and a direction.
struct LocalRay {
    Vector3 o;
    Vector3 d;
};

// A zero scale would divide by zero and fill the ray with infinities or NaN; such an axis is
// treated as unscaled.
float SafeScale(float s) { return s == 0.0f ? 1.0f : s; }

// The ray in the child's space, from the ray in its parent's space.
LocalRay IntoChild(const Transform& t, const LocalRay& r) {
    // Undoes the child's position, then rotation, then scale; the order matters. For a child at x
    // = 10 with scale 2, a parent x of 30 becomes (30 - 10) / 2 = 10. The direction skips the
    // position step and is not normalized again, which does no harm since the plane test divides
    // by its z.
    Vector3 o = r.o - t.localPosition();
    Vector3 d = r.d;
    // Most UI objects are neither rotated nor scaled: skip the work for them. A quaternion
    // with no axis part (the identity, or all zeros) turns nothing.
    Quaternion q = t.localRotation();
    if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f) {
        Quaternion inv = Quaternion::Inverse(q);
        o = inv * o;
        d = inv * d;
    }
    Vector3 s = t.localScale();
    if (s.x != 1.0f || s.y != 1.0f || s.z != 1.0f) {
        o = {o.x / SafeScale(s.x), o.y / SafeScale(s.y), o.z / SafeScale(s.z)};
        d = {d.x / SafeScale(s.x), d.y / SafeScale(s.y), d.z / SafeScale(s.z)};
    }
    return {o, d};
}

// The screen ray of a point, into the space of `t`, through every parent.
LocalRay RayInto(const Transform& t, Vector2 screenPoint, const Camera* camera) {
    // Collected from the node up to the root and applied backwards, because the ray has to enter
    // the root's space first.
    std::vector<const Transform*> chain;
    for (const Transform* p = &t; p; p = p->rawParent()) chain.push_back(p);
    LocalRay r;
    RectTransformUtility::ScreenPointToRay(camera, screenPoint, r.o, r.d);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) r = IntoChild(**it, r);
    return r;
}

// The state of one search: order is shared by the whole walk, while the ray and the group state
// are passed down by value and so affect just the subtree below a node.
struct Walk {
    Vector2 screenPoint;
    const Camera* camera;
    const Canvas* canvas;
    bool ignoreReversed;
    int order = 0;
    std::vector<std::pair<Graphic*, int>>* hits;

    void Visit(const Transform* node, const LocalRay& ray, bool groupAllows) {
        if (!node->owner()->activeInHierarchy()) return;
        // The exact class test is a cheap way past dynamic_cast for the common case; subclasses of
        // RectTransform still go through the cast.
        const auto* rt = &node->GetClass() == &RectTransform::StaticClass() ? static_cast<const RectTransform*>(node)
                                                                              : dynamic_cast<const RectTransform*>(node);
        if (!rt) {
            for (const Transform* c : node->rawChildren())
                if (c->owner()->activeInHierarchy()) Visit(c, IntoChild(*c, ray), groupAllows);
            return;
        }
        const detail::UIComponents& ui = rt->uiComponents();
        if (auto* nested = static_cast<Canvas*>(ui.canvas.get());
            nested && nested != canvas && nested->enabled() && nested->overrideSorting())
            return;  // sorted on its own: its own raycaster finds its graphics
        // A group that ignores its parents starts afresh with its own setting; otherwise one
        // blocking-off group above is enough to turn hits off for the subtree.
        if (auto* g = static_cast<CanvasGroup*>(ui.canvasGroup.get()); g && g->enabled())
            groupAllows = g->ignoreParentGroups() ? g->blocksRaycasts() : groupAllows && g->blocksRaycasts();

        // A ray parallel to the plane z = 0 meets it just when it already lies in it, within a
        // small tolerance.
        bool onPlane = std::fabs(ray.d.z) > 1e-9f || std::fabs(ray.o.z) < 1e-6f;
        Vector2 p;
        if (std::fabs(ray.d.z) > 1e-9f) {
            // Solves o.z + d.z * t = 0. With o.z = -10 and d.z = 2, t is 5, and the hit point is
            // the origin plus five times the direction. A negative t is accepted here; Raycast
            // drops hits behind the camera later.
            float t = -ray.o.z / ray.d.z;
            p = {ray.o.x + ray.d.x * t, ray.o.y + ray.d.y * t};
        } else {
            p = {ray.o.x, ray.o.y};
        }
        bool inside = onPlane && rt->rect().Contains(p);

        // A filter with flag set reuses the rect test just made, while others are asked through
        // their interface. This comes before the graphic and the children, so a refusal cuts off
        // the whole subtree.
        for (const auto& f : ui.raycastFilters) {
            if (!f.active()) continue;
            bool valid = f.flag ? inside : f.iface->IsRaycastLocationValid(screenPoint, camera);
            if (!valid) return;  // nothing here or below can be hit
        }

        if (auto* g = static_cast<Graphic*>(ui.graphic.get()); g && g->isActiveAndEnabled()) {
            // The number is taken before the hit test, so it gives the place in draw order among
            // the enabled graphics visited, not among the hits.
            int depth = order++;
            // In local space a ray that runs toward positive z sees the front; a graphic turned
            // half round its y axis gives a negative z.
            bool facing = !ignoreReversed || ray.d.z > 0.0f;
            if (g->raycastTarget() && groupAllows && inside && facing && g->Raycast(screenPoint))
                hits->emplace_back(g, depth);
        }
        for (const Transform* c : node->rawChildren())
            if (c->owner()->activeInHierarchy()) Visit(c, IntoChild(*c, ray), groupAllows);
    }
};

}  // namespace

Camera* GraphicRaycaster::eventCamera() const {
    auto canvas = GetComponent<Canvas>();
    return canvas ? canvas->eventCamera() : nullptr;
}

float GraphicRaycaster::eventCameraDepth() const {
    Camera* cam = eventCamera();
    return cam ? cam->depth() : 0.0f;
}

// An overlay canvas has no camera to order it by, so its own sorting order is used; other render
// modes keep the base priority.
int GraphicRaycaster::sortOrderPriority() const {
    auto canvas = GetComponent<Canvas>();
    if (canvas && canvas->renderMode() == RenderMode::ScreenSpaceOverlay) return canvas->sortingOrder();
    return BaseRaycaster::sortOrderPriority();
}

int GraphicRaycaster::renderOrderPriority() const {
    auto canvas = GetComponent<Canvas>();
    if (canvas && canvas->renderMode() == RenderMode::ScreenSpaceOverlay) return canvas->rootCanvas()->renderOrder();
    return BaseRaycaster::renderOrderPriority();
}

void GraphicRaycaster::RaycastGraphics(Vector2 screenPoint, std::vector<std::pair<Graphic*, int>>& hits) const {
    hits.clear();
    auto canvasRef = GetComponent<Canvas>();
    Canvas* canvas = canvasRef.get();
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    const Transform* top = canvas->owner()->rawTransform();
    // The climb stops at a canvas that sorts itself, because the walk of a raycaster above that
    // one would not come down past it. A nested canvas below it then searches for itself.
    if (!canvas->isRootCanvas() && !canvas->overrideSorting()) {
        // A nested canvas is searched with its parent's when that one has a raycaster.
        Canvas* above = FindCanvasAbove(top->rawParent());
        for (; above; above = FindCanvasAbove(above->owner()->rawTransform()->rawParent())) {
            auto r = above->GetComponent<GraphicRaycaster>();
            if (r && r->isActiveAndEnabled()) return;
            if (above->overrideSorting()) break;
        }
    }
    const Camera* camera = canvas->eventCamera();
    // What lies above the canvas: groups that block, and filters that refuse the point.
    bool groupAllows = true;
    // The loop climbs from child to parent, so once a group ignores its parents the groups further
    // up no longer count. Filters are still asked after that.
    bool groupsDone = false;
    for (const Transform* t = top->rawParent(); t; t = t->rawParent()) {
        const auto* rt = dynamic_cast<const RectTransform*>(t);
        if (!rt) continue;
        const auto& ui = rt->uiComponents();
        if (auto* g = static_cast<CanvasGroup*>(ui.canvasGroup.get()); g && g->enabled() && !groupsDone) {
            groupAllows = groupAllows && g->blocksRaycasts();
            if (g->ignoreParentGroups()) groupsDone = true;
        }
        for (const auto& f : ui.raycastFilters)
            if (f.active() && !f.iface->IsRaycastLocationValid(screenPoint, camera)) return;
        // Checked last, so the groups and filters on the self-sorting canvas itself still count
        // before the climb ends.
        if (auto* c = static_cast<Canvas*>(ui.canvas.get()); c && c->enabled() && c->overrideSorting()) break;
    }
    Walk walk{screenPoint, camera, canvas, ignoreReversedGraphics_, 0, &hits};
    walk.Visit(top, RayInto(*top, screenPoint, camera), groupAllows);
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    // The buffer is kept between calls to save allocations and is emptied at the end, so no
    // graphic pointers linger in it. Having hits also means RaycastGraphics found a canvas, hence
    // no null test below.
    thread_local std::vector<std::pair<Graphic*, int>> hits;
    RaycastGraphics(eventData.position(), hits);
    if (hits.empty()) return;
    auto canvas = GetComponent<Canvas>();
    Camera* camera = canvas->eventCamera();
    Vector3 origin, direction;
    RectTransformUtility::ScreenPointToRay(camera, eventData.position(), origin, direction);
    Ref<BaseRaycaster> self(this);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        RaycastResult r;
        r.distance = 0.0f;
        if (camera) {
            // Along the ray to the graphic's plane; graphics behind the camera are not hit.
            const Transform* t = hits[i].first->owner()->rawTransform();
            Vector3 forward = t->rotation() * Vector3::forward();
            float along = Vector3::Dot(forward, direction);
            if (along == 0.0f) continue;
            // The distance along the ray to the graphic's plane: a plane 10 units ahead, met head
            // on, gives 10 / 1 = 10. A ray parallel to the plane was skipped above, as it would
            // divide by zero.
            r.distance = Vector3::Dot(forward, t->position() - origin) / along;
            if (r.distance < 0.0f) continue;
        }
        r.gameObject = hits[i].first->gameObject();
        r.module = self;
        // Results are appended to what the list already holds, so the index counts earlier entries
        // too.
        r.index = float(results.size());
        r.depth = hits[i].second;
        r.sortingLayer = canvas->sortingLayerID();
        r.sortingOrder = canvas->sortingOrder();
        r.screenPosition = eventData.position();
        r.worldPosition = origin + direction * r.distance;
        r.worldNormal = -(hits[i].first->owner()->rawTransform()->rotation() * Vector3::forward());
        results.push_back(r);
    }
    hits.clear();
}

}  // namespace engine
