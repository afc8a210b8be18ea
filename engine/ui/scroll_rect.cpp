/*
 * Turns drags, wheel steps, leftover velocity and normalized positions into moves of the content.
 * UpdateBounds measures view and content in the view's local space, and CalculateOffset derives
 * from those bounds how far the content must go back to cover the view. Both caches are only as
 * fresh as the last UpdateBounds, so the methods here refresh them before measuring. Drag events
 * record a start point and move the content from it; LateUpdate then does the gliding and
 * springing, tracks the drag's velocity and raises onValueChanged.
 */
#include "engine/ui/scroll_rect.h"

#include "engine/time/time.h"
#include "engine/ui/canvas.h"

#include <cmath>

namespace engine {

namespace {

// Compares without tolerance, unlike the vectors' own operators, so that tiny moves are still
// applied and reported.
bool SameExactly(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

}  // namespace

// Velocity, drag state and cached bounds are left out of the list, so a copy made in mid-drag does
// not carry on that drag.
ScrollRect::ScrollRect(const ScrollRect& other)
    : UIBehaviour(other),
      onValueChanged(other.onValueChanged),
      content_(other.content_),
      viewport_(other.viewport_),
      horizontal_(other.horizontal_),
      vertical_(other.vertical_),
      movementType_(other.movementType_),
      elasticity_(other.elasticity_),
      inertia_(other.inertia_),
      decelerationRate_(other.decelerationRate_),
      scrollSensitivity_(other.scrollSensitivity_) {}

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport_.get()) return v;
    return dynamic_cast<RectTransform*>(owner()->rawTransform());
}

// Reads viewBounds_, so UpdateBounds must have written that first. All four corners are taken
// because a content rotated against the view can have its extremes at any of them.
Bounds ScrollRect::GetContentBounds() const {
    RectTransform* content = content_.get();
    RectTransform* view = viewRect();
    if (!content || !view) return Bounds();
    auto corners = content->GetWorldCorners();
    Vector3 lo = view->InverseTransformPoint(corners[0]), hi = lo;
    for (const Vector3& c : corners) {
        Vector3 p = view->InverseTransformPoint(c);
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    // Content smaller than the view counts as the view's size, placed by the content's pivot.
    Vector3 size = b.size(), centre = b.center;
    Vector3 viewSize = viewBounds_->size();
    Vector2 pivot = content->pivot();
    float excessX = viewSize.x - size.x, excessY = viewSize.y - size.y;
    // Widening keeps the pivot's side in place. With a view 200 wide, content at 0..100 and pivot
    // x 0, the excess is 100, the centre moves from 50 to 100 and the bounds become 0..200, so the
    // left edge stays.
    if (excessX > 0.0f) {
        centre.x -= excessX * (pivot.x - 0.5f);
        size.x = viewSize.x;
    }
    if (excessY > 0.0f) {
        centre.y -= excessY * (pivot.y - 0.5f);
        size.y = viewSize.y;
    }
    return Bounds(centre, size);
}

void ScrollRect::UpdateBounds() const {
    RectTransform* view = viewRect();
    if (!view) return;
    Rect r = view->rect();
    *viewBounds_ = Bounds(Vector3(r.center().x, r.center().y, 0.0f), Vector3(r.width, r.height, 0.0f));
    *contentBounds_ = GetContentBounds();
}

// Returns the correction that closes a gap after the content has moved by delta, zero where there
// is none. With the view at 0..200, content at 0..500 and delta 30, the left edge lands at 30 and
// the offset is -30. GetContentBounds makes the content at least as large as the view, so an axis
// has a gap on one side at most.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType_ == MovementType::Unrestricted) return offset;
    Vector3 lo = contentBounds_->min(), hi = contentBounds_->max();
    Vector3 vlo = viewBounds_->min(), vhi = viewBounds_->max();
    if (horizontal_) {
        lo.x += delta.x;
        hi.x += delta.x;
        if (lo.x > vlo.x) offset.x = vlo.x - lo.x;
        else if (hi.x < vhi.x) offset.x = vhi.x - hi.x;
    }
    if (vertical_) {
        lo.y += delta.y;
        hi.y += delta.y;
        if (hi.y < vhi.y) offset.y = vhi.y - hi.y;
        else if (lo.y > vlo.y) offset.y = vlo.y - lo.y;
    }
    return offset;
}

// Damps an overstretch so that it grows ever more slowly and stays below viewSize, keeping its
// sign. For 100 in a view of 200: 1 - 1 / 1.275 is about 0.216, times 200 gives about 43.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0.0f) return 0.0f;
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}

float ScrollRect::horizontalNormalizedPosition() const {
    UpdateBounds();
    float c = contentBounds_->size().x, v = viewBounds_->size().x;
    // Nothing is hidden here and c - v may be zero, so the position can only be one end or the
    // other.
    if (c <= v) return viewBounds_->min().x > contentBounds_->min().x ? 1.0f : 0.0f;
    return (viewBounds_->min().x - contentBounds_->min().x) / (c - v);
}

float ScrollRect::verticalNormalizedPosition() const {
    UpdateBounds();
    float c = contentBounds_->size().y, v = viewBounds_->size().y;
    if (c <= v) return viewBounds_->min().y > contentBounds_->min().y ? 1.0f : 0.0f;
    return (viewBounds_->min().y - contentBounds_->min().y) / (c - v);
}

Vector2 ScrollRect::normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::set_normalizedPosition(Vector2 value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

// Places the content's lower edge value * hidden below the view's. With 500 in a view of 200, 300
// is hidden, and 0.5 puts that edge at -150. The value is not clamped, so one outside 0..1 leaves
// a gap.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* content = content_.get();
    if (!content) return;
    // Pending layout can resize the content, so it runs before the bounds are measured.
    CanvasUpdateRegistry::PerformLayoutUpdate();
    UpdateBounds();
    float hidden = contentBounds_->size()[axis] - viewBounds_->size()[axis];
    float contentMin = viewBounds_->min()[axis] - value * hidden;
    Vector3 local = content->localPosition();
    float next = local[axis] + contentMin - contentBounds_->min()[axis];
    // Moves of up to 0.01 are dropped, and then the velocity is kept too.
    if (std::fabs(local[axis] - next) > 0.01f) {
        local[axis] = next;
        content->set_localPosition(local);
        (*velocity_)[axis] = 0.0f;
        UpdateBounds();
    }
}

// Drags, the wheel and LateUpdate move the content through here, so a switched-off axis holds its
// current value whichever of them asks.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = content_.get();
    if (!content) return;
    Vector2 current = content->anchoredPosition();
    if (!horizontal_) position.x = current.x;
    if (!vertical_) position.y = current.y;
    if (!SameExactly(position, current)) {
        content->set_anchoredPosition(position);
        UpdateBounds();
    }
}

// Stops a glide even if no drag follows. An elastic overscroll still springs back, since
// LateUpdate also acts on the offset alone.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button() != PointerEventData::InputButton::Left) return;
    *velocity_ = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button() != PointerEventData::InputButton::Left || !IsActive() || !content_) return;
    UpdateBounds();
    Vector2 local;
    // When the point cannot be projected, dragging_ is not set and OnDrag has no start point to
    // work from.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), e.position(), e.pressEventCamera(), local))
        return;
    *pointerStartLocalCursor_ = local;
    *contentStartPosition_ = content_->anchoredPosition();
    *dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (e.button() != PointerEventData::InputButton::Left || !IsActive() || !*dragging_ || !content_) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), e.position(), e.pressEventCamera(), local))
        return;
    UpdateBounds();
    // Measured from the start of the drag, not from the last event, so damping and clamping do not
    // add up over the events.
    Vector2 position = *contentStartPosition_ + (local - *pointerStartLocalCursor_);
    Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
    position += offset;
    // The offset has just put the position back at the edge; this lets a damped part of it out
    // again. Pulled 100 past the edge of a view of 200, the content shows about 43.
    if (movementType_ == MovementType::Elastic) {
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, viewBounds_->size().x);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, viewBounds_->size().y);
    }
    SetContentAnchoredPosition(position);
}

// The velocity is kept, so LateUpdate glides on from it.
void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button() != PointerEventData::InputButton::Left) return;
    *dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActive() || !content_) return;
    CanvasUpdateRegistry::PerformLayoutUpdate();
    UpdateBounds();
    Vector2 delta = e.scrollDelta();
    delta.y *= -1.0f;  // the wheel turned up shows what lies above
    // With one direction enabled, the larger wheel component drives it, so a plain vertical wheel
    // also scrolls a horizontal list.
    if (vertical_ && !horizontal_) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity_;
    // Elastic content may overshoot here, and LateUpdate brings it back.
    if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - content_->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::LateUpdate() {
    RectTransform* content = content_.get();
    if (!content) return;
    CanvasUpdateRegistry::PerformLayoutUpdate();
    UpdateBounds();
    // Unscaled time keeps the motion going while the game's time scale is zero.
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2::zero());
    Vector2& velocity = *velocity_;
    // Offsets and speeds within the vectors' tolerance count as none, so motion comes to rest.
    if (!*dragging_ && (offset != Vector2::zero() || velocity != Vector2::zero())) {
        Vector2 anchored = content->anchoredPosition();
        Vector2 position = anchored;
        for (int axis = 0; axis < 2; ++axis) {
            // The spring comes before inertia: an overscrolled axis heads for its edge, with its
            // current velocity as the starting speed.
            if (movementType_ == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = velocity[axis];
                position[axis] = Mathf::SmoothDamp(anchored[axis], anchored[axis] + offset[axis], speed, elasticity_,
                                                   Mathf::Infinity, dt);
                velocity[axis] = speed;
            } else if (inertia_) {
                // The power makes the decay independent of frame rate: two steps of 0.5 s leave
                // the same share as one of 1 s.
                velocity[axis] *= std::pow(decelerationRate_, dt);
                // Decay alone would never reach zero, so speeds under one unit per second are cut
                // off.
                if (std::fabs(velocity[axis]) < 1.0f) velocity[axis] = 0.0f;
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0.0f;
            }
        }
        if (velocity != Vector2::zero()) {
            if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - anchored);
            SetContentAnchoredPosition(position);
        }
    }
    // Follows the drag's speed so that a release has something to glide with. The blend smooths
    // uneven events: at dt 0.02 the velocity goes a fifth of the way to the fresh value.
    if (*dragging_ && inertia_ && dt > 0.0f) {
        Vector2 fresh = (content->anchoredPosition() - *prevPosition_) / dt;
        velocity = Vector2::Lerp(velocity, fresh, dt * 10.0f);
    }
    if (*viewBounds_ != *prevViewBounds_ || *contentBounds_ != *prevContentBounds_ ||
        !SameExactly(content->anchoredPosition(), *prevPosition_)) {
        // The event comes before the previous values are stored, so a listener that sets
        // normalizedPosition does not by that alone raise another event next frame. Changed bounds
        // raise it too, even with the content at rest.
        onValueChanged.Invoke(normalizedPosition());
        UpdatePrevData();
    }
}

void ScrollRect::UpdatePrevData() {
    if (RectTransform* content = content_.get()) *prevPosition_ = content->anchoredPosition();
    *prevViewBounds_ = *viewBounds_;
    *prevContentBounds_ = *contentBounds_;
}

// Takes the present state as the previous one, so moves made while disabled are not reported.
void ScrollRect::OnEnable() {
    UpdateBounds();
    UpdatePrevData();
}

void ScrollRect::OnDisable() {
    *dragging_ = false;
    *velocity_ = Vector2::zero();
}

}  // namespace engine
