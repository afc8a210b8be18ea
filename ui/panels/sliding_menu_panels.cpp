/*
 * Slides two independent groups of panels along curves and writes the boosts' countdown labels.
 * Start derives the slide positions from where the panels stand in the scene, so it must run
 * before any slide. Opening and closing both go through Slide, which replaces the group's running
 * coroutine; OpenSlide and CloseSlide hand Steps a function that places the panels at a given
 * progress. The groups use separate indices of the shared position vectors, so both can move at
 * once.
 */
#include "ui/panels/sliding_menu_panels.h"

#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "ui/tweens/tween_steps.h"

#include <cstdio>
#include <functional>
#include <string>

using engine::Vector3;

void SlidingMenuPanels::Start() {
    const std::size_t n = panels.size();
    startPositions.assign(n, {});
    hiddenPositions.assign(n, {});
    homePositions.assign(n, {});
    closeFrom.assign(n, {});
    openOffsets.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        Vector3 home = panels[i]->localPosition();
        homePositions[i] = home;
        startPositions[i] = {0.0f, home.y, 0.0f};
        // A panel 600 units wide hides at x 1320, which is 600 + 720.
        hiddenPositions[i] = {panels[i]->rect().width + HiddenMargin, home.y, 0.0f};
        panels[i]->set_localPosition(startPositions[i]);
        // Start and home differ only in x and z, so a curve value of 1 lands the panel at home and
        // a larger one overshoots it.
        openOffsets[i] = home - startPositions[i];
    }
}

void SlidingMenuPanels::Slide(bool open, bool& openFlag, bool& closedFlag, engine::CoroutineHandle& routine, int first,
                              int last) {
    if (open ? openFlag : closedFlag) return;
    if (open) SoundEffectManager::instance->Play(SoundEffects::Panel, false);
    StopCoroutine(routine);
    // The flags turn when a slide begins, not when it ends, so a close during an open passes the
    // check above and takes over.
    openFlag = open;
    closedFlag = !open;
    routine = open ? StartCoroutine(OpenSlide(tweens::StepCount(openDuration, step), first, last))
                   : StartCoroutine(CloseSlide(tweens::StepCount(closeDuration, step), first, last));
}

void SlidingMenuPanels::Open() { Slide(true, idleBoostOpen, idleBoostClosed, idleBoostRoutine, IdlePanel, IdlePanel); }
void SlidingMenuPanels::Close() { Slide(false, idleBoostOpen, idleBoostClosed, idleBoostRoutine, IdlePanel, IdlePanel); }
void SlidingMenuPanels::OpenTapBoostPanel() {
    Slide(true, tapBoostOpen, tapBoostClosed, tapBoostRoutine, FirstTapPanel, LastTapPanel);
}
void SlidingMenuPanels::CloseTapBoostPanel() {
    Slide(false, tapBoostOpen, tapBoostClosed, tapBoostRoutine, FirstTapPanel, LastTapPanel);
}

std::string SlidingMenuPanels::FormatCountdown(int seconds) {
    char text[32];
    // Minutes never roll over into hours: 3725 seconds give "62:05".
    std::snprintf(text, sizeof text, "%02d%s%02d", seconds / 60, TimeSeparator, seconds % 60);
    return text;
}

void SlidingMenuPanels::SetIdleBoostTimer(int seconds, int multiplier) {
    idleBoostLabel->set_text(Localization::Get(L10nKeys::BoostIdleTitle) + MultiplierPrefix +
                             std::to_string(multiplier) + TimeGap + FormatCountdown(seconds));
}

void SlidingMenuPanels::SetTapBoostTimer(int seconds, int multiplier) {
    tapBoostTitleLabel->set_text(Localization::Get(L10nKeys::BoostTapTitle) + MultiplierPrefix +
                                 std::to_string(multiplier) + TapSuffix);
    tapBoostTimeLabel->set_text(FormatCountdown(seconds));
}

engine::Coroutine SlidingMenuPanels::Steps(int steps, std::function<void(float)> place) {
    float t = 0.0f;
    float dt = 1.0f / float(steps);
    for (int s = 0; s < steps; ++s) {
        co_yield engine::WaitForSeconds(step);
        t += dt;
        place(t);
    }
    // Adding up dt can miss 1 by a rounding error, so the end is placed explicitly. With 0 steps
    // the loop is skipped and this is the only placing.
    place(1.0f);
}

engine::Coroutine SlidingMenuPanels::OpenSlide(int steps, int first, int last) {
    return Steps(steps, [this, first, last](float at) {
        // The second bound allows a scene with fewer panels than the group's range.
        for (int i = first; i <= last && i < int(panels.size()); ++i) {
            auto k = std::size_t(i);
            panels[k]->set_localPosition(startPositions[k] + openOffsets[k] * openCurves.at(k).Evaluate(at));
        }
    });
}

engine::Coroutine SlidingMenuPanels::CloseSlide(int steps, int first, int last) {
    // This is a plain function, so the loop runs during the call, after Slide has stopped the old
    // routine and before the first wait. closeFrom thus holds the place where an interrupted open
    // left each panel.
    for (int i = first; i <= last && i < int(panels.size()); ++i)
        closeFrom[std::size_t(i)] = panels[std::size_t(i)]->localPosition();
    return Steps(steps, [this, first, last](float at) {
        for (int i = first; i <= last && i < int(panels.size()); ++i) {
            auto k = std::size_t(i);
            panels[k]->set_localPosition(Vector3::Lerp(closeFrom[k], hiddenPositions[k], closeCurves.at(k).Evaluate(at)));
        }
    });
}
