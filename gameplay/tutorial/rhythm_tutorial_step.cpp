/*
 * Leads the player through the rhythm lesson: it points at a rect, then at the music control, runs
 * a beat practice with lamps and finally returns to the main screen. The phase number ties the
 * parts together, choosing both the text shown and what AdvancePhase does next. PointAt is the
 * shared way of directing a press, with the action passed in by the caller. Combo counts light the
 * lamps until the practice is finished, after which StopLights moves to the last phase and
 * AdvancePhase ends the step.
 */
#include "gameplay/tutorial/rhythm_tutorial_step.h"

#include "engine/log/log.h"
#include "engine/scene/animator.h"
#include "foundation/game_config.h"
#include "gameplay/rhythm/rhythm_judge.h"
#include "gameplay/screen_controller.h"
#include "gameplay/stage_controller.h"
#include "music/sound_effect_manager.h"
#include "screens/hud/hud_top_bar.h"
#include "ui/rect_transform_util.h"

#include <algorithm>
#include <string>

using engine::Ref;

Ref<RhythmTutorialStep> RhythmTutorialStep::Instance;

void RhythmTutorialStep::Awake() {
    Instance = this;
    // The rect and its fade are looked up on the same object; when it is not found, both members
    // keep the values they had.
    if (Ref<engine::GameObject> found = engine::GameObject::Find(TargetRectName)) {
        targetRect = found->GetComponent<engine::RectTransform>();
        overlayFade = found->GetComponent<GraphicColorFade>();
    }
}

void RhythmTutorialStep::OnDestroy() {
    // Cleared only if it still refers to this step, so destroying an older step does not drop a
    // newer one that has registered itself.
    if (Instance == this) Instance = nullptr;
}

// A lamp still on its way to being lit counts as lit, so the result does not lag behind the lamp's
// animation; empty slots are skipped.
int RhythmTutorialStep::get_LitLamps() const {
    return static_cast<int>(std::count_if(lamps.begin(), lamps.end(), [](const Ref<TargetPulse>& lamp) {
        return lamp && (lamp->get_IsLit() || lamp->get_IsLighting());
    }));
}

void RhythmTutorialStep::CrossFade(const char* state) {
    if (animator) animator->CrossFade(state, 0.0f);
}

// ---- pointing ----------------------------------------------------------------------------

namespace {

// The target's size in the units `other` counts in: the target may stand on a canvas that
// scales differently from the step's (a popup's row), and nothing is re-parented here.
engine::Vector2 SizeAs(const Ref<engine::RectTransform>& target, const Ref<engine::Transform>& other) {
    // A size is multiplied by the target's own world scale and divided by the other's: 100 by 40
    // at scale 2, seen from scale 1, becomes 200 by 80. A zero scale on the other side would
    // divide by zero, so the size is then returned unconverted.
    const engine::Vector2 size = RectTransformExtensions::GetSize(target);
    const engine::Vector3 from = target->lossyScale();
    const engine::Vector3 to = other->lossyScale();
    if (to.x == 0.0f || to.y == 0.0f) return size;
    return {size.x * from.x / to.x, size.y * from.y / to.y};
}

}  // namespace

// Moves the highlight and the hand onto the target and makes a press on the highlight run onClick.
// Each of the three parts is optional, and a null target leaves the previous pointing as it was.
void RhythmTutorialStep::PointAt(const Ref<engine::RectTransform>& target, std::function<void()> onClick) {
    if (!target) return;
    if (highlight) {
        highlight->gameObject()->SetActive(true);
        highlight->set_position(target->position());
        // The margin is added after the conversion, so it counts in the highlight's units whatever
        // the target's canvas scale.
        RectTransformExtensions::SetSize(highlight, SizeAs(target, highlight) + highlightMargin);
    }
    if (highlightButton) {
        // Earlier listeners are removed first, otherwise one press would also run the actions of
        // previous targets.
        highlightButton->onClick.RemoveAllListeners();
        highlightButton->onClick.AddListener(engine::Delegate<void()>(this, std::move(onClick)));
    }
    if (hand) {
        hand->gameObject()->SetActive(true);
        // The tween is stopped and its recorded home dropped before the hand moves, and it plays
        // again only once the hand is in place, so the old position does not carry over.
        if (handTween) {
            handTween->Stop();
            handTween->homeRecorded = false;
        }
        hand->set_position(target->position());
        // A local position counts in the parent's units, so the offset is measured there; a hand
        // without a parent uses its own scale. A target 80 units high in that space lifts the hand
        // by 40.
        const Ref<engine::Transform> handSpace = hand->parent() ? hand->parent() : Ref<engine::Transform>(hand);
        hand->set_localPosition(hand->localPosition() + engine::Vector3{0.0f, SizeAs(target, handSpace).y * 0.5f, 0.0f});
        if (handTween) handTween->Play();
    }
}

void RhythmTutorialStep::PointAtButton(const Ref<engine::Button>& button) {
    if (!button) return;
    Ref<engine::Button> pressed = button;
    PointAt(button->GetComponent<engine::RectTransform>(), [pressed] {
        // The button is tested again at the press, which may come long after the pointing was set
        // up.
        if (pressed) pressed->onClick.Invoke();
    });
}

void RhythmTutorialStep::HidePointer() {
    if (highlight) highlight->gameObject()->SetActive(false);
    if (hand) hand->gameObject()->SetActive(false);
}

void RhythmTutorialStep::StartWaitForButton() { StartCoroutine(WaitForButton()); }

// Polls until an object with the control's name and a button on it exists, then points at it. The
// wait comes before the search, so even a control already present is pointed at one period later.
engine::Coroutine RhythmTutorialStep::WaitForButton() {
    rhythmTarget_ = nullptr;
    while (!rhythmTarget_) {
        co_yield engine::WaitForSeconds(WaitForButtonPeriod);
        Ref<engine::GameObject> control = engine::GameObject::Find(MusicControlName);
        rhythmTarget_ = control ? control->GetComponent<engine::Button>() : nullptr;
    }
    PointAt(rhythmTarget_->GetComponent<engine::RectTransform>(), [this] {
        if (rhythmTarget_) rhythmTarget_->onClick.Invoke();  // the real control is pressed
        HidePointer();
        CrossFade(RestState);
        if (SoundEffectManager::instance) SoundEffectManager::instance->StopAll();
    });
}

// ---- checkpoint and phases ---------------------------------------------------------------

void RhythmTutorialStep::OnCheckpoint() {
    GameConfig::set_TutorialCheckpoint(true);
    FadeInOverlay();
    if (continueControl) continueControl->set_enabled(true);
    SetPhase(0);
}

void RhythmTutorialStep::FadeInOverlay() {
    if (!overlayFade) return;
    // The callback is set before the fade starts, so the pointing follows even a fade that
    // finishes at once.
    overlayFade->OnDone = Callback(this, &RhythmTutorialStep::PointAtTargetRect);
    overlayFade->PlayWithDelay(0.0f);
}

void RhythmTutorialStep::PointAtTargetRect() { PointAt(targetRect, [this] { OnTargetRectClicked(); }); }

void RhythmTutorialStep::OnTargetRectClicked() {
    ReleaseTargetRect();
    CrossFade(RestState);
}

void RhythmTutorialStep::ReleaseTargetRect() {
    // An inactive rect means it was already released, which lets both the click and AdvancePhase
    // call this without the second call hiding a later pointer.
    if (!targetRect || !targetRect->gameObject()->activeSelf()) return;
    HidePointer();
    if (overlayFade) {
        overlayFade->OnDone = Callback();  // a fade still running points nowhere
        overlayFade->SetTransparent();
    }
    targetRect->gameObject()->SetActive(false);
}

void RhythmTutorialStep::SetPhase(int phase) {
    // The number is stored before the animator is told, so whatever the state change sets off
    // reads the new phase.
    phase_ = phase;
    CrossFade(PhaseChangeState);
}

void RhythmTutorialStep::ShowText(const Ref<LocalizedLabel>& label) {
    if (!label) return;
    // The phase is used as an index without a check here; callers must have it within PhaseTexts
    // first.
    label->key = PhaseTexts[static_cast<size_t>(phase_)];
    label->UpdateText();
}

void RhythmTutorialStep::ShowPhaseText() {
    if (phase_ < 0 || phase_ > LastPhase) return;
    ShowText(firstPhaseLabel);
}

void RhythmTutorialStep::NextPhaseText() {
    if (phase_ >= LastPhase) {
        engine::Debug::LogError("The rhythm step has no phase after " + std::to_string(phase_) + "; ignored");
        return;
    }
    // Only the number and the second label change; unlike SetPhase, no phase-change animation is
    // started.
    ++phase_;
    ShowText(secondPhaseLabel);
}

void RhythmTutorialStep::PlayRestForPhase() {
    if (phase_ == 2 || phase_ == 3 || phase_ == 4 || phase_ == 6) CrossFade(RestState);
}

// Carries out the step's "go on" for the current phase. Phase 2 starts the metronome but keeps its
// number, since the practice and StopLights take it from there; phases without a case ignore the
// call.
void RhythmTutorialStep::AdvancePhase() {
    switch (phase_) {
    case 0:
        // Going on without pressing the target rect lets go of it too, so its overlay does not
        // dim the song list and the practice.
        ReleaseTargetRect();
        if (HudTopBar::Instance) HudTopBar::Instance->OpenPopup(HudTopBar::OpenB);
        StartWaitForButton();
        SetPhase(1);
        break;
    case 1: SetPhase(2); break;
    case 2:
        CrossFade(MetronomeState);
        if (RhythmJudge::Instance) RhythmJudge::Instance->StartMetronome();
        break;
    case LastPhase: EndAfterMainScreen(); break;
    default: break;
    }
}

void RhythmTutorialStep::DisableContinue() {
    if (continueControl) continueControl->set_enabled(false);
}

void RhythmTutorialStep::StopLights() {
    for (const Ref<TargetPulse>& lamp : lamps)
        if (lamp) lamp->StopBlink();
    SetPhase(LastPhase);
}

void RhythmTutorialStep::StartEmptyStage() {
    // Static because its address is passed on: the list stays valid after this function returns.
    static const std::vector<SongSegment> none;
    if (StageController::Instance) StageController::Instance->StartSequence(StageController::K2, &none);
}

// ---- the beat practice -------------------------------------------------------------------

void RhythmTutorialStep::OnCombo(int combo) {
    if (practiceFinished_) return;
    const int count = static_cast<int>(lamps.size());
    if (combo == count) practiceFinished_ = true;
    // With four lamps, a combo of 2 lights the first two and puts out the rest, and a combo of 0
    // puts out all of them; the clamp keeps the count within the lamps.
    const int lit = std::clamp(combo, 0, count);
    for (int i = 0; i < count; ++i) {
        if (!lamps[static_cast<size_t>(i)]) continue;
        if (i < lit) lamps[static_cast<size_t>(i)]->Light();
        else lamps[static_cast<size_t>(i)]->Unlight();
    }
    // Called after the loop, so the lamps' final lighting does not override the blinking that
    // starts here. The flag set above makes later combos return at once.
    if (practiceFinished_) FinishBeatPractice();
}

void RhythmTutorialStep::FinishBeatPractice() {
    if (RhythmJudge::Instance) RhythmJudge::Instance->StopMetronome();
    if (continueControl) continueControl->set_enabled(true);
    CrossFade(PracticeDoneState);
    for (const Ref<TargetPulse>& lamp : lamps) {
        if (!lamp) continue;
        // Each lamp is put out before it blinks, so the blinking replaces the lit state left by
        // the combo.
        lamp->Unlight();
        lamp->StartBlink();
    }
}

// ---- the end -----------------------------------------------------------------------------

void RhythmTutorialStep::EndAfterMainScreen() {
    if (ScreenController::Instance) {
        ScreenController::Instance->ShowMainScreen();
        ScreenController::Instance->ShowPanelA();
    }
    // Started even when there is no screen controller, so the tutorial still moves on after the
    // delay.
    StartCoroutine(AdvanceAfterDelay());
}

engine::Coroutine RhythmTutorialStep::AdvanceAfterDelay() {
    co_yield engine::WaitForSeconds(EndDelay);
    Advance();
}
