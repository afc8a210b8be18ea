// UIBehaviour: the base of the UI components. Besides the script lifecycle it gets the calls the
// UI sends: its rect changed size, its parent changed, the canvas groups above it changed.
#pragma once

#include "engine/script/mono_behaviour.h"

namespace engine {

class RectTransform;

class UIBehaviour : public MonoBehaviour {
    BW_OBJECT(UIBehaviour, MonoBehaviour)
public:
    // Enabled and on an object active in the hierarchy.
    virtual bool IsActive() const { return isActiveAndEnabled(); }

    // Called by the UI on the components of an object whose rect changed size or place
    // relative to its pivot, whose parent changed, or above which a CanvasGroup changed.
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnCanvasHierarchyChanged() {}
    virtual void OnCanvasGroupChanged() {}
    // After an animation wrote fields of this component.
    virtual void OnDidApplyAnimationProperties() {}

protected:
    UIBehaviour() = default;
    UIBehaviour(const UIBehaviour& other) : MonoBehaviour(other) {}
};

namespace detail {

// A member that a copy does not take over: the copy starts from a default value. Caches of
// pointers and registrations use it, so Instantiate never copies them.
template <class T>
struct Uncopied {
    T value{};
    Uncopied() = default;
    Uncopied(const Uncopied&) {}
    Uncopied& operator=(const Uncopied&) { return *this; }
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
};

}  // namespace detail
}  // namespace engine
