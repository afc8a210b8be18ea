/*
 * Prepares the boost banner before its root is activated, so the last boost's total does not
 * reappear; hiding leaves the values alone, and the end clip is started separately.
 */
#include "ui/panels/boost_countdown_banner.h"

#include "engine/scene/animation.h"
#include "engine/ui/rect_transform.h"

void BoostCountdownBanner::SetVisible(bool show) {
    isVisible = show;
    if (show) {
        titleLabel->set_text(Title);
        secondLabel->set_text("");
        firstLabel->set_text("");
        elapsed = 0.0;
        slideGraphic->rectTransform()->set_anchoredPosition({0.0f, 0.0f});
    }
    root->SetActive(show);
}

void BoostCountdownBanner::PlayEndClip() {
    if (auto animation = root->GetComponent<engine::Animation>()) animation->Play(EndClip);
}
