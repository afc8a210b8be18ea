/*
 * Keeps root canvases fitted to the screen or camera and runs the yearly round of UI work once a
 * frame, after the updates. Graphics and layout roots that changed wait in two queues of shared
 * state. PerformUpdate raises willRenderCanvases, sizes the root canvases, rebuilds layout and
 * then graphics, in that order, because each step uses what the previous one settled. Nested
 * canvases take their scale from the root, and canvas groups pass alpha and interactability down
 * the hierarchy, which is read by walking up the parents.
 */
#include "engine/ui/canvas.h"

#include "engine/core/application.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/internal.h"
#include "engine/log/log.h"
#include "engine/scene/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The queues and the canvas list hold Refs, so an object destroyed while listed reads as null and
// is skipped. The flags tell code called from an update which phase is running.
struct CanvasState {
    std::vector<Ref<Canvas>> canvases;  // enabled canvases
    std::vector<Ref<Graphic>> graphicQueue;
    std::vector<Ref<RectTransform>> layoutQueue;
    bool hooked = false;
    bool rebuildingLayout = false;
    bool rebuildingGraphics = false;
    bool updating = false;
};

CanvasState& S() {
    static CanvasState s;
    return s;
}

// The first enabled canvas or queued rebuild installs the frame hook; the flag keeps later calls
// from adding a second one, which would run the update twice a frame.
void EnsureHook() {
    CanvasState& s = S();
    if (s.hooked) return;
    s.hooked = true;
    AddFrameHook(FramePhase::AfterUpdate, [] { CanvasUpdateRegistry::PerformUpdate(); });
}

// Takes the group from the RectTransform's own component slots instead of searching the object. A
// plain Transform has no such slots and gives null, so the walks above it simply go on.
CanvasGroup* GroupOf(const Transform* t) {
    if (auto* r = dynamic_cast<const RectTransform*>(t)) return static_cast<CanvasGroup*>(r->uiComponents().canvasGroup.get());
    return nullptr;
}

// Exact on purpose: a value is written back if it differs at all, and left alone otherwise.
bool SameExactly(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
bool SameExactly(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Counts the transform itself: null gives 0, a root 1, its child 2.
int Depth(const Transform* t) {
    int d = 0;
    for (; t; t = t->rawParent()) ++d;
    return d;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CanvasRenderer, helpers

float CanvasRenderer::GetInheritedAlpha() const {
    // Multiplies from the object upwards: a group of 0.5 inside one of 0.8 gives 0.4, or 0.5 if
    // the inner one ignores its parents. A disabled group is passed over along with its ignore
    // flag.
    float alpha = 1.0f;
    for (const Transform* t = owner()->rawTransform(); t; t = t->rawParent()) {
        CanvasGroup* g = GroupOf(t);
        if (!g || !g->enabled()) continue;
        alpha *= g->alpha();
        if (g->ignoreParentGroups()) break;
    }
    return alpha;
}

bool CanvasGroupsAllowInteraction(const GameObject* go) {
    for (const Transform* t = go->rawTransform(); t; t = t->rawParent()) {
        CanvasGroup* g = GroupOf(t);
        if (!g || !g->enabled()) continue;
        // Tested before the ignore flag: a group that ignores its parents can still block
        // interaction itself.
        if (!g->interactable()) return false;
        if (g->ignoreParentGroups()) return true;
    }
    return true;
}

// The search includes t itself, so a caller who wants a canvas strictly above passes the parent.
// Disabled canvases do not count.
Canvas* FindCanvasAbove(const Transform* t) {
    for (; t; t = t->rawParent()) {
        auto* r = dynamic_cast<const RectTransform*>(t);
        if (!r) continue;
        auto* c = static_cast<Canvas*>(r->uiComponents().canvas.get());
        if (c && c->enabled()) return c;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Canvas

void Canvas::set_renderMode(RenderMode mode) {
    renderMode_ = mode;
    DriveRootRect();
}

// A nested canvas becomes a root while the canvases above it are disabled.
bool Canvas::isRootCanvas() const {
    const Transform* p = owner()->rawTransform()->rawParent();
    return FindCanvasAbove(p) == nullptr;
}

// Climbs from canvas to canvas and keeps the last one found; with no enabled canvas above, the
// result is this canvas.
Ref<Canvas> Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (Canvas* c = FindCanvasAbove(owner()->rawTransform()->rawParent()); c;
         c = FindCanvasAbove(c->owner()->rawTransform()->rawParent()))
        root = c;
    return Ref<Canvas>(const_cast<Canvas*>(root));
}

float Canvas::scaleFactor() const {
    if (isRootCanvas()) return scaleFactor_;
    return rootCanvas()->scaleFactor_;
}

void Canvas::set_scaleFactor(float value) {
    // The negated comparison rejects NaN as well as zero and negative values. DriveRootRect
    // divides by the factor, so a bad value keeps the old one.
    if (!(value > 0.0f) || !std::isfinite(value)) return;
    if (scaleFactor_ == value) return;
    scaleFactor_ = value;
    DriveRootRect();
}

int Canvas::sortingOrder() const { return sortingOrder_; }

// Builds a new list on each call, so a caller may run code that enables or disables canvases while
// iterating. Equal sorting orders fall back to the instance ID, which keeps the order the same
// from one frame to the next.
std::vector<Ref<Canvas>> Canvas::RootCanvases() {
    std::vector<Ref<Canvas>> roots;
    for (const Ref<Canvas>& c : S().canvases) {
        Canvas* canvas = c.get();
        if (canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas()) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
        if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
        return a->GetInstanceID() < b->GetInstanceID();
    });
    return roots;
}

int Canvas::renderOrder() const {
    Ref<Canvas> root = rootCanvas();
    auto roots = RootCanvases();
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (roots[i] == root) return static_cast<int>(i);
    // A root that is not listed, such as an inactive one, also gets 0, the same as the first
    // canvas.
    return 0;
}

Rect Canvas::pixelRect() const {
    if (renderMode_ != RenderMode::WorldSpace) return Rect(0, 0, float(Screen::width()), float(Screen::height()));
    auto* rt = dynamic_cast<RectTransform*>(owner()->rawTransform());
    // In world space the result is the rect in the canvas's own units, not in pixels.
    return rt ? rt->rect() : Rect();
}

Ref<Camera> Canvas::worldCamera() const { return worldCamera_.As<Camera>(); }

void Canvas::set_worldCamera(const Ref<Camera>& value) {
    worldCamera_ = Ref<Component>(value.get());
    DriveRootRect();
}

// Null means that screen points are used without a camera. A screen-space camera canvas with no
// camera set returns null as well, matching DriveRootRect, which then lays it out like an overlay.
Camera* Canvas::eventCamera() const {
    auto* cam = dynamic_cast<Camera*>(worldCamera_.get());
    switch (renderMode_) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        case RenderMode::ScreenSpaceCamera: return cam;
        case RenderMode::WorldSpace: return cam ? cam : Camera::main().get();
    }
    return nullptr;
}

Vector2 Canvas::ScreenToCanvasPoint(Vector2 screenPoint) const {
    auto* rt = dynamic_cast<RectTransform*>(owner()->rawTransform());
    Vector2 local;
    // A miss returns the zero vector, which a caller cannot tell from a real hit at the local
    // origin.
    if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, eventCamera(), local))
        return Vector2();
    return local;
}

Vector2 Canvas::CanvasToScreenPoint(Vector2 canvasPoint) const {
    Vector3 w = owner()->rawTransform()->TransformPoint(Vector3(canvasPoint.x, canvasPoint.y, 0.0f));
    return RectTransformUtility::WorldToScreenPoint(eventCamera(), w);
}

// Sets size, scale and place of a root canvas so that its units cover the screen: 1920x1080 at
// factor 2 gives a size of 960x540 and a scale of 2. It runs in each update, so a property is
// written only when it differs. World-space and nested canvases keep the rect they were given.
void Canvas::DriveRootRect() {
    if (renderMode_ == RenderMode::WorldSpace || !isRootCanvas()) return;
    auto* rt = dynamic_cast<RectTransform*>(owner()->rawTransform());
    if (!rt) return;
    Vector2 screen{float(Screen::width()), float(Screen::height())};
    float s = scaleFactor_;
    Vector2 size(screen.x / s, screen.y / s);
    // With both anchors on the same point the parent's size adds nothing, so sizeDelta is the full
    // size.
    if (!SameExactly(rt->anchorMin(), Vector2::zero())) rt->set_anchorMin(Vector2::zero());
    if (!SameExactly(rt->anchorMax(), Vector2::zero())) rt->set_anchorMax(Vector2::zero());
    if (!SameExactly(rt->pivot(), Vector2(0.5f, 0.5f))) rt->set_pivot(Vector2(0.5f, 0.5f));
    if (!SameExactly(rt->sizeDelta(), size)) rt->set_sizeDelta(size);
    Camera* cam = renderMode_ == RenderMode::ScreenSpaceCamera ? dynamic_cast<Camera*>(worldCamera_.get()) : nullptr;
    if (cam) {
        // In front of the camera at the plane distance, one canvas unit a pixel over the factor.
        float d = Mathf::Clamp(planeDistance_, cam->nearClipPlane(), cam->farClipPlane());
        Vector3 centre = cam->ScreenToWorldPoint(Vector3(screen.x * 0.5f, screen.y * 0.5f, d));
        Vector3 right = cam->ScreenToWorldPoint(Vector3(screen.x * 0.5f + 1.0f, screen.y * 0.5f, d));
        // The world length of one screen pixel at distance d, times the factor. If a pixel spans
        // 0.01 units and the factor is 2, the scale is 0.02, and a canvas 960 units wide covers
        // 19.2 units, or 1920 pixels.
        float pixel = (right - centre).magnitude() * s;
        Vector3 scale(pixel, pixel, pixel);
        if (!SameExactly(rt->localScale(), scale)) rt->set_localScale(scale);
        if (!(rt->position() == centre)) rt->set_position(centre);
        Quaternion rotation = cam->transform()->rotation();
        if (!(rt->rotation() == rotation)) rt->set_rotation(rotation);
        return;
    }
    Vector3 scale(s, s, s);
    if (!SameExactly(rt->localScale(), scale)) rt->set_localScale(scale);
    // Under a parent the world position is set, so an offset of the parent does not shift the
    // canvas; without one, local and world are the same.
    if (rt->rawParent()) {
        Vector3 centre(screen.x * 0.5f, screen.y * 0.5f, 0.0f);
        if (!(rt->position() == centre)) rt->set_position(centre);
        if (!(rt->rotation() == Quaternion::identity())) rt->set_rotation(Quaternion::identity());
    } else {
        Vector3 centre(screen.x * 0.5f, screen.y * 0.5f, 0.0f);
        if (!SameExactly(rt->localPosition(), centre)) rt->set_localPosition(centre);
        if (!(rt->localRotation() == Quaternion::identity())) rt->set_localRotation(Quaternion::identity());
    }
}

void Canvas::OnEnable() {
    EnsureHook();
    auto& list = S().canvases;
    // The search keeps a canvas from being listed twice, which would make it appear twice among
    // the roots.
    if (std::find(list.begin(), list.end(), Ref<Canvas>(this)) == list.end()) list.emplace_back(this);
    // An active scaler sets the factor and drives the rect itself; otherwise the rect is driven
    // with the current factor.
    if (auto scaler = GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) scaler->Handle();
    else DriveRootRect();
}

void Canvas::OnDisable() {
    auto& list = S().canvases;
    Ref<Canvas> self(this);
    // Sweeps out the Refs of destroyed canvases as well.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<Canvas>& c) { return !c || c == self; }),
               list.end());
}

void Canvas::OnTransformParentChanged() { DriveRootRect(); }

Event<void()>& Canvas::willRenderCanvases() {
    static Event<void()> e;
    return e;
}

void Canvas::ForceUpdateCanvases() { CanvasUpdateRegistry::PerformUpdate(); }

// ---------------------------------------------------------------------------------------------
// CanvasScaler

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    switch (uiScaleMode_) {
        case ScaleMode::ConstantPixelSize: return scaleFactor_;
        case ScaleMode::ScaleWithScreenSize: {
            Vector2 ref = referenceResolution_;
            // Guards the divisions and logarithms below; NaN fails these tests too.
            if (!(ref.x > 0.0f) || !(ref.y > 0.0f) || !(screen.x > 0.0f) || !(screen.y > 0.0f)) return 1.0f;
            switch (screenMatchMode_) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    // Blending in log space: halfway between a 2x and a 0.5x match is 1x.
                    double logW = std::log2(double(screen.x) / double(ref.x));
                    double logH = std::log2(double(screen.y) / double(ref.y));
                    double t = std::clamp(double(matchWidthOrHeight_), 0.0, 1.0);
                    // With a reference of 800x600 and a screen of 1600x600 the ratios are 2 and 1:
                    // match 0 gives 2, match 1 gives 1, and 0.5 gives about 1.41.
                    return float(std::pow(2.0, logW + (logH - logW) * t));
                }
                // For the same sizes Expand gives 1, so the whole reference area fits, and Shrink
                // gives 2, so the canvas is never larger than the reference.
                case ScreenMatchMode::Expand: return std::min(screen.x / ref.x, screen.y / ref.y);
                case ScreenMatchMode::Shrink: return std::max(screen.x / ref.x, screen.y / ref.y);
            }
            return 1.0f;
        }
        case ScaleMode::ConstantPhysicalSize:
            // Sizes in points (1/72 inch) at the assumed screen density.
            return fallbackScreenDPI_ > 0.0f ? fallbackScreenDPI_ / 72.0f : 1.0f;
    }
    return 1.0f;
}

void CanvasScaler::Handle() {
    if (!isActiveAndEnabled()) return;
    auto canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas() || canvas->renderMode() == RenderMode::WorldSpace) return;
    float f = ComputeScaleFactor(Vector2(float(Screen::width()), float(Screen::height())));
    canvas->set_referencePixelsPerUnit(referencePixelsPerUnit_);
    canvas->set_scaleFactor(f);
    // set_scaleFactor returns early when the factor is unchanged, so this call is what picks up a
    // new screen size at a constant factor.
    canvas->DriveRootRect();
}

void CanvasScaler::OnDisable() {
    if (auto canvas = GetComponent<Canvas>()) {
        // Without the scaler no one updates the factor, so the canvas goes back to one unit per
        // pixel.
        canvas->set_scaleFactor(1.0f);
        canvas->set_referencePixelsPerUnit(100.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// CanvasGroup

void CanvasGroup::set_alpha(float value) { alpha_ = Mathf::Clamp01(value); }

// Alpha is read afresh by GetInheritedAlpha, but a change here has to be announced to the
// behaviours below; an equal value announces nothing.
void CanvasGroup::set_interactable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    Notify();
}

void CanvasGroup::set_ignoreParentGroups(bool value) {
    if (ignoreParentGroups_ == value) return;
    ignoreParentGroups_ = value;
    Notify();
}

// Collects the behaviours of the whole subtree first and calls them afterwards, since a handler
// may reparent or destroy objects during the walk. Children are taken from the end of the stack,
// so later siblings are told first.
void CanvasGroup::Notify() {
    std::vector<Ref<Component>> targets;
    std::vector<const Transform*> stack{owner()->rawTransform()};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        if (auto* r = dynamic_cast<const RectTransform*>(t))
            for (const auto& b : r->uiComponents().behaviours) targets.push_back(b);
        for (const Transform* c : t->rawChildren()) stack.push_back(c);
    }
    for (const auto& ref : targets) {
        auto* ui = static_cast<UIBehaviour*>(ref.get());
        if (ui && ui->isActiveAndEnabled())
            detail::CallSafely(ui, "OnCanvasGroupChanged", [ui] { ui->OnCanvasGroupChanged(); });
    }
}

// ---------------------------------------------------------------------------------------------
// The canvas update

void CanvasUpdateRegistry::QueueGraphicRebuild(Graphic* graphic) {
    // The flag on the graphic makes repeated marking cheap: it enters the queue once, however many
    // changes a frame brings.
    if (*graphic->queued_) return;
    *graphic->queued_ = true;
    S().graphicQueue.emplace_back(graphic);
    EnsureHook();
}

void CanvasUpdateRegistry::QueueLayoutRebuild(RectTransform* root) {
    auto& q = S().layoutQueue;
    Ref<RectTransform> ref(root);
    // One entry per root is enough, as a rebuild reads the state at the time it runs.
    if (std::find(q.begin(), q.end(), ref) != q.end()) return;
    q.push_back(ref);
    EnsureHook();
}

bool CanvasUpdateRegistry::IsRebuildingLayout() { return S().rebuildingLayout; }
bool CanvasUpdateRegistry::IsRebuildingGraphics() { return S().rebuildingGraphics; }

namespace {

void RunLayoutPasses(CanvasState& s) {
    // Layout may mark more layout (a handler resizing something): a few passes at most.
    s.rebuildingLayout = true;
    // Swapping empties the queue, so roots marked during a pass go to the next one. Whatever is
    // left after the fourth stays queued for the next update, so layouts that keep marking each
    // other cannot hang the frame.
    for (int pass = 0; pass < 4 && !s.layoutQueue.empty(); ++pass) {
        std::vector<Ref<RectTransform>> roots;
        roots.swap(s.layoutQueue);
        std::stable_sort(roots.begin(), roots.end(), [](const Ref<RectTransform>& a, const Ref<RectTransform>& b) {
            // Shallower roots go first, so a parent is rebuilt before roots nested in it. A
            // destroyed root has depth 0, sorts to the front and is skipped.
            return Depth(a.get()) < Depth(b.get());
        });
        for (const Ref<RectTransform>& r : roots) {
            RectTransform* rt = r.get();
            if (!rt || !rt->owner()->activeInHierarchy()) continue;
            detail::CallSafely(rt, "layout", [rt] { LayoutRebuilder::Rebuild(rt); });
        }
    }
    s.rebuildingLayout = false;
}

}  // namespace

// Runs layout alone, without graphics. It is refused only during a layout pass, so code called
// from another phase of PerformUpdate may still use it.
void CanvasUpdateRegistry::PerformLayoutUpdate() {
    CanvasState& s = S();
    if (s.rebuildingLayout) return;
    detail::CheckLayoutGroupChildren();
    if (!s.layoutQueue.empty()) RunLayoutPasses(s);
}

void CanvasUpdateRegistry::PerformUpdate() {
    CanvasState& s = S();
    // A listener or rebuild that calls ForceUpdateCanvases returns here instead of starting a
    // nested update.
    if (s.updating) return;
    s.updating = true;
    // Clears the flags on each way out, also when an exception leaves the function; a flag left
    // set would block later updates.
    struct Done {
        CanvasState& s;
        ~Done() {
            s.updating = false;
            s.rebuildingLayout = false;
            s.rebuildingGraphics = false;
        }
    } done{s};

    // Raised first, so changes made by listeners are laid out and rebuilt in this same update.
    Canvas::willRenderCanvases().Raise();

    for (const Ref<Canvas>& c : Canvas::RootCanvases()) {
        Canvas* canvas = c.get();
        if (!canvas) continue;
        detail::CallSafely(canvas, "canvas update", [canvas] {
            if (auto scaler = canvas->GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) scaler->Handle();
            else canvas->DriveRootRect();
        });
    }

    // Placed after the canvases have their size and before the layout queue is read.
    detail::CheckLayoutGroupChildren();

    RunLayoutPasses(s);

    s.rebuildingGraphics = true;
    // Graphics follow layout so that they are built for the settled rects. As with layout, four
    // passes bound the work and the rest waits for the next update.
    for (int pass = 0; pass < 4 && !s.graphicQueue.empty(); ++pass) {
        std::vector<Ref<Graphic>> queue;
        queue.swap(s.graphicQueue);
        for (const Ref<Graphic>& ref : queue) {
            Graphic* g = ref.get();
            if (!g) continue;
            *g->queued_ = false;
            // The queued flag is already cleared, so an inactive graphic drops out here and can be
            // queued again later.
            if (!g->IsActive()) continue;
            detail::CallSafely(g, "graphic rebuild", [g] { g->Rebuild(); });
        }
    }
    s.rebuildingGraphics = false;
}

}  // namespace engine
