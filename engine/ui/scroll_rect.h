// ScrollRect: moves its content rect inside a viewport (its own rect unless a viewport is
// set) by dragging and by the mouse wheel, horizontally and/or vertically.
//
// normalizedPosition: 0 shows the content's left (bottom) edge, 1 its right (top) edge; while
// elastic overscroll pulls the content past an edge the value leaves 0..1. After a drag the
// content keeps moving with its velocity, slowing down (inertia), and an elastic overscroll
// springs back. onValueChanged carries normalizedPosition whenever the content moved.
#pragma once

#include "engine/math/bounds.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IEndDragHandler,
                   public IDragHandler,
                   public IScrollHandler {
    BW_OBJECT(ScrollRect, UIBehaviour)
    BW_REQUIRE_COMPONENT(RectTransform)
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    using ScrollRectEvent = UIEvent<Vector2>;

    ScrollRect() = default;
    ScrollRect(const ScrollRect& other);

    Ref<RectTransform> content() const { return content_; }
    void set_content(const Ref<RectTransform>& value) { content_ = value; }
    Ref<RectTransform> viewport() const { return viewport_; }
    void set_viewport(const Ref<RectTransform>& value) { viewport_ = value; }
    bool horizontal() const { return horizontal_; }
    void set_horizontal(bool value) { horizontal_ = value; }
    bool vertical() const { return vertical_; }
    void set_vertical(bool value) { vertical_ = value; }
    MovementType movementType() const { return movementType_; }
    void set_movementType(MovementType value) { movementType_ = value; }
    // Seconds the content takes to spring back from an overscroll.
    float elasticity() const { return elasticity_; }
    void set_elasticity(float value) { elasticity_ = value; }
    bool inertia() const { return inertia_; }
    void set_inertia(bool value) { inertia_ = value; }
    // The share of velocity left after one second.
    float decelerationRate() const { return decelerationRate_; }
    void set_decelerationRate(float value) { decelerationRate_ = value; }
    float scrollSensitivity() const { return scrollSensitivity_; }
    void set_scrollSensitivity(float value) { scrollSensitivity_ = value; }
    // Units per second, of the content's anchored position.
    Vector2 velocity() const { return *velocity_; }
    void set_velocity(Vector2 value) { *velocity_ = value; }

    Vector2 normalizedPosition() const;
    void set_normalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const;
    void set_horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float verticalNormalizedPosition() const;
    void set_verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    void StopMovement() { *velocity_ = Vector2::zero(); }

    ScrollRectEvent onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

    // The content's and the viewport's bounds in the viewport's space (as last updated).
    Bounds contentBounds() const { return *contentBounds_; }
    Bounds viewBounds() const { return *viewBounds_; }

protected:
    void SetNormalizedPosition(float value, int axis);
    void SetContentAnchoredPosition(Vector2 position);
    void UpdateBounds() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    static float RubberDelta(float overStretching, float viewSize);

private:
    RectTransform* viewRect() const;
    Bounds GetContentBounds() const;
    void UpdatePrevData();

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 1.0f;

    detail::Uncopied<Vector2> velocity_;
    detail::Uncopied<bool> dragging_;
    detail::Uncopied<Vector2> pointerStartLocalCursor_;
    detail::Uncopied<Vector2> contentStartPosition_;
    mutable detail::Uncopied<Bounds> contentBounds_;
    mutable detail::Uncopied<Bounds> viewBounds_;
    detail::Uncopied<Vector2> prevPosition_;
    detail::Uncopied<Bounds> prevContentBounds_;
    detail::Uncopied<Bounds> prevViewBounds_;
};

}  // namespace engine
