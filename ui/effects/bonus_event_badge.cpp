#include "ui/effects/bonus_event_badge.h"

#include "engine/log/log.h"

#include <string>

engine::Ref<BonusEventBadge> BonusEventBadge::Instance;

void BonusEventBadge::Start() {
    rippleAlphas_.clear();
    for (std::size_t i = 0; i < rippleRenderers.size(); ++i)
        rippleAlphas_.push_back(1.0f + static_cast<float>(i) * ripplePhaseStep);
}

void BonusEventBadge::Show() {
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

void BonusEventBadge::SetVariant(int index) {
    const auto i = static_cast<std::size_t>(index);
    if (index < 0 || i >= mainSprites.size() || (!rippleRenderers.empty() && i >= rippleSprites.size())) {
        engine::Debug::LogError("Bonus badge: there is no variant " + std::to_string(index));
        return;
    }
    for (const auto& ripple : rippleRenderers) ripple->set_sprite(rippleSprites[i]);
    mainRenderer->set_sprite(mainSprites[i]);
}

engine::Coroutine BonusEventBadge::PulseRoutine() {
    if (rippleAlphas_.size() != rippleRenderers.size()) Start();
    for (;;) {
        co_yield engine::WaitForSeconds(PulseSeconds);
        for (std::size_t i = 0; i < rippleRenderers.size(); ++i) {
            float& alpha = rippleAlphas_[i];
            alpha -= rippleFadeStep;
            if (alpha < 0.0f) alpha = 1.0f;
            rippleRenderers[i]->set_color(engine::Color(1.0f, 1.0f, 1.0f, alpha));
        }
    }
}
