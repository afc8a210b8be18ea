// BonusEventBadge: the badge of the random bonus events, with sprite variants and ripples
// that pulse one after another while it shows.
//
//   BonusEventBadge::Instance->SetVariant(2);
//   BonusEventBadge::Instance->Show();      // root on, pulse running
//   BonusEventBadge::Instance->Hide();
//
// Start places the edge marker at the screen origin's x (through the ScreenAnchor) and the
// badge at the aspect's height (LerpByAspect of 3.73 and 4.57). Ripple i starts at alpha
// 1 + i x ripplePhaseStep; every PulseSeconds each falls by rippleFadeStep and wraps to 1
// below 0, the renderer showing (1, 1, 1, alpha). Show while shown and Hide while hidden
// change nothing but the root's state. A variant outside the sprite arrays is an
// IndexOutOfRangeError, thrown before any renderer changes.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/scene/renderer.h"
#include "engine/script/mono_behaviour.h"

#include <memory>
#include <vector>

class BonusEventBadge : public engine::MonoBehaviour {
    BW_OBJECT(BonusEventBadge, engine::MonoBehaviour)
public:
    static constexpr float PulseSeconds = 0.1f;
    static constexpr float HeightAt4By3 = 3.73f;
    static constexpr float HeightAt16By9 = 4.57f;

    static engine::Ref<BonusEventBadge> Instance;

    std::vector<engine::Ref<engine::SpriteRenderer>> rippleRenderers;
    engine::Ref<engine::SpriteRenderer> mainRenderer;
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Transform> edgeMarker;
    std::vector<std::shared_ptr<engine::Sprite>> rippleSprites;
    std::vector<std::shared_ptr<engine::Sprite>> mainSprites;
    float ripplePhaseStep = 0.5f;
    float rippleFadeStep = 0.2f;

    BonusEventBadge() = default;
    BonusEventBadge(const BonusEventBadge& other)
        : MonoBehaviour(other), rippleRenderers(other.rippleRenderers), mainRenderer(other.mainRenderer), root(other.root),
          edgeMarker(other.edgeMarker), rippleSprites(other.rippleSprites), mainSprites(other.mainSprites),
          ripplePhaseStep(other.ripplePhaseStep), rippleFadeStep(other.rippleFadeStep) {}

    void Awake() override;
    void Start() override;
    void Show();
    void Hide();
    bool get_IsShown() const { return isShown_; }
    void SetVariant(int index);
    const std::vector<float>& get_RippleAlphas() const { return rippleAlphas_; }

private:
    engine::Coroutine PulseRoutine();

    bool isShown_ = false;
    engine::CoroutineHandle pulseRoutine_;
    std::vector<float> rippleAlphas_;
};
