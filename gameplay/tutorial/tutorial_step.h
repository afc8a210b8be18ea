// TutorialStep: the standard tutorial step, driven wholly by its JSON descriptor. A step
// prefab carries it on its root with a backdrop graphic (the root's first Graphic), an
// animator, a message text, a highlight frame and a pointing hand.
//
//   {"prefab": "tutorial/steps/standard", "message": "tutorial.wheel", "sceneObject": "SpinButton",
//    "showPointer": true, "clickSound": "click", "introMode": "animate", "introState": "In"}
//
// Flow: Begin reports StepStarted, lets go of the old target, applies the backdrop, invokes
// Show (by name) after the start delay and activates the step. Show switches the listed
// objects under the step root on and off, finds the target (a child of the step, or a copy of
// an active scene object placed under the step, so the player presses the copy above the
// backdrop and never the original), frames it and points the hand at it, then runs the intro.
// Trigger (the intro's end) reports StepTriggered and shows the target, or without a target
// ends the step unless auto-advance reads false. Pressing the target plays the click sound,
// hides the target and confirms the step; the manager answers with Advance, which reports
// StepAdvanced and runs the outro; Complete (the outro's end) reports StepCompleted and the
// manager shows the next step. In the animation mode the intro and outro are animator states
// whose events call Trigger and Complete; any other mode text waits for an outside call.
//
// Absent entries take the defaults listed beside the keys. Reading never adds members to
// the descriptor.
#pragma once

#include "engine/core/game_object.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/tutorial/tutorial_entry.h"
#include "ui/tweens/move_bounce_tween.h"

#include <optional>
#include <string>

namespace engine {
class Animator;
}

class TutorialStep : public TutorialEntry {
    BW_OBJECT(TutorialStep, TutorialEntry)
public:
    // The descriptor's entries, with what an absent entry means.
    static constexpr const char* IntroModeKey = "introMode";        // no intro
    static constexpr const char* IntroStateKey = "introState";      // animator state of the intro
    static constexpr const char* OutroModeKey = "outroMode";        // no outro
    static constexpr const char* OutroStateKey = "outroState";      // animator state of the outro
    static constexpr const char* AutoAdvanceKey = "autoAdvance";    // ends by itself; backdrop on
    static constexpr const char* MessageKey = "message";            // message text unchanged
    static constexpr const char* TargetChildKey = "targetChild";    // use the scene object
    static constexpr const char* SceneObjectKey = "sceneObject";    // no target
    static constexpr const char* ClickSoundKey = "clickSound";      // no sound
    static constexpr const char* ShowPointerKey = "showPointer";    // no pointer
    static constexpr const char* ActivateKey = "activate";          // names under the step root
    static constexpr const char* DeactivateKey = "deactivate";      // names under the step root
    static constexpr const char* StartDelayKey = "delay";           // 0 seconds
    static constexpr const char* BackdropKey = "backdrop";          // off; read only with auto-advance
    // The intro and outro mode that plays the animator state.
    static constexpr const char* AnimationMode = "animate";
    static constexpr const char* ShowMethod = "Show";
    static constexpr engine::Vector3 DefaultHandRest{0.0f, 74.0f, 0.0f};

    static void Methods(engine::MethodTable<TutorialStep>& t) {
        t.Add(ShowMethod, &TutorialStep::Show);
        t.Add("Trigger", &TutorialStep::Trigger);
        t.Add("Complete", &TutorialStep::Complete);
        t.Add("SetText", &TutorialStep::SetText);
    }

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Text> messageText;
    engine::Ref<engine::RectTransform> highlight;
    engine::Vector2 highlightMargin{};
    engine::Ref<engine::RectTransform> hand;
    engine::Ref<MoveBounceTween> handTween;
    engine::Vector3 handRestPosition = DefaultHandRest;

    TutorialStep() = default;
    TutorialStep(const TutorialStep& other) = default;

    void set_Descriptor(JsonNodePtr descriptor) override { descriptor_ = std::move(descriptor); }
    void Begin() override;
    void Advance() override;
    void PlayIntro() override;
    void Finish() override;
    void OnTargetClicked() override;

    virtual void ResetTarget();
    virtual void FindTarget();
    virtual void ShowPointer();
    virtual void SetText();

    void SetBackdropEnabled(bool enabled);
    void ApplyBackdrop();
    void Show();
    void SetObjectsActive(bool active);
    void Trigger();
    void Complete();

    const engine::Ref<engine::GameObject>& get_Target() const { return target_; }
    const engine::Ref<engine::Button>& get_TargetButton() const { return targetButton_; }
    const JsonNodePtr& get_Descriptor() const { return descriptor_; }

protected:
    // The entry's text; absent when the descriptor has no such member.
    std::optional<std::string> Entry(const char* key) const;
    // The entry read as a bool, or whenAbsent.
    bool Flag(const char* key, bool whenAbsent) const;

private:
    void RunMode(const char* modeKey, const char* stateKey, void (TutorialStep::*whenAbsent)());

    JsonNodePtr descriptor_;
    engine::Ref<engine::GameObject> target_;
    engine::Ref<engine::Button> targetButton_;
};
