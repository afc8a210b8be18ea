/*
 * Turns the tracker's counts into one rounded percentage that feeds both the label and the fill,
 * so the two agree. It runs at start, on request and on a language change, which it hears only
 * while enabled.
 */
#include "screens/panels/achievement_progress_panel.h"

#include "engine/runtime/format.h"
#include "engine/runtime/rounding.h"
#include "foundation/localization.h"
#include "services/achievement_tracker.h"
#include "ui/navigation/screen_navigator.h"

double AchievementProgressPanel::Percent(int unlocked, int total) {
    if (total <= 0) return 0.0;
    const float share = float(unlocked) / float(total) * 100.0f;
    // One of 16 gives 6.25, an exact half, which rounds to the even 6.2 and a fill of 0.062.
    return engine::RoundHalfEven(double(share), 1);
}

void AchievementProgressPanel::OnEnable() {
    // The handler is kept so that OnDisable can remove the same one.
    languageHandler_ = ChangeCallback(this, &AchievementProgressPanel::OnLanguageChanged);
    Localization::add_LanguageChanged(languageHandler_);
}

void AchievementProgressPanel::OnDisable() { Localization::remove_LanguageChanged(languageHandler_); }

void AchievementProgressPanel::Refresh() {
    if (!AchievementTracker::Instance) return;
    const int unlocked = AchievementTracker::get_UnlockedCount();
    const int total = AchievementTracker::Instance->get_AchievementCount();
    const double percent = Percent(unlocked, total);
    progressLabel->set_text(engine::Format("{0}{1}{2}{3}{4}{5}{6}", Opening, unlocked, Separator, total, Middle, percent,
                                           Closing));
    fillImage->set_fillAmount(Fill(percent));
}

void AchievementProgressPanel::OnLanguageChanged() {
    StartCoroutine(ResizeRoutine());
    Refresh();
}

engine::Coroutine AchievementProgressPanel::ResizeRoutine() {
    // Waiting a frame lets the Refresh that follows the start of this routine set the new text
    // before the title row is fitted.
    co_yield nullptr;
    ScreenNavigator::Instance->FitRemainderWidth(AchievementScreen);
    ScreenNavigator::Instance->FitFrameToLabel(AchievementScreen);
}
