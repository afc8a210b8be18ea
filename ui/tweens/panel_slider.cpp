/*
 * Slides a panel between two stored positions with a per-frame coroutine and reports progress
 * through flags. Show, Hide and their variants go through StartSlide, which stops the previous
 * routine first so that two slides never write the position together.
 */
#include "ui/tweens/panel_slider.h"

#include "engine/time/time.h"

using engine::Vector3;

void PanelSlider::Show() { StartSlide(true); }
void PanelSlider::Hide() { StartSlide(false); }

void PanelSlider::ShowFromHidden() {
    target->set_anchoredPosition3D(hiddenPosition);
    StartSlide(true);
}

void PanelSlider::HideFromShown() {
    target->set_anchoredPosition3D(shownPosition);
    StartSlide(false);
}

void PanelSlider::Stop() { StopCoroutine(routine); }

void PanelSlider::SnapHidden() {
    Stop();
    target->set_anchoredPosition3D(hiddenPosition);
}

void PanelSlider::SnapShown() {
    Stop();
    target->set_anchoredPosition3D(shownPosition);
}

void PanelSlider::StartSlide(bool towardShown) {
    Stop();
    routine = StartCoroutine(SlideRoutine(towardShown));
}

engine::Coroutine PanelSlider::SlideRoutine(bool towardShown) {
    sliding = true;
    hiddenReached = false;
    shownReached = false;
    // The start is a stored end, not the current position: Show halfway through a Hide first jumps
    // to the hidden position.
    Vector3 start = towardShown ? hiddenPosition : shownPosition;
    Vector3 end = towardShown ? shownPosition : hiddenPosition;
    target->set_anchoredPosition3D(start);
    float elapsed = 0.0f;
    do {
        co_yield nullptr;
        elapsed += engine::Time::deltaTime();
        float t = duration > 0.0f ? elapsed / duration : 1.0f;
        // The last frame usually overshoots: 0.52 s of a 0.5 s slide gives t = 1.04, which Lerp
        // clamps to the end.
        target->set_anchoredPosition3D(Vector3::Lerp(start, end, t));
    } while (elapsed < duration);
    if (towardShown)
        shownReached = true;
    else
        hiddenReached = true;
    sliding = false;
}
