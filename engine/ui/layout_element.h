// LayoutElement: sizes for layout set by hand, above what the object's graphics report
// (priority 1). A value below 0 leaves that size to others; ignoreLayout takes the object out
// of its parent's layout group.
#pragma once

#include "engine/ui/layout.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

// Each size setter goes through Set, which marks the layout only on a real change; the getters
// return the stored values as they are, negative ones included.
class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
    BW_OBJECT(LayoutElement, UIBehaviour)
    BW_REQUIRE_COMPONENT(RectTransform)
public:
    LayoutElement() = default;
    LayoutElement(const LayoutElement&) = default;

    bool ignoreLayout() const override { return ignoreLayout_; }
    void set_ignoreLayout(bool value) { Set(ignoreLayout_, value); }
    float minWidth() const override { return minWidth_; }
    void set_minWidth(float value) { Set(minWidth_, value); }
    float minHeight() const override { return minHeight_; }
    void set_minHeight(float value) { Set(minHeight_, value); }
    float preferredWidth() const override { return preferredWidth_; }
    void set_preferredWidth(float value) { Set(preferredWidth_, value); }
    float preferredHeight() const override { return preferredHeight_; }
    void set_preferredHeight(float value) { Set(preferredHeight_, value); }
    float flexibleWidth() const override { return flexibleWidth_; }
    void set_flexibleWidth(float value) { Set(flexibleWidth_, value); }
    float flexibleHeight() const override { return flexibleHeight_; }
    void set_flexibleHeight(float value) { Set(flexibleHeight_, value); }
    int layoutPriority() const override { return layoutPriority_; }
    void set_layoutPriority(int value) { Set(layoutPriority_, value); }

    void OnEnable() override { SetDirty(); }
    // This call alone passes true: the layout has to be redone without these sizes although the
    // component is going inactive.
    void OnDisable() override { SetDirty(true); }
    // RectTransform sends this after the move, so SetDirty already sees the new parent.
    void OnTransformParentChanged() override { SetDirty(); }
    void OnDidApplyAnimationProperties() override { SetDirty(); }

protected:
    void SetDirty(bool evenIfInactive = false);

private:
    // The exact comparison keeps code that assigns the same size every frame from causing a
    // rebuild each time.
    template <class T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }

    bool ignoreLayout_ = false;
    // Below 0 means no opinion, so a new element changes no size until a setter is used; 0 would
    // be a real size.
    float minWidth_ = -1.0f;
    float minHeight_ = -1.0f;
    float preferredWidth_ = -1.0f;
    float preferredHeight_ = -1.0f;
    float flexibleWidth_ = -1.0f;
    float flexibleHeight_ = -1.0f;
    // Beats the 0 of a layout group on the same object: minWidth_ 50 here wins, while
    // preferredWidth_ -1 lets the group's value through.
    int layoutPriority_ = 1;
};

}  // namespace engine
