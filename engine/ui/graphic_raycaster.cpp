#include "engine/ui/graphic_raycaster.h"

#include "engine/core/game_object.h"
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

float SafeScale(float s) { return s == 0.0f ? 1.0f : s; }

// The ray in the child's space, from the ray in its parent's space.
LocalRay IntoChild(const Transform& t, const LocalRay& r) {
    Quaternion inv = Quaternion::Inverse(t.localRotation());
    Vector3 s = t.localScale();
    Vector3 o = inv * (r.o - t.localPosition());
    Vector3 d = inv * r.d;
    return {{o.x / SafeScale(s.x), o.y / SafeScale(s.y), o.z / SafeScale(s.z)},
            {d.x / SafeScale(s.x), d.y / SafeScale(s.y), d.z / SafeScale(s.z)}};
}

// The ray from a screen point, into the space of `t`, through every parent.
LocalRay RayInto(const Transform& t, Vector2 screenPoint) {
    std::vector<const Transform*> chain;
    for (const Transform* p = &t; p; p = p->rawParent()) chain.push_back(p);
    LocalRay r{{screenPoint.x, screenPoint.y, 0.0f}, {0.0f, 0.0f, 1.0f}};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) r = IntoChild(**it, r);
    return r;
}

bool Active(const Component* c) {
    auto* b = dynamic_cast<const Behaviour*>(c);
    return b ? b->isActiveAndEnabled() : c->owner()->activeInHierarchy();
}

struct Walk {
    Vector2 screenPoint;
    const Canvas* canvas;
    bool ignoreReversed;
    int order = 0;
    std::vector<std::pair<Graphic*, int>>* hits;

    void Visit(const Transform* node, const LocalRay& ray, bool groupAllows) {
        if (!node->owner()->activeInHierarchy()) return;
        const auto* rt = dynamic_cast<const RectTransform*>(node);
        if (!rt) {
            for (const Transform* c : node->rawChildren()) Visit(c, IntoChild(*c, ray), groupAllows);
            return;
        }
        const detail::UIComponents& ui = rt->uiComponents();
        if (auto* nested = static_cast<Canvas*>(ui.canvas.get());
            nested && nested != canvas && nested->enabled() && nested->overrideSorting())
            return;  // sorted on its own: its own raycaster finds its graphics
        if (auto* g = static_cast<CanvasGroup*>(ui.canvasGroup.get()); g && g->enabled())
            groupAllows = g->ignoreParentGroups() ? g->blocksRaycasts() : groupAllows && g->blocksRaycasts();

        bool onPlane = std::fabs(ray.d.z) > 1e-9f || std::fabs(ray.o.z) < 1e-6f;
        Vector2 p;
        if (std::fabs(ray.d.z) > 1e-9f) {
            float t = -ray.o.z / ray.d.z;
            p = {ray.o.x + ray.d.x * t, ray.o.y + ray.d.y * t};
        } else {
            p = {ray.o.x, ray.o.y};
        }
        bool inside = onPlane && rt->rect().Contains(p);

        for (const auto& [ref, filter] : ui.raycastFilters) {
            Component* c = ref.get();
            if (!c || !Active(c)) continue;
            bool valid = (dynamic_cast<Mask*>(c) || dynamic_cast<RectMask2D*>(c)) ? inside
                                                                                    : filter->IsRaycastLocationValid(screenPoint);
            if (!valid) return;  // nothing here or below can be hit
        }

        if (auto* g = static_cast<Graphic*>(ui.graphic.get()); g && g->isActiveAndEnabled()) {
            int depth = order++;
            bool facing = !ignoreReversed || ray.d.z > 0.0f;
            if (g->raycastTarget() && groupAllows && inside && facing && g->Raycast(screenPoint))
                hits->emplace_back(g, depth);
        }
        for (const Transform* c : node->rawChildren()) Visit(c, IntoChild(*c, ray), groupAllows);
    }
};

}  // namespace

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
    if (!canvas->isRootCanvas() && !canvas->overrideSorting()) {
        // A nested canvas is searched with its parent's when that one has a raycaster.
        Canvas* above = FindCanvasAbove(top->rawParent());
        for (; above; above = FindCanvasAbove(above->owner()->rawTransform()->rawParent())) {
            auto r = above->GetComponent<GraphicRaycaster>();
            if (r && r->isActiveAndEnabled()) return;
            if (above->overrideSorting()) break;
        }
    }
    // What lies above the canvas: groups that block, and filters that refuse the point.
    bool groupAllows = true;
    bool groupsDone = false;
    for (const Transform* t = top->rawParent(); t; t = t->rawParent()) {
        const auto* rt = dynamic_cast<const RectTransform*>(t);
        if (!rt) continue;
        const auto& ui = rt->uiComponents();
        if (auto* g = static_cast<CanvasGroup*>(ui.canvasGroup.get()); g && g->enabled() && !groupsDone) {
            groupAllows = groupAllows && g->blocksRaycasts();
            if (g->ignoreParentGroups()) groupsDone = true;
        }
        for (const auto& [ref, filter] : ui.raycastFilters) {
            Component* c = ref.get();
            if (c && Active(c) && !filter->IsRaycastLocationValid(screenPoint)) return;
        }
        if (auto* c = static_cast<Canvas*>(ui.canvas.get()); c && c->enabled() && c->overrideSorting()) break;
    }
    Walk walk{screenPoint, canvas, ignoreReversedGraphics_, 0, &hits};
    walk.Visit(top, RayInto(*top, screenPoint), groupAllows);
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    thread_local std::vector<std::pair<Graphic*, int>> hits;
    RaycastGraphics(eventData.position(), hits);
    if (hits.empty()) return;
    auto canvas = GetComponent<Canvas>();
    Ref<BaseRaycaster> self(this);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        RaycastResult r;
        r.gameObject = hits[i].first->gameObject();
        r.module = self;
        r.distance = 0.0f;
        r.index = float(results.size());
        r.depth = hits[i].second;
        r.sortingLayer = canvas->sortingLayerID();
        r.sortingOrder = canvas->sortingOrder();
        r.screenPosition = eventData.position();
        r.worldPosition = Vector3(eventData.position().x, eventData.position().y, 0.0f);
        r.worldNormal = Vector3(0.0f, 0.0f, -1.0f);
        results.push_back(r);
    }
    hits.clear();
}

}  // namespace engine
