// RhythmTutorialStep: the tutorial step that teaches the rhythm. Beside the standard step
// flow it runs a phase machine whose entry points its animator states and continue control
// call (the step prefab says which):
//
//   OnCheckpoint      checkpoint stored, the target rect's overlay fades in (the screen
//                     dimmed around the rect) and the rect is pointed at, continue enabled,
//                     phase 0; pressing the rect lets go of it: pointer hidden, overlay clear,
//                     rect switched off
//   AdvancePhase      phase 0: the target rect is let go of as if pressed (its overlay would
//                     otherwise stay over the song list and the practice), the top bar's
//                     popup B opens, the step waits for the music control (a song list row)
//                     and points at it, phase 1; phase 1: phase 2;
//                     phase 2: the metronome starts; phase 6: the main screen opens and the
//                     step ends a second later; phases 3 to 5: nothing
//   SetPhase, ShowPhaseText, NextPhaseText, PlayRestForPhase, DisableContinue,
//   StartWaitForButton, StopLights (lamps stop blinking, phase 6), StartEmptyStage
//
// Pointing moves the frame and the hand over a rect without re-parenting them, so the frame
// is sized (and the hand raised) by the rect's size as drawn, also on a canvas that scales
// differently from the step's.
//
// The rhythm judge hands it every change of the combo while the tutorial runs; the step
// lights one lamp per hit in a row and, when the combo equals the lamp count, stops the
// metronome, enables continue and sets all lamps blinking. A finished practice ignores later
// combos. The static instance is the latest step woken, and is cleared when that step goes,
// so the judge never reaches a replaced step.
//
//   if (GameConfig::get_TutorialActive() && RhythmTutorialStep::Instance)
//       RhythmTutorialStep::Instance->OnCombo(combo);
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/button.h"
#include "foundation/localized_label.h"
#include "gameplay/tutorial/target_pulse.h"
#include "gameplay/tutorial/tutorial_step.h"
#include "ui/tweens/graphic_color_fade.h"

#include <array>
#include <functional>
#include <vector>

class RhythmTutorialStep : public TutorialStep {
    BW_OBJECT(RhythmTutorialStep, TutorialStep)
public:
    static constexpr int DefaultLampCount = 4;
    static constexpr int LastPhase = 6;
    // The scene object of the target rect and its overlay, and the music control waited for.
    static constexpr const char* TargetRectName = "RhythmTargetRect";
    static constexpr const char* MusicControlName = "SongListItem_0";
    static constexpr float WaitForButtonPeriod = 1.2f;
    static constexpr float EndDelay = 1.0f;
    static constexpr engine::Vector2 DefaultHighlightMargin{10.0f, 10.0f};
    // Animator states.
    static constexpr const char* RestState = "Rest";
    static constexpr const char* PhaseChangeState = "PhaseChange";
    static constexpr const char* MetronomeState = "Metronome";
    static constexpr const char* PracticeDoneState = "PracticeDone";
    static constexpr std::array<const char*, LastPhase + 1> PhaseTexts = {
        "tutorial.rhythm.0", "tutorial.rhythm.1", "tutorial.rhythm.2", "tutorial.rhythm.3",
        "tutorial.rhythm.4", "tutorial.rhythm.5", "tutorial.rhythm.6"};

    static engine::Ref<RhythmTutorialStep> Instance;

    static void Methods(engine::MethodTable<RhythmTutorialStep>& t) {
        t.Add("OnCheckpoint", &RhythmTutorialStep::OnCheckpoint);
        t.Add("SetPhase", &RhythmTutorialStep::SetPhase);
        t.Add("ShowPhaseText", &RhythmTutorialStep::ShowPhaseText);
        t.Add("NextPhaseText", &RhythmTutorialStep::NextPhaseText);
        t.Add("PlayRestForPhase", &RhythmTutorialStep::PlayRestForPhase);
        t.Add("AdvancePhase", &RhythmTutorialStep::AdvancePhase);
        t.Add("DisableContinue", &RhythmTutorialStep::DisableContinue);
        t.Add("StartWaitForButton", &RhythmTutorialStep::StartWaitForButton);
        t.Add("StopLights", &RhythmTutorialStep::StopLights);
        t.Add("StartEmptyStage", &RhythmTutorialStep::StartEmptyStage);
    }

    engine::Ref<engine::Button> highlightButton;
    engine::Ref<engine::RectTransform> targetRect;
    engine::Ref<GraphicColorFade> overlayFade;
    engine::Ref<LocalizedLabel> firstPhaseLabel;
    engine::Ref<engine::Behaviour> continueControl;
    std::vector<engine::Ref<TargetPulse>> lamps;
    engine::Ref<LocalizedLabel> secondPhaseLabel;

    RhythmTutorialStep() { highlightMargin = DefaultHighlightMargin; }
    RhythmTutorialStep(const RhythmTutorialStep& other) = default;

    void Awake() override;
    void OnDestroy() override;

    void OnCombo(int combo);

    void OnCheckpoint();
    void SetPhase(int phase);
    void ShowPhaseText();
    void NextPhaseText();
    void PlayRestForPhase();
    void AdvancePhase();
    void DisableContinue();
    void StartWaitForButton();
    void StopLights();
    void StartEmptyStage();
    void PointAtButton(const engine::Ref<engine::Button>& button);

    int get_Phase() const { return phase_; }
    int get_LitLamps() const;
    bool get_PracticeFinished() const { return practiceFinished_; }
    const engine::Ref<engine::Button>& get_RhythmTarget() const { return rhythmTarget_; }

private:
    void PointAt(const engine::Ref<engine::RectTransform>& target, std::function<void()> onClick);
    void HidePointer();
    void FadeInOverlay();
    void PointAtTargetRect();
    void OnTargetRectClicked();
    void ReleaseTargetRect();
    void FinishBeatPractice();
    void EndAfterMainScreen();
    void CrossFade(const char* state);
    void ShowText(const engine::Ref<LocalizedLabel>& label);
    engine::Coroutine WaitForButton();
    engine::Coroutine AdvanceAfterDelay();

    int phase_ = 0;
    engine::Ref<engine::Button> rhythmTarget_;
    bool practiceFinished_ = false;
};
