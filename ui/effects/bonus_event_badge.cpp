/*
 * Shows a badge whose ripple sprites fade in staggered cycles. Start seeds one alpha per ripple
 * renderer; Show turns the root on and starts the pulse loop, which lowers those alphas until Hide
 * stops it. SetVariant swaps the sprites independently of the pulse.
 */
#include "ui/effects/bonus_event_badge.h"

#include "engine/runtime/errors.h"
#include "foundation/number_util.h"
#include "foundation/screen_anchor.h"

engine::Ref<BonusEventBadge> BonusEventBadge::Instance;

void BonusEventBadge::Awake() { Instance = this; }

void BonusEventBadge::Start() {
    rippleAlphas_.assign(rippleRenderers.size(), 0.0f);
    for (std::size_t i = 0; i < rippleAlphas_.size(); ++i) rippleAlphas_[i] = 1.0f + static_cast<float>(i) * ripplePhaseStep;
    if (edgeMarker && ScreenAnchor::instance) {
        const engine::Vector3 at = edgeMarker->position();
        edgeMarker->set_position({ScreenAnchor::instance->get_WorldOrigin().x, at.y, 0.0f});
    }
    const engine::Vector3 local = transform()->localPosition();
    transform()->set_localPosition({local.x, NumberUtil::LerpByAspect(HeightAt4By3, HeightAt16By9), 0.0f});
}

void BonusEventBadge::Show() {
    // The guard keeps a second pulse loop from running beside the first and doubling the fade
    // speed.
    if (isShown_) return;
    root->SetActive(true);
    isShown_ = true;
    mainRenderer->set_color(engine::Color::white());
    pulseRoutine_ = StartCoroutine(PulseRoutine());
}

void BonusEventBadge::Hide() {
    if (isShown_) StopCoroutine(pulseRoutine_);
    isShown_ = false;
    root->SetActive(false);
}

// With the default steps ripple 0 shows 0.8, 0.6, 0.4 while ripple 1, seeded at 1.5, shows 1.3,
// 1.1, 0.9. The alphas outlive Hide, so the next Show resumes their phases.
engine::Coroutine BonusEventBadge::PulseRoutine() {
    while (true) {
        co_yield engine::WaitForSeconds(PulseSeconds);
        for (std::size_t i = 0; i < rippleRenderers.size() && i < rippleAlphas_.size(); ++i) {
            float& alpha = rippleAlphas_[i];
            alpha -= rippleFadeStep;
            if (alpha < 0.0f) alpha = 1.0f;
            rippleRenderers[i]->set_color({1.0f, 1.0f, 1.0f, alpha});
        }
    }
}

void BonusEventBadge::SetVariant(int index) {
    // Ripple sprites have to reach the index only when there are ripple renderers to take them.
    if (index < 0 || static_cast<std::size_t>(index) >= mainSprites.size() ||
        (!rippleRenderers.empty() && static_cast<std::size_t>(index) >= rippleSprites.size()))
        throw engine::IndexOutOfRangeError("badge variant " + std::to_string(index) + " is outside its sprites");
    for (const engine::Ref<engine::SpriteRenderer>& ripple : rippleRenderers)
        ripple->set_sprite(rippleSprites[std::size_t(index)]);
    mainRenderer->set_sprite(mainSprites[std::size_t(index)]);
}
