// Slider: a value between minValue and maxValue (whole numbers only when wholeNumbers), shown by
// a fill rect and a handle rect placed by the value, and set by pressing and dragging along its
// direction. Setting the value (from code too) notifies onValueChanged when it changes.
#pragma once

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    BW_OBJECT(Slider, Selectable)
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    using SliderEvent = UIEvent<float>;

    Slider() = default;
    Slider(const Slider&) = default;

    Ref<RectTransform> fillRect() const { return fillRect_; }
    void set_fillRect(const Ref<RectTransform>& value) { fillRect_ = value; UpdateVisuals(); }
    Ref<RectTransform> handleRect() const { return handleRect_; }
    void set_handleRect(const Ref<RectTransform>& value) { handleRect_ = value; UpdateVisuals(); }
    Direction direction() const { return direction_; }
    void set_direction(Direction value) { direction_ = value; UpdateVisuals(); }
    float minValue() const { return minValue_; }
    void set_minValue(float value);
    float maxValue() const { return maxValue_; }
    void set_maxValue(float value);
    bool wholeNumbers() const { return wholeNumbers_; }
    void set_wholeNumbers(bool value);
    // Rounded when wholeNumbers.
    float value() const;
    // Clamped to the range (rounded when wholeNumbers); notifies onValueChanged on a change.
    void set_value(float value) { Set(value, true); }
    float normalizedValue() const;
    void set_normalizedValue(float value);

    SliderEvent onValueChanged;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnRectTransformDimensionsChange() override { UpdateVisuals(); }

protected:
    void Set(float value, bool sendCallback);

private:
    int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
    bool reverseValue() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
    float ClampValue(float input) const;
    bool MayDrag(const PointerEventData& eventData) const;
    void UpdateDrag(const PointerEventData& eventData);
    void UpdateVisuals();

    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    Direction direction_ = Direction::LeftToRight;
    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    detail::Uncopied<Vector2> offset_;
};

}  // namespace engine
