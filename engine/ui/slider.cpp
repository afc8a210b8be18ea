/*
 * Keeps a number inside a range, mirrors it into the anchors of a fill rect and a handle rect, and
 * turns presses and drags back into that number. A drag becomes a 0..1 fraction of the track, then
 * goes through set_normalizedValue to Set, which clamps, stores, redraws and notifies.
 * OnPointerDown has to come before OnDrag, since it leaves in offset_ the grab point that
 * UpdateDrag subtracts.
 */
#include "engine/ui/slider.h"

#include "engine/ui/image.h"

#include <cmath>

namespace engine {

namespace {

RectTransform* ParentRect(const Ref<RectTransform>& r) {
    RectTransform* rt = r.get();
    return rt ? dynamic_cast<RectTransform*>(rt->rawParent()) : nullptr;
}

}  // namespace

float Slider::ClampValue(float input) const {
    float v = input < minValue_ ? minValue_ : (input > maxValue_ ? maxValue_ : input);
    // Halves go to the even neighbour in the default rounding mode: 2.5 becomes 2 and 3.5 becomes
    // 4.
    if (wholeNumbers_) v = std::nearbyint(v);
    return v;
}

float Slider::value() const { return wholeNumbers_ ? std::nearbyint(value_) : value_; }

void Slider::Set(float input, bool sendCallback) {
    float v = ClampValue(input);
    if (value_ == v) return;
    // Stored and drawn before the callback, so a listener that reads the slider sees the new
    // value.
    value_ = v;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(v);
}

void Slider::set_minValue(float v) {
    if (minValue_ == v) return;
    minValue_ = v;
    Set(value_, true);
    // Set redraws only when the value moves, but a new bound shifts the fraction anyway: value 5
    // in 0..10 sits at 0.5, and at about 0.17 once minValue is 4.
    UpdateVisuals();
}

void Slider::set_maxValue(float v) {
    if (maxValue_ == v) return;
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::set_wholeNumbers(bool v) {
    if (wholeNumbers_ == v) return;
    wholeNumbers_ = v;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minValue_, maxValue_)) return 0.0f;
    return Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::set_normalizedValue(float v) { set_value(Mathf::Lerp(minValue_, maxValue_, v)); }

void Slider::UpdateVisuals() {
    int a = axis();
    float nv = normalizedValue();
    if (RectTransform* fill = fillRect_.get(); fill && ParentRect(fillRect_)) {
        Vector2 lo = Vector2::zero(), hi = Vector2::one();
        auto image = fill->GetComponent<Image>();
        // A Filled image keeps its full rect and is cut by fillAmount; any other fill is resized
        // through its anchors, so 0.25 reversed spans 0.75..1.
        if (image && image->type() == Image::Type::Filled) {
            image->set_fillAmount(nv);
        } else if (reverseValue()) {
            lo[a] = 1.0f - nv;
        } else {
            hi[a] = nv;
        }
        fill->set_anchorMin(lo);
        fill->set_anchorMax(hi);
    }
    if (RectTransform* handle = handleRect_.get(); handle && ParentRect(handleRect_)) {
        Vector2 lo = Vector2::zero(), hi = Vector2::one();
        lo[a] = hi[a] = reverseValue() ? 1.0f - nv : nv;
        handle->set_anchorMin(lo);
        handle->set_anchorMax(hi);
    }
}

bool Slider::MayDrag(const PointerEventData& e) const {
    return IsActive() && IsInteractable() && e.button() == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* clickRect = ParentRect(handleRect_);
    if (!clickRect) clickRect = ParentRect(fillRect_);
    if (!clickRect) return;
    int a = axis();
    Rect r = clickRect->rect();
    if (!(r.size()[a] > 0.0f)) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*clickRect, e.position(), e.pressEventCamera(), local))
        return;
    local -= r.position();
    // On a track 200 wide, a pointer 60 from its left edge with a grab offset of 10 gives 0.25.
    float v = Mathf::Clamp01((local - *offset_)[a] / r.size()[a]);
    set_normalizedValue(reverseValue() ? 1.0f - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    *offset_ = Vector2::zero();
    RectTransform* handle = handleRect_.get();
    // Grabbing the handle keeps the value and remembers where it was held, so it doesn't jump; a
    // press elsewhere moves the value at once.
    if (handle && ParentRect(handleRect_) && RectTransformUtility::RectangleContainsScreenPoint(*handle, e.position(), e.pressEventCamera())) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, e.position(), e.pressEventCamera(), local))
            *offset_ = local;
    } else {
        UpdateDrag(e);
    }
}

void Slider::OnDrag(PointerEventData& e) {
    if (!MayDrag(e)) return;
    UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.set_useDragThreshold(false); }

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Assigned directly, not through Set, so this correction raises no onValueChanged.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

}  // namespace engine
