/*
 * Keeps a rect placed relative to its parent's rect, and turns anchors, pivot, size and anchored
 * position into the transform's local position. The local position can also be set directly, so
 * Sync reads such writes back before the anchored position is used, and WriteLocal goes the other
 * way. Setters that can alter the rect run through Change, which settles the children against the
 * old rect, applies the edit, then notifies and moves the children. The rest sorts an object's
 * components by their UI role into a cache, and maps screen points onto the plane of a rect.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/core/internal.h"
#include "engine/scene/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_interfaces.h"

#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

namespace engine {

namespace {

// No tolerance: even a tiny direct write to the local position has to be noticed by Sync.
bool SameExactly(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The class comparison spares the common case a dynamic_cast; types derived from RectTransform
// still pass through the cast below it.
RectTransform* AsRect(Transform* t) {
    if (!t) return nullptr;
    if (&t->GetClass() == &RectTransform::StaticClass()) return static_cast<RectTransform*>(t);
    return dynamic_cast<RectTransform*>(t);
}

}  // namespace

RectTransform::RectTransform() = default;

// Reading other.anchoredPosition() first takes in any direct write to the source. The copy starts
// as synced, so it keeps that anchored position instead of deriving one from a parent it may not
// have yet. ui_ is not copied, because the cache describes the source's own components.
RectTransform::RectTransform(const RectTransform& other)
    : Transform(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      sizeDelta_(other.sizeDelta_),
      anchored_(other.anchoredPosition()),
      written_(other.localPosition()),
      synced_(true) {}

RectTransform::~RectTransform() = default;

Rect RectTransform::parentRect() const {
    if (RectTransform* p = AsRect(rawParent())) return p->rect();
    return Rect();
}

// The rect is in local space with the pivot at the origin. With anchors 0 and 1, a parent 200 wide
// and sizeDelta_.x -20, the width is 180, and pivot 0.5 puts it at -90..90. Stretched parents make
// this recurse upwards.
Rect RectTransform::rect() const {
    Vector2 size = sizeDelta_;
    if (stretched()) {
        Vector2 parentSize = parentRect().size();
        size.x += (anchorMax_.x - anchorMin_.x) * parentSize.x;
        size.y += (anchorMax_.y - anchorMin_.y) * parentSize.y;
    }
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

// The point in the parent's rect that the anchored position counts from: between the two anchors,
// weighted by the pivot. For a parent at x -100..100 with anchors 0.25 and 0.75, lo is -50 and hi
// is 50, so pivot 0.5 gives 0 and pivot 1 gives 50.
Vector2 RectTransform::AnchorReference(const Rect& p) const {
    Vector2 lo(p.x + anchorMin_.x * p.width, p.y + anchorMin_.y * p.height);
    Vector2 hi(p.x + anchorMax_.x * p.width, p.y + anchorMax_.y * p.height);
    return {lo.x + (hi.x - lo.x) * pivot_.x, lo.y + (hi.y - lo.y) * pivot_.y};
}

// Must run while the parent still has the rect the local position was set in, since the difference
// is taken against the current one. With the reference at 50, a local x of 80 becomes an anchored
// x of 30.
void RectTransform::Sync() const {
    Vector3 local = localPosition();
    if (synced_ && SameExactly(local, written_)) return;
    Vector2 ref = AnchorReference(parentRect());
    anchored_ = {local.x - ref.x, local.y - ref.y};
    written_ = local;
    synced_ = true;
}

void RectTransform::WriteLocal() {
    Vector2 ref = AnchorReference(parentRect());
    Vector3 local = localPosition();
    // The anchors only govern x and y, so z is carried over.
    Vector3 next(ref.x + anchored_.x, ref.y + anchored_.y, local.z);
    if (!SameExactly(local, next)) set_localPosition(next);
    // Reads back what the transform really holds, so that the exact comparison in Sync does not
    // mistake this write for an outside one.
    written_ = localPosition();
    synced_ = true;
}

// Settles direct writes below this rect before it changes. Only stretched children are followed
// further down, as a child of fixed size keeps its rect and so its own children's references.
void RectTransform::PrepareChildren() const {
    for (Transform* c : rawChildren()) {
        if (RectTransform* r = AsRect(c)) {
            r->Sync();
            if (r->stretched()) r->PrepareChildren();
        }
    }
}

// The order matters: Sync and PrepareChildren need the old rect, and `before` has to be taken
// ahead of the edit. The position is written even if the rect stays equal. This object's handlers
// run before its children are moved.
template <class F>
void RectTransform::Change(F&& mutate) {
    Sync();
    Rect before = rect();
    PrepareChildren();
    mutate();
    WriteLocal();
    Rect after = rect();
    // Compares position as well as size: moving the pivot from 0 to 0.5 at width 100 turns 0..100
    // into -50..50, which shifts the children's references though no size changed.
    if (after != before) {
        NotifyDimensionsChanged();
        for (Transform* c : rawChildren())
            if (RectTransform* r = AsRect(c)) r->ParentRectChanged(before.size());
    }
}

void RectTransform::ParentRectChanged(Vector2 oldParentSize) {
    Vector2 oldSize = sizeDelta_;
    if (stretched()) {
        oldSize.x += (anchorMax_.x - anchorMin_.x) * oldParentSize.x;
        oldSize.y += (anchorMax_.y - anchorMin_.y) * oldParentSize.y;
    }
    WriteLocal();
    Rect now = rect();
    // Written as a negated equality so that a NaN in the old size counts as changed.
    if (!(now.width == oldSize.x && now.height == oldSize.y)) {
        NotifyDimensionsChanged();
        for (Transform* c : rawChildren())
            if (RectTransform* r = AsRect(c)) r->ParentRectChanged(oldSize);
    }
}

void RectTransform::OnParentChanging() {
    // Local positions set directly since the last read are taken into the anchored positions
    // against the rects they were set in, before the new parent moves them.
    Sync();
    // The children are settled too, because a stretched rect can change size under the new parent.
    PrepareChildren();
}

void RectTransform::OnParentChanged(bool worldPositionStays) {
    // SetParent kept the local values: keep the anchored position against the new parent.
    // Otherwise the world position was kept: read the anchored position back from it.
    if (!worldPositionStays) {
        Sync();
        WriteLocal();
    } else {
        // Forces the read even when the local position happens to equal the last one written,
        // since the reference point may differ under the new parent.
        synced_ = false;
        Sync();
    }
    NotifyDimensionsChanged();
    // The old size is not known here. NaN makes every stretched child count as resized, while
    // fixed-size ones compare by sizeDelta_ alone and stop the descent.
    for (Transform* c : rawChildren())
        if (RectTransform* r = AsRect(c)) r->ParentRectChanged(Vector2(NAN, NAN));
    std::vector<Ref<Component>> behaviours = uiComponents().behaviours;  // a handler may add components
    for (const Ref<Component>& b : behaviours) {
        // The cast needs no type check because Classify puts only UIBehaviours in this list. A
        // null reference is skipped.
        if (auto* ui = static_cast<UIBehaviour*>(b.get()); ui && ui->isActiveAndEnabled()) {
            detail::CallSafely(ui, "OnTransformParentChanged", [ui] { ui->OnTransformParentChanged(); });
        }
    }
}

void RectTransform::NotifyDimensionsChanged() {
    // This refers into a cache that uiComponents() can refill in place, so it must not be walked
    // while handlers run.
    const auto& behaviours = uiComponents().behaviours;
    if (behaviours.empty()) return;
    // A handler may add components: walk a copy.
    std::vector<Ref<Component>> list = behaviours;
    for (const Ref<Component>& b : list) {
        auto* ui = static_cast<UIBehaviour*>(b.get());
        if (!ui || !ui->isActiveAndEnabled()) continue;
        detail::CallSafely(ui, "OnRectTransformDimensionsChange", [ui] { ui->OnRectTransformDimensionsChange(); });
    }
}

// Size delta and anchored position are kept, so the rect itself moves and grows. In a parent at x
// -100..100 with both anchors at 0.5, pivot 0.5 and sizeDelta_.x 100, setting the minimum to 0
// widens it from 100 to 200 and moves its origin from 0 to -50.
void RectTransform::set_anchorMin(Vector2 value) {
    Change([&] { anchorMin_ = value; });
}
void RectTransform::set_anchorMax(Vector2 value) {
    Change([&] { anchorMax_ = value; });
}
void RectTransform::set_pivot(Vector2 value) {
    Change([&] { pivot_ = value; });
}
void RectTransform::set_sizeDelta(Vector2 value) {
    Change([&] { sizeDelta_ = value; });
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return anchored_;
}

// Skips Change because the position has no part in rect(): no size notification is due, and the
// children's local positions stay valid.
void RectTransform::set_anchoredPosition(Vector2 value) {
    Sync();
    anchored_ = value;
    WriteLocal();
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

void RectTransform::set_anchoredPosition3D(Vector3 value) {
    Sync();
    anchored_ = {value.x, value.y};
    Vector3 local = localPosition();
    // Depth goes in first, as WriteLocal keeps whatever z it finds.
    if (local.z != value.z) set_localPosition({local.x, local.y, value.z});
    WriteLocal();
}

// The lower left corner measured from the lower left anchor: anchored 10, size delta 100 and pivot
// 0.5 give -40.
Vector2 RectTransform::offsetMin() const {
    Vector2 a = anchoredPosition();
    return {a.x - sizeDelta_.x * pivot_.x, a.y - sizeDelta_.y * pivot_.y};
}

// Moves the lower left corner and holds the upper right one. From anchored 10, size delta 100 and
// pivot 0.5, setting -20 gives offset 20, size delta 80 and anchored 20, so the upper offset stays
// at 60.
void RectTransform::set_offsetMin(Vector2 value) {
    Vector2 a = anchoredPosition();
    Vector2 offset = value - Vector2(a.x - sizeDelta_.x * pivot_.x, a.y - sizeDelta_.y * pivot_.y);
    Change([&] {
        sizeDelta_ -= offset;
        anchored_ += Vector2(offset.x * (1.0f - pivot_.x), offset.y * (1.0f - pivot_.y));
    });
}

Vector2 RectTransform::offsetMax() const {
    Vector2 a = anchoredPosition();
    return {a.x + sizeDelta_.x * (1.0f - pivot_.x), a.y + sizeDelta_.y * (1.0f - pivot_.y)};
}

// The mirror case, holding the lower left corner: from the same start, setting 80 gives size delta
// 120 and anchored 20, and the lower offset stays at -40.
void RectTransform::set_offsetMax(Vector2 value) {
    Vector2 a = anchoredPosition();
    Vector2 offset = value - Vector2(a.x + sizeDelta_.x * (1.0f - pivot_.x), a.y + sizeDelta_.y * (1.0f - pivot_.y));
    Change([&] {
        sizeDelta_ += offset;
        anchored_ += Vector2(offset.x * pivot_.x, offset.y * pivot_.y);
    });
}

// Takes off what the anchors already span: with a parent 200 wide and anchors 0.25 and 0.75 the
// span is 100, so a size of 150 stores a size delta of 50.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = int(axis);
    Vector2 parentSize = parentRect().size();
    Change([&] {
        float span = (i == 0 ? anchorMax_.x - anchorMin_.x : anchorMax_.y - anchorMin_.y) * parentSize[i];
        if (i == 0) sizeDelta_.x = size - span;
        else sizeDelta_.y = size - span;
    });
}

// Replaces both anchors on that axis with the chosen edge, so stretching there ends. For the right
// edge, inset 10, size 50 and pivot 0.5, the anchored x is -35; in a parent ending at 100 the rect
// covers 40..90.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    Change([&] {
        if (axis == 0) {
            anchorMin_.x = anchorMax_.x = anchor;
            sizeDelta_.x = size;
            anchored_.x = end ? -inset - size * (1.0f - pivot_.x) : inset + size * pivot_.x;
        } else {
            anchorMin_.y = anchorMax_.y = anchor;
            sizeDelta_.y = size;
            anchored_.y = end ? -inset - size * (1.0f - pivot_.y) : inset + size * pivot_.y;
        }
    });
}

// With anchor and size already in place only the position can differ, so Change and its
// notifications are avoided. A repeated call with equal values writes nothing, which lets a layout
// settle.
void RectTransform::SetAxisLayout(int axis, float anchor, float anchoredPos, float size) {
    if (anchorMin_[axis] == anchor && anchorMax_[axis] == anchor && sizeDelta_[axis] == size) {
        // Comes before the comparison so that a child moved by a direct local write is put back.
        Sync();
        if (anchored_[axis] == anchoredPos) return;
        anchored_[axis] = anchoredPos;
        WriteLocal();
        return;
    }
    Change([&] {
        anchorMin_[axis] = anchor;
        anchorMax_[axis] = anchor;
        sizeDelta_[axis] = size;
        anchored_[axis] = anchoredPos;
    });
}

// As SetAxisLayout, but sizeDelta_ is left alone; if the anchors were apart, the size on this axis
// becomes the bare size delta.
void RectTransform::SetAxisPosition(int axis, float anchor, float anchoredPos) {
    if (anchorMin_[axis] == anchor && anchorMax_[axis] == anchor) {
        Sync();
        if (anchored_[axis] == anchoredPos) return;
        anchored_[axis] = anchoredPos;
        WriteLocal();
        return;
    }
    Change([&] {
        anchorMin_[axis] = anchor;
        anchorMax_[axis] = anchor;
        anchored_[axis] = anchoredPos;
    });
}

// Order: lower left, upper left, upper right, lower right.
void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0.0f};
    corners[1] = {r.xMin(), r.yMax(), 0.0f};
    corners[2] = {r.xMax(), r.yMax(), 0.0f};
    corners[3] = {r.xMax(), r.yMin(), 0.0f};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    for (int i = 0; i < 4; ++i) corners[i] = TransformPoint(corners[i]);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    std::array<Vector3, 4> c;
    GetLocalCorners(c.data());
    return c;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> c;
    GetWorldCorners(c.data());
    return c;
}

namespace {

// What one class of component is to the UI: found once per class with the type checks, so
// that each component after the first of its class costs a table look-up and the interface
// casts it needs.
enum UIKind : std::uint16_t {
    kGraphic = 1 << 0,
    kCanvas = 1 << 1,
    kCanvasGroup = 1 << 2,
    kBehaviour = 1 << 3,
    kUIBehaviour = 1 << 4,
    kRaycastFilter = 1 << 5,
    kRectMask = 1 << 6,  // a Mask or a RectMask2D
    kLayoutElement = 1 << 7,
    kLayoutController = 1 << 8,
    kSelfController = 1 << 9,
    kLayoutGroup = 1 << 10,
    kLayoutIgnorer = 1 << 11,
};

// A class can have several bits, for instance a layout group is both element and controller, so
// each test is made independently.
std::uint16_t KindsOf(Component* c) {
    std::uint16_t kinds = 0;
    if (dynamic_cast<Graphic*>(c)) kinds |= kGraphic;
    if (dynamic_cast<Canvas*>(c)) kinds |= kCanvas;
    if (dynamic_cast<CanvasGroup*>(c)) kinds |= kCanvasGroup;
    if (dynamic_cast<Behaviour*>(c)) kinds |= kBehaviour;
    if (dynamic_cast<UIBehaviour*>(c)) kinds |= kUIBehaviour;
    if (dynamic_cast<ICanvasRaycastFilter*>(c)) kinds |= kRaycastFilter;
    if (dynamic_cast<Mask*>(c) || dynamic_cast<RectMask2D*>(c)) kinds |= kRectMask;
    if (dynamic_cast<ILayoutElement*>(c)) kinds |= kLayoutElement;
    if (dynamic_cast<ILayoutController*>(c)) kinds |= kLayoutController;
    if (dynamic_cast<ILayoutSelfController*>(c)) kinds |= kSelfController;
    if (dynamic_cast<ILayoutGroup*>(c)) kinds |= kLayoutGroup;
    if (dynamic_cast<ILayoutIgnorer*>(c)) kinds |= kLayoutIgnorer;
    return kinds;
}

// By the component's own run-time type, so that a class that does not declare itself to the
// engine is still told apart from its base. Main thread only, as the scene is.
std::uint16_t CachedKindsOf(Component* c) {
    static std::unordered_map<const std::type_info*, std::uint16_t> known;
    // Dereferencing gives the run-time type. Should one type have two type_info objects, it merely
    // gets two equal entries.
    const std::type_info* type = &typeid(*c);
    auto it = known.find(type);
    if (it == known.end()) it = known.emplace(type, KindsOf(c)).first;
    return it->second;
}

// Adds one component, the next in component order, to what the object's UI has.
void Classify(detail::UIComponents& ui, Component* c) {
    const std::uint16_t kinds = CachedKindsOf(c);
    // A component whose only bit is kBehaviour has no UI role: 8 & ~8 is 0.
    if (!(kinds & ~kBehaviour)) return;
    Ref<Component> ref(c);
    // For graphic, canvas and canvas group the first in component order wins, so components must
    // be classified in that order.
    if ((kinds & kGraphic) && !ui.graphic) ui.graphic = ref;
    if ((kinds & kCanvas) && !ui.canvas) ui.canvas = ref;
    if ((kinds & kCanvasGroup) && !ui.canvasGroup) ui.canvasGroup = ref;
    auto* b = (kinds & kBehaviour) ? static_cast<Behaviour*>(c) : nullptr;
    if (kinds & kRaycastFilter)
        ui.raycastFilters.push_back({ref, dynamic_cast<ICanvasRaycastFilter*>(c), b, (kinds & kRectMask) != 0});
    if (kinds & kLayoutElement) ui.layoutElements.push_back({ref, dynamic_cast<ILayoutElement*>(c), b, false});
    if (kinds & kLayoutController) {
        ui.layoutControllers.push_back({ref, dynamic_cast<ILayoutController*>(c), b, (kinds & kSelfController) != 0});
        if (kinds & kLayoutGroup) ui.hasLayoutGroup = true;
    }
    if (kinds & kLayoutIgnorer) ui.layoutIgnorers.push_back({ref, dynamic_cast<ILayoutIgnorer*>(c), b, false});
    if (kinds & kUIBehaviour) ui.behaviours.push_back(ref);
}

}  // namespace

// Count and last instance id together tell whether the cache still holds. Swapping the last
// component keeps the count but changes the id. The returned reference is to the cache itself,
// which a later call may refill.
const detail::UIComponents& RectTransform::uiComponents() const {
    detail::UIComponents& ui = *ui_;
    GameObject* go = owner();
    const int count = go ? go->componentCount() : 0;
    const int lastId = count > 0 ? go->rawComponent(count - 1)->GetInstanceID() : 0;
    if (ui.count == count && ui.lastId == lastId) return ui;
    // Components are only ever appended, and a removed one never comes back: when the last
    // one looked at still sits where it sat, nothing before it changed and only the ones
    // added after it are new. Otherwise everything is looked at again.
    int from = 0;
    // With A B C cached, adding D leaves C at index 2, so only D is classified. Removing A and
    // adding D and E puts D at index 2, which forces a full pass.
    if (ui.count > 0 && count > ui.count && go->rawComponent(ui.count - 1)->GetInstanceID() == ui.lastId) {
        from = ui.count;
    } else {
        ui = detail::UIComponents();
    }
    ui.count = count;
    ui.lastId = lastId;
    for (int i = from; i < count; ++i) Classify(ui, go->rawComponent(i));
    return ui;
}

// Without a camera, world x and y are screen pixels, and the ray runs forward from z 0.
void RectTransformUtility::ScreenPointToRay(const Camera* camera, Vector2 screenPoint, Vector3& origin,
                                            Vector3& direction) {
    if (!camera) {
        origin = Vector3(screenPoint.x, screenPoint.y, 0.0f);
        direction = Vector3::forward();
        return;
    }
    Ray ray = camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
    origin = ray.origin;
    direction = ray.direction;
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
    if (!camera) return {worldPoint.x, worldPoint.y};
    Vector3 s = camera->WorldToScreenPoint(worldPoint);
    return {s.x, s.y};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    worldPoint = rect.TransformPoint(Vector3(local.x, local.y, 0.0f));
    return true;
}

// Moves the ray into the rect's local space, where its plane is z = 0, and intersects there. True
// means the plane was hit, not that the point lies inside the rect.
bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    Vector3 origin, direction;
    ScreenPointToRay(camera, screenPoint, origin, direction);
    // Two points are transformed instead of the direction, so that the rect's position, rotation
    // and scale all enter the difference.
    Vector3 p0 = rect.InverseTransformPoint(origin);
    Vector3 p1 = rect.InverseTransformPoint(origin + direction);
    Vector3 d = p1 - p0;
    if (std::fabs(d.z) < 1e-6f) {
        // Seen edge on; unless the plane collapsed onto the ray's start (a zero depth scale).
        if (std::fabs(p0.z) > 1e-6f) return false;
        localPoint = {p0.x, p0.y};
        return true;
    }
    // Solves p0.z + t * d.z = 0: p0.z -10 and d.z 2 give t 5. A negative t is accepted, so a rect
    // behind the ray's start is hit too.
    float t = -p0.z / d.z;
    localPoint = {p0.x + d.x * t, p0.y + d.y * t};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    // The local point and rect() share the pivot as origin, so they compare directly.
    return rect.rect().Contains(local);
}

}  // namespace engine
