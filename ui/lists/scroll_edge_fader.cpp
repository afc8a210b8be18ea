/*
 * Turns a scroll position into two target alphas and cross-fades both graphics to them. Enabling
 * and disabling pair the subscription through a flag, so the listener is added at most once at a
 * time. Start and each scroll event end in Apply, which reads the position from the scroll view
 * itself, not from the event.
 */
#include "ui/lists/scroll_edge_fader.h"

#include <cmath>

void ScrollEdgeFader::Awake() { scrollRect_ = gameObject()->GetComponent<engine::ScrollRect>(); }

void ScrollEdgeFader::Start() { Apply(0.0f); }

void ScrollEdgeFader::OnEnable() {
    if (scrollRect_ && !listening_) {
        scrollRect_->onValueChanged.AddListener({this, &ScrollEdgeFader::OnScrollChanged});
        listening_ = true;
    }
}

void ScrollEdgeFader::OnDisable() {
    if (scrollRect_ && listening_) scrollRect_->onValueChanged.RemoveListener({this, &ScrollEdgeFader::OnScrollChanged});
    listening_ = false;
}

void ScrollEdgeFader::OnScrollChanged(engine::Vector2) { Apply(fadeDuration); }

std::pair<float, float> ScrollEdgeFader::TargetAlphas(float p) {
    // p = 0.99 gives (0, 1), 0.5 gives (1, 1) and 0.01 gives (1, 0).
    if (p > 1.0f || std::fabs(p - 1.0f) < EdgeTolerance) return {0.0f, 1.0f};
    return {1.0f, std::fabs(p) < EdgeTolerance || p < 0.0f ? 0.0f : 1.0f};
}

void ScrollEdgeFader::Apply(float duration) {
    float p = 0.0f;
    if (scrollRect_->vertical())
        p = scrollRect_->verticalNormalizedPosition();
    else if (scrollRect_->horizontal())
        p = scrollRect_->horizontalNormalizedPosition();
    const auto [a, b] = TargetAlphas(p);
    first->CrossFadeAlpha(a, duration, false);
    second->CrossFadeAlpha(b, duration, false);
}
