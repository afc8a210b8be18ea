// ContentSizeFitter: sizes its own rect to its layout's minimum or preferred size along each
// axis it fits (for example a panel whose height follows its text, or a list's content).
#pragma once

#include "engine/ui/layout.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
    BW_OBJECT(ContentSizeFitter, UIBehaviour)
    BW_REQUIRE_COMPONENT(RectTransform)
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    ContentSizeFitter() = default;
    ContentSizeFitter(const ContentSizeFitter&) = default;

    FitMode horizontalFit() const { return horizontalFit_; }
    void set_horizontalFit(FitMode mode) { if (horizontalFit_ != mode) { horizontalFit_ = mode; SetDirty(); } }
    FitMode verticalFit() const { return verticalFit_; }
    void set_verticalFit(FitMode mode) { if (verticalFit_ != mode) { verticalFit_ = mode; SetDirty(); } }

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void OnDidApplyAnimationProperties() override { SetDirty(); }

protected:
    void SetDirty();

private:
    void Fit(int axis);

    FitMode horizontalFit_ = FitMode::Unconstrained;
    FitMode verticalFit_ = FitMode::Unconstrained;
};

}  // namespace engine
