/*
 * Sizes and places UI rects in passes over the transform tree. A component that changes calls its
 * SetDirty, which leads to MarkLayoutForRebuild; that climbs through parents with active layout
 * groups and queues the topmost one with CanvasUpdateRegistry. Rebuild then gathers horizontal
 * inputs from the children up, applies horizontal layout from the parent down, and repeats both
 * steps vertically. The order matters: groups store their child list and totals in the input
 * passes, and the layout passes read them back. Enabled groups are also kept in a shared list, so
 * that added, removed, reordered or toggled children can be noticed by comparing signatures.
 */
#include "engine/ui/layout.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {

// The exact class comparison answers the common case without a dynamic_cast; the cast still
// catches classes derived from RectTransform. Null and plain transforms both give null.
RectTransform* AsRect(Transform* t) {
    if (!t) return nullptr;
    if (&t->GetClass() == &RectTransform::StaticClass()) return static_cast<RectTransform*>(t);
    return dynamic_cast<RectTransform*>(t);
}

// Entries with the flag set act on the rect itself (PerformControl runs them first), so they do
// not count as groups that lay out children.
bool HasActiveLayoutGroup(const RectTransform* rt) {
    const auto& ui = rt->uiComponents();
    if (!ui.hasLayoutGroup) return false;
    for (const auto& c : ui.layoutControllers)
        if (!c.flag && c.active() && dynamic_cast<ILayoutGroup*>(c.iface)) return true;
    return false;
}

// Unlike HasActiveLayoutGroup, this also counts controllers that only size their own rect.
bool HasActiveController(const RectTransform* rt) {
    for (const auto& c : rt->uiComponents().layoutControllers)
        if (c.active()) return true;
    return false;
}

// Visits children before the rect itself. The walk stops at an inactive rect and at one with
// neither layout elements nor a layout group, so whatever lies below such a rect is not calculated
// from here.
template <class F>
void PerformCalculation(RectTransform* rect, F&& action) {
    if (!rect || !rect->owner()->activeInHierarchy()) return;
    const auto& ui = rect->uiComponents();
    if (ui.layoutElements.empty() && !ui.hasLayoutGroup) return;
    // Children first: a parent's sizes come from its children's.
    for (Transform* c : rect->rawChildren()) PerformCalculation(AsRect(c), action);
    // A single element is the cheap case: copying one entry avoids copying the whole vector.
    if (ui.layoutElements.size() == 1) {
        auto e = ui.layoutElements.front();  // a copy: an element may add components
        if (e.active()) action(*e.iface);
        return;
    }
    auto elements = ui.layoutElements;
    for (const auto& e : elements)
        if (e.active()) action(*e.iface);
}

// Visits the rect before its children, because a child's controllers read a size that the parent's
// group may just have set. The descent ends where no controller is active, so a group below a
// plain rect has to be rebuilt from its own root.
template <class F>
void PerformControl(RectTransform* rect, F&& action) {
    if (!rect || !rect->owner()->activeInHierarchy()) return;
    const auto& found = rect->uiComponents().layoutControllers;
    if (found.empty()) return;
    auto controllers = found;  // a controller may add components
    bool any = false;
    // A rect's own size first, then its children's.
    for (const auto& c : controllers)
        if (c.flag && c.active()) {
            action(*c.iface);
            any = true;
        }
    // Groups read their rect's size to share it out, so they must run after the flagged
    // controllers have settled that size.
    for (const auto& c : controllers)
        if (!c.flag && c.active()) {
            action(*c.iface);
            any = true;
        }
    if (!any) return;
    for (Transform* c : rect->rawChildren()) PerformControl(AsRect(c), action);
}

// Groups register here in OnEnable and leave in OnDisable; CheckLayoutGroupChildren also drops
// null entries. The function-local static is built on first use, so it does not depend on
// initialization order between source files.
std::vector<Ref<LayoutGroup>>& ActiveGroups() {
    static std::vector<Ref<LayoutGroup>> groups;
    return groups;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// LayoutRebuilder and LayoutUtility

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    // Requests made while a layout rebuild runs are dropped, since the rebuild itself changes
    // rects and would otherwise queue more work for itself.
    if (!rect || CanvasUpdateRegistry::IsRebuildingLayout()) return;
    RectTransform* root = rect;
    // Climbs only while each next parent has an active group. With groups on A and B and the
    // nesting A > B > C, a change in C queues A; if B had no group, the climb would end at C at
    // once.
    for (RectTransform* p = AsRect(rect->rawParent()); p && HasActiveLayoutGroup(p); p = AsRect(p->rawParent()))
        root = p;
    // With no group above and no active controller of its own, nothing would lay this rect out, so
    // queueing it would be wasted work.
    if (root == rect && !HasActiveController(rect)) return;
    CanvasUpdateRegistry::QueueLayoutRebuild(root);
}

// Runs the passes at once and leaves the queue alone. A null root does nothing, and an inactive
// one is turned away inside the passes.
void LayoutRebuilder::ForceRebuildLayoutImmediate(const Ref<RectTransform>& root) {
    if (RectTransform* r = root.get()) Rebuild(r);
}

// The horizontal layout must be complete before vertical inputs are calculated, because heights
// can depend on widths: a flexible grid counts its rows from the width it was given.
void LayoutRebuilder::Rebuild(RectTransform* root) {
    PerformCalculation(root, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    PerformControl(root, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    PerformCalculation(root, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    PerformControl(root, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

// The highest priority with a non-negative value wins, and equal priorities take the larger value.
// Values 50 and 80 at priority 0 and 30 at priority 1 give 30. If the priority 1 element returned
// -1 instead, the result would be 80.
float LayoutUtility::GetLayoutProperty(const RectTransform& rect, float (*property)(const ILayoutElement&),
                                       float defaultValue) {
    float value = defaultValue;
    int best = INT_MIN;
    for (const auto& e : rect.uiComponents().layoutElements) {
        if (!e.active()) continue;
        int priority = e.iface->layoutPriority();
        if (priority < best) continue;
        float v = property(*e.iface);
        // A negative value means the element has no say. Skipping it before best is raised lets a
        // lower priority still supply the value.
        if (v < 0.0f) continue;
        if (priority > best) {
            value = v;
            best = priority;
        } else if (v > value) {
            value = v;
        }
    }
    return value;
}

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                     : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

// Preferred is raised to at least the minimum, so callers can interpolate from one to the other
// without the size shrinking.
float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    float min = GetMinSize(rect, axis);
    float preferred = axis == 0
                          ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f)
                          : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f);
    return std::max(min, preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                     : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

void detail::CheckLayoutGroupChildren() {
    auto& groups = ActiveGroups();
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const Ref<LayoutGroup>& g) { return !g; }),
                 groups.end());
    // Iterates over a copy so that the loop stays valid if a group registers or leaves while the
    // checks run.
    auto list = groups;
    for (const Ref<LayoutGroup>& g : list)
        if (LayoutGroup* group = g.get(); group && group->IsActive()) group->CheckChildren();
}

// ---------------------------------------------------------------------------------------------
// LayoutElement and ContentSizeFitter

void LayoutElement::SetDirty(bool evenIfInactive) {
    // With evenIfInactive the mark goes through although the element is not active, which matters
    // when parent groups must close the gap it leaves.
    if (!evenIfInactive && !IsActive()) return;
    LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<RectTransform*>(owner()->rawTransform()));
}

void ContentSizeFitter::SetDirty() {
    if (!IsActive()) return;
    LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<RectTransform*>(owner()->rawTransform()));
}

// Sizes the rect from the layout elements on that same rect. Where a layout group supplies those
// values, they are the totals of its last input pass, so the input pass for this axis has to come
// first. Unconstrained leaves the size untouched.
void ContentSizeFitter::Fit(int axis) {
    FitMode mode = axis == 0 ? horizontalFit_ : verticalFit_;
    if (mode == FitMode::Unconstrained) return;
    auto* rt = dynamic_cast<RectTransform*>(owner()->rawTransform());
    if (!rt) return;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis(axis), size);
}

// ---------------------------------------------------------------------------------------------
// LayoutGroup

LayoutGroup::LayoutGroup(const LayoutGroup& other)
    : UIBehaviour(other), padding_(other.padding_), childAlignment_(other.childAlignment_) {}

RectTransform* LayoutGroup::rect() const { return dynamic_cast<RectTransform*>(owner()->rawTransform()); }

// Rebuilds the child list that both axes use for the rest of the rebuild, so overrides must call
// this before reading rectChildren. Children that are inactive, have no RectTransform or are
// ignored are left out. Storing the signature at the end keeps CheckChildren from marking the
// group again for changes already taken in.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    auto& children = *rectChildren_;
    children.clear();
    RectTransform* self = rect();
    if (!self) return;
    for (Transform* t : self->rawChildren()) {
        RectTransform* child = AsRect(t);
        if (!child || !child->owner()->activeInHierarchy()) continue;
        bool ignored = false;
        // One active ignorer that says yes is enough to leave the child out.
        for (const auto& g : child->uiComponents().layoutIgnorers) {
            if (g.active() && g.iface->ignoreLayout()) {
                ignored = true;
                break;
            }
        }
        if (!ignored) children.push_back(child);
    }
    *signature_ = ChildSignature();
}

// Hashes each child's id and own active bit, in sibling order. Id 5 contributes 11 when active and
// 10 when not. Multiplying after each xor makes the result depend on order, so a reorder also
// shows; overflow simply wraps in unsigned arithmetic. An ancestor being toggled does not change
// the value, since only activeSelf is read.
std::uint64_t LayoutGroup::ChildSignature() const {
    std::uint64_t h = 1469598103934665603ull;
    RectTransform* self = rect();
    if (!self) return h;
    for (Transform* t : self->rawChildren()) {
        std::uint64_t v = std::uint64_t(std::uint32_t(t->GetInstanceID())) << 1 | (t->owner()->activeSelf() ? 1u : 0u);
        h = (h ^ v) * 1099511628211ull;
    }
    return h;
}

// The new signature is stored before marking, so one change in the children marks the group once
// and not on every check.
void LayoutGroup::CheckChildren() {
    if (ChildSignature() != *signature_) {
        *signature_ = ChildSignature();
        SetDirty();
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    return axis == 0 ? AnchorColumnFraction(childAlignment_) : AnchorRowFraction(childAlignment_);
}

// Places the content block by giving the alignment fraction of the spare space to the leading
// side. With size 200, content 100, padding 10 on each side and fraction 0.5, the surplus is 80
// and the offset is 10 + 40 = 50. If the content does not fit, the surplus is negative and the
// block moves back past the padding.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + float(axis == 0 ? padding_.horizontal() : padding_.vertical());
    float available = rect()->rect().size()[axis];
    float surplus = available - required;
    return float(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

// Here pos is the distance from the parent's left or top edge to the child's near edge, and the
// pivot turns it into an anchored position. On the y axis, pos 10, size 40 and pivot 0.5 give -10
// - 20 = -30.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (!child) return;
    // Children are anchored to the upper left corner: x grows right, y grows down.
    if (axis == 0) child->SetAxisLayout(0, 0.0f, pos + size * child->pivot().x, size);
    else child->SetAxisLayout(1, 1.0f, -pos - size * (1.0f - child->pivot().y), size);
}

// Used when the group does not control the child's size: the current sizeDelta only serves to find
// the pivot's place.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    if (!child) return;
    float size = child->sizeDelta()[axis];
    if (axis == 0) child->SetAxisPosition(0, 0.0f, pos + size * child->pivot().x);
    else child->SetAxisPosition(1, 1.0f, -pos - size * (1.0f - child->pivot().y));
}

void LayoutGroup::SetDirty() {
    if (!IsActive()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rect());
}

void LayoutGroup::OnEnable() {
    auto& groups = ActiveGroups();
    Ref<LayoutGroup> self(this);
    // The search keeps a group from being listed twice if it is enabled again while still
    // registered.
    if (std::find(groups.begin(), groups.end(), self) == groups.end()) groups.push_back(self);
    *signature_ = ChildSignature();
    SetDirty();
}

// Calls MarkLayoutForRebuild directly because SetDirty returns early for an inactive group, and
// groups above still have to lay out again.
void LayoutGroup::OnDisable() {
    auto& groups = ActiveGroups();
    Ref<LayoutGroup> self(this);
    groups.erase(std::remove(groups.begin(), groups.end(), self), groups.end());
    LayoutRebuilder::MarkLayoutForRebuild(rect());
}

// Size changes made by the layout pass itself are ignored; only changes from elsewhere ask for a
// new layout.
void LayoutGroup::OnRectTransformDimensionsChange() {
    if (!CanvasUpdateRegistry::IsRebuildingLayout()) SetDirty();
}

// ---------------------------------------------------------------------------------------------
// Horizontal and vertical groups

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, float& min, float& preferred,
                                                    float& flexible) const {
    // A child whose size is not controlled reports its current size as both minimum and preferred,
    // so interpolating between them leaves it as it is.
    if (controlSize_[axis]) {
        min = LayoutUtility::GetMinSize(*child, axis);
        preferred = LayoutUtility::GetPreferredSize(*child, axis);
        flexible = LayoutUtility::GetFlexibleSize(*child, axis);
    } else {
        min = preferred = child->sizeDelta()[axis];
        flexible = 0.0f;
    }
    // Forced expansion gives every child a weight of at least 1. For a child that is not
    // controlled this widens its slot, not the child.
    if (forceExpand_[axis]) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = float(axis == 0 ? padding_.horizontal() : padding_.vertical());
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.0f;
    // True when the axis runs across the stacking direction: axis 0 of a vertical group or axis 1
    // of a horizontal one. Across it the largest child decides the totals; along it the sizes add
    // up.
    bool alongOtherAxis = isVertical != (axis == 1);
    const auto& children = rectChildren();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    // The loop added a spacing after every child, one more than there are gaps. Three children of
    // 50 with spacing 10 and padding 20 give 20 + 180 - 10 = 190. With no children, only the
    // padding remains.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    float size = rect()->rect().size()[axis];
    float combinedPadding = float(axis == 0 ? padding_.horizontal() : padding_.vertical());
    bool alongOtherAxis = isVertical != (axis == 1);
    const auto& children = rectChildren();
    if (alongOtherAxis) {
        float innerSize = size - combinedPadding;
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, min, preferred, flexible);
            // Each child is fitted across the group on its own. With an inner size of 180, minimum
            // 50 and preferred 100, it gets 100 when not flexible and 180 when flexible. A minimum
            // above the inner size wins, and the child then overflows.
            float required = Mathf::Clamp(innerSize, min, flexible > 0.0f ? size : preferred);
            float start = GetStartOffset(axis, required);
            if (controlSize_[axis]) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                float offsetInCell = (required - child->sizeDelta()[axis]) * GetAlignmentOnAxis(axis);
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = float(axis == 0 ? padding_.left : padding_.top);
    // These totals come from CalcAlongAxis, so the input pass for this axis must have run on the
    // same child list.
    float totalMin = GetTotalMinSize(axis), totalPreferred = GetTotalPreferredSize(axis);
    float totalFlexible = GetTotalFlexibleSize(axis);
    // Without flexible children nothing absorbs the spare space, so the whole run is shifted by
    // the alignment. Padding is taken off here because GetStartOffset adds it again.
    if (totalFlexible == 0.0f && totalPreferred < size) pos = GetStartOffset(axis, totalPreferred - combinedPadding);
    float minMaxLerp = 0.0f;
    // Between the minimum and preferred totals, every child grows by the same fraction. Totals of
    // 100 and 200 in a size of 150 give 0.5, so a child with minimum 40 and preferred 80 gets 60.
    // The inequality test avoids dividing by zero.
    if (totalMin != totalPreferred) minMaxLerp = Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));
    float flexibleMultiplier = 0.0f;
    // Space beyond the preferred total is split by weight: a surplus of 80 with weights 1 and 3
    // gives 20 and 60.
    if (size > totalPreferred && totalFlexible > 0.0f) flexibleMultiplier = (size - totalPreferred) / totalFlexible;
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, min, preferred, flexible);
        float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (controlSize_[axis]) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            float offsetInCell = (childSize - child->sizeDelta()[axis]) * GetAlignmentOnAxis(axis);
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Advances by the slot, not by the child's own size, so a child that is not controlled
        // still takes up its full share.
        pos += childSize + spacing_;
    }
}

// The base call has to come first, since it fills the child list that CalcAlongAxis adds up.
void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

// ---------------------------------------------------------------------------------------------
// Grid

namespace {
// Rounds up, so 7 children in columns of 3 need 3. The sum is done in 64 bits so that it cannot
// overflow int, and a divisor of zero or less gives 0.
int CeilDiv(int a, int b) { return b <= 0 ? 0 : int((std::int64_t(a) + b - 1) / b); }
// n cells need only n - 1 gaps, so one spacing is added to the space before dividing: 320 with
// cells of 100 and spacing 10 gives 330 / 110 = 3. The small addend absorbs rounding just below a
// whole number. A step of zero or less means no limit, returned as INT_MAX; otherwise at least 1
// fits. The upper bound is tested first because converting a float beyond int's range is
// undefined.
int FitCount(float space, float cell, float spacing) {
    if (cell + spacing <= 0.0f) return INT_MAX;
    float n = std::floor((space + spacing + 0.001f) / (cell + spacing));
    return n >= float(INT_MAX) ? INT_MAX : std::max(1, int(n));
}
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int count = int(rectChildren().size());
    int minColumns = 0, preferredColumns = 0;
    switch (constraint_) {
        case Constraint::FixedColumnCount: minColumns = preferredColumns = constraintCount_; break;
        case Constraint::FixedRowCount: minColumns = preferredColumns = CeilDiv(count, constraintCount_); break;
        case Constraint::Flexible:
            minColumns = 1;
            // Prefers a roughly square grid: 10 children ask for 4 columns.
            preferredColumns = int(std::ceil(std::sqrt(double(count))));
            break;
    }
    float pad = float(padding_.horizontal());
    // Each column brings a spacing, so the one after the last is taken off. The flexible value of
    // -1 is one that GetLayoutProperty would skip.
    SetLayoutInputForAxis(pad + (cellSize_.x + spacing_.x) * float(minColumns) - spacing_.x,
                          pad + (cellSize_.x + spacing_.x) * float(preferredColumns) - spacing_.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int count = int(rectChildren().size());
    int minRows = 0;
    switch (constraint_) {
        case Constraint::FixedColumnCount: minRows = CeilDiv(count, constraintCount_); break;
        case Constraint::FixedRowCount: minRows = constraintCount_; break;
        case Constraint::Flexible: {
            // Reads the width set by the horizontal layout pass, so this result is only current
            // once that pass has run.
            float width = rect()->rect().width;
            int perRow = FitCount(width - float(padding_.horizontal()), cellSize_.x, spacing_.x);
            // When cells are unlimited per row, one row holds every child.
            minRows = perRow == INT_MAX ? (count > 0 ? 1 : 0) : CeilDiv(count, perRow);
            break;
        }
    }
    float space = float(padding_.vertical()) + (cellSize_.y + spacing_.y) * float(minRows) - spacing_.y;
    SetLayoutInputForAxis(space, space, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = rectChildren();
    if (axis == 0) {
        // Sizes (both axes) in the horizontal pass, places in the vertical one.
        for (RectTransform* child : children) {
            child->SetAxisLayout(0, 0.0f, child->anchoredPosition().x, cellSize_.x);
            child->SetAxisLayout(1, 1.0f, child->anchoredPosition().y, cellSize_.y);
        }
        return;
    }
    int count = int(children.size());
    // Must return before the clamps below, because std::clamp is undefined when its upper bound,
    // here 0, is less than 1.
    if (count == 0) return;
    Vector2 size = rect()->rect().size();
    int cellsX = 1, cellsY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cellsX = constraintCount_;
        if (count > cellsX) cellsY = CeilDiv(count, cellsX);
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellsY = constraintCount_;
        if (count > cellsY) cellsX = CeilDiv(count, cellsY);
    } else {
        cellsX = FitCount(size.x - float(padding_.horizontal()), cellSize_.x, spacing_.x);
        cellsY = FitCount(size.y - float(padding_.vertical()), cellSize_.y, spacing_.y);
    }
    // The low bit of the corner picks the horizontal side and the next bit the vertical one; a set
    // bit mirrors that axis below.
    int cornerX = int(startCorner_) % 2, cornerY = int(startCorner_) / 2;
    // perMainAxis is where the index wraps, while actualX and actualY are the cells the block is
    // measured by. Five children with room for 3 by 4 cells, filled by rows, give 3 by 2, so
    // alignment does not count the empty rows.
    int perMainAxis, actualX, actualY;
    if (startAxis_ == Axis::Horizontal) {
        perMainAxis = cellsX;
        actualX = std::clamp(cellsX, 1, count);
        actualY = std::clamp(cellsY, 1, CeilDiv(count, perMainAxis));
    } else {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, count);
        actualX = std::clamp(cellsX, 1, CeilDiv(count, perMainAxis));
    }
    Vector2 required(float(actualX) * cellSize_.x + float(actualX - 1) * spacing_.x,
                     float(actualY) * cellSize_.y + float(actualY - 1) * spacing_.y);
    Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < count; ++i) {
        int x, y;
        // With 3 cells per line, child 3 starts the second row (x 0, y 1) when filling by rows and
        // the second column (x 1, y 0) when filling by columns.
        if (startAxis_ == Axis::Horizontal) {
            x = i % perMainAxis;
            y = i / perMainAxis;
        } else {
            x = i / perMainAxis;
            y = i % perMainAxis;
        }
        // Mirrors within the used block, so in a block 3 wide column 0 becomes column 2 and a
        // short last row sits against the starting corner.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        SetChildAlongAxis(children[std::size_t(i)], 0, start.x + (cellSize_.x + spacing_.x) * float(x), cellSize_.x);
        SetChildAlongAxis(children[std::size_t(i)], 1, start.y + (cellSize_.y + spacing_.y) * float(y), cellSize_.y);
    }
}

}  // namespace engine
