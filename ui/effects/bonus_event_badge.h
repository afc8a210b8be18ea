// BonusEventBadge: the scene's on-screen badge of the bonus events: a main picture and ripple
// rings around it, with one sprite of each per variant (0 the plain bonus, 1 the video
// bonus). The flying bonus shows it while it flies and mirrors it towards the bonus; this
// build holds showing, hiding, the variants and the ripples' pulse; its place by the screen's
// edge joins it later.
//
//   BonusEventBadge::Instance->Show();
//   BonusEventBadge::Instance->SetVariant(1);
//
// Show while shown does nothing; otherwise root is activated, the main picture turns opaque
// white and the pulse starts: every PulseSeconds each ripple's alpha drops by rippleFadeStep
// and starts again from 1 below 0, the ripples a phase step apart (1, 1.5, 2 ...; above 1 shows
// as opaque). Hide stops the pulse and deactivates root (also when hidden). A variant outside
// the sprite lists is logged and changes nothing.
#pragma once

#include "engine/core/game_object.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/renderer.h"
#include "engine/script/mono_behaviour.h"

#include <memory>
#include <vector>

class BonusEventBadge : public engine::MonoBehaviour {
    BW_OBJECT(BonusEventBadge, engine::MonoBehaviour)
public:
    static constexpr float PulseSeconds = 0.1f;

    static engine::Ref<BonusEventBadge> Instance;

    // Wired by the scene.
    std::vector<engine::Ref<engine::SpriteRenderer>> rippleRenderers;
    engine::Ref<engine::SpriteRenderer> mainRenderer;
    engine::Ref<engine::GameObject> root;
    std::vector<std::shared_ptr<engine::Sprite>> rippleSprites;
    std::vector<std::shared_ptr<engine::Sprite>> mainSprites;
    float ripplePhaseStep = 0.5f;
    float rippleFadeStep = 0.2f;

    BonusEventBadge() = default;
    BonusEventBadge(const BonusEventBadge& other)
        : MonoBehaviour(other), rippleRenderers(other.rippleRenderers), mainRenderer(other.mainRenderer),
          root(other.root), rippleSprites(other.rippleSprites), mainSprites(other.mainSprites),
          ripplePhaseStep(other.ripplePhaseStep), rippleFadeStep(other.rippleFadeStep) {}

    void Awake() override { Instance = this; }
    // The ripples' starting alphas.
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
