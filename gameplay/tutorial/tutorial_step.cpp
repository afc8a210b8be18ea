/*
 * Runs one tutorial step from its JSON descriptor. Begin clears the previous target and uses
 * Invoke to delay the rest; Show then switches scene objects, finds the target, places the pointer
 * and plays the intro. Trigger either waits for a press on the target or advances by itself. A
 * press goes to the manager as a confirmation, the manager calls Advance, and Finish leads to
 * Complete, which makes the manager show the next step. Intro and outro can each hand control to
 * an animator state on the way.
 */
#include "gameplay/tutorial/tutorial_step.h"

#include "engine/scene/animator.h"
#include "engine/ui/graphic.h"
#include "foundation/localization.h"
#include "foundation/scene_util.h"
#include "gameplay/tutorial/tutorial_manager.h"
#include "music/sound_effect_manager.h"
#include "ui/rect_transform_util.h"

using engine::Ref;

std::optional<std::string> TutorialStep::Entry(const char* key) const {
    if (descriptor_.IsNull()) return std::nullopt;
    return JsonNode::op_ImplicitToString(descriptor_->get_ItemByKey(key));
}

bool TutorialStep::Flag(const char* key, bool whenAbsent) const {
    // An entry that is present also proves that the descriptor is set, so the next line can
    // dereference it.
    if (!Entry(key)) return whenAbsent;
    return descriptor_->get_ItemByKey(key)->get_AsBool();
}

void TutorialStep::Begin() {
    TutorialManager::get_Instance()->RaiseStepStarted(this);
    ResetTarget();
    ApplyBackdrop();
    const std::optional<std::string> delay = Entry(StartDelayKey);
    Invoke(ShowMethod, delay ? descriptor_->get_ItemByKey(StartDelayKey)->get_AsFloat() : 0.0f);
    gameObject()->SetActive(true);
}

void TutorialStep::ResetTarget() {
    // The manager may begin this same object again for a descriptor without a prefab. Without the
    // removal, a button found twice would keep its old listener and report one press twice.
    if (targetButton_) targetButton_->onClick.RemoveListener({this, &TutorialStep::OnTargetClicked});
    target_ = nullptr;
    targetButton_ = nullptr;
    if (highlight) highlight->gameObject()->SetActive(false);
    if (hand) {
        hand->gameObject()->SetActive(false);
        hand->set_anchoredPosition3D(handRestPosition);
    }
}

void TutorialStep::SetBackdropEnabled(bool enabled) {
    if (Ref<engine::Graphic> backdrop = GetComponent<engine::Graphic>()) backdrop->set_enabled(enabled);
}

void TutorialStep::ApplyBackdrop() {
    // Without an auto-advance entry the backdrop is on, whatever the backdrop entry says. With
    // one, the backdrop entry decides, and its absence means off.
    SetBackdropEnabled(Entry(AutoAdvanceKey) ? Flag(BackdropKey, false) : true);
}

void TutorialStep::Show() {
    // Activation comes first, so an object named in both lists ends up inactive. Both passes
    // precede FindTarget and ShowPointer, which depend on what is in the scene and active.
    SetObjectsActive(true);
    SetObjectsActive(false);
    FindTarget();
    ShowPointer();
    PlayIntro();
}

void TutorialStep::SetObjectsActive(bool active) {
    if (descriptor_.IsNull()) return;
    JsonNodePtr names = descriptor_->get_ItemByKey(active ? ActivateKey : DeactivateKey);
    if (names->kind() != JsonNode::Kind::Array) return;
    Ref<engine::Transform> root = TutorialManager::get_Instance()->GetStepRoot();
    if (!root) return;
    for (JsonNodePtr name : names->get_Children()) {
        Ref<engine::Transform> found = SceneUtil::FindDescendant(root, name->get_Value().value_or(""));
        if (found) found->gameObject()->SetActive(active);
    }
}

// Looks for the target among this step's own descendants first. A named child with a button is
// used directly; a named child without one leaves the step with no target; only when no child is
// found is the scene object tried.
void TutorialStep::FindTarget() {
    const std::string childName = Entry(TargetChildKey).value_or("");
    Ref<engine::Transform> child =
        childName.empty() ? Ref<engine::Transform>() : SceneUtil::FindDescendant(transform(), childName);
    if (child && child->GetComponent<engine::Button>()) {
        targetButton_ = child->GetComponent<engine::Button>();
        target_ = targetButton_->gameObject();
    } else if (!child) {
        const std::string sceneName = Entry(SceneObjectKey).value_or("");
        Ref<engine::GameObject> original = sceneName.empty() ? nullptr : engine::GameObject::Find(sceneName);
        if (original) {
            Ref<engine::Transform> from = original->transform();
            // The step works on a copy placed over the original, so hiding or pressing the target
            // leaves the original object alone. A copy without a button still becomes target_, but
            // gets no listener and no pointer.
            target_ = engine::Object::Instantiate(original, from->position(), from->rotation());
            SceneUtil::SetParentKeepScale(target_->transform(), transform());
            targetButton_ = target_->GetComponent<engine::Button>();
        }
    }
    if (targetButton_) targetButton_->onClick.AddListener({this, &TutorialStep::OnTargetClicked});
}

void TutorialStep::ShowPointer() {
    if (!targetButton_ || !Flag(ShowPointerKey, false) || !targetButton_->isActiveAndEnabled()) return;
    Ref<engine::Transform> at = target_->transform();
    if (highlight) {
        highlight->gameObject()->SetActive(true);
        Ref<engine::RectTransform> targetRect = target_->GetComponent<engine::RectTransform>();
        engine::Vector2 size = targetRect ? RectTransformExtensions::GetSize(targetRect) : engine::Vector2{};
        // The margin is added once to each dimension, not per side: a 200 by 80 target with a
        // margin of 10 by 10 gets a 210 by 90 frame.
        RectTransformExtensions::SetSize(highlight, size + highlightMargin);
        // As a child of the target, the frame moves with it and disappears when OnTargetClicked
        // switches the target off. The hand is attached the same way below.
        highlight->SetParent(at, false);
        highlight->SetAsFirstSibling();
    }
    if (hand) {
        hand->gameObject()->SetActive(true);
        if (handTween) {
            handTween->Stop();  // the tween takes its home anew where the hand now is
            handTween->homeRecorded = false;
        }
        hand->SetParent(at, false);
        if (handTween) handTween->Play();
        hand->SetAsFirstSibling();
    }
}

// Without a mode the given method runs at once, so a plain step passes straight through. In
// animation mode only the cross-fade starts, and the step goes no further until something calls
// its next method; without an animator it waits as well.
void TutorialStep::RunMode(const char* modeKey, const char* stateKey, void (TutorialStep::*whenAbsent)()) {
    const std::optional<std::string> mode = Entry(modeKey);
    if (!mode) {
        (this->*whenAbsent)();
    } else if (*mode == AnimationMode) {
        if (animator) animator->CrossFade(Entry(stateKey).value_or(""), 0.0f);
    }
    // Any other mode: the step waits for an outside call.
}

void TutorialStep::PlayIntro() { RunMode(IntroModeKey, IntroStateKey, &TutorialStep::Trigger); }

void TutorialStep::Trigger() {
    TutorialManager::get_Instance()->RaiseStepTriggered(this);
    // A step with a target waits for the press, whatever its auto-advance entry says.
    if (target_) {
        target_->SetActive(true);
        return;
    }
    const std::optional<std::string> autoAdvance = Entry(AutoAdvanceKey);
    // An absent or empty entry counts as yes. A false one leaves the step waiting for an outside
    // call, as a coin step does until OnCoinsChanged advances it.
    if (!autoAdvance || autoAdvance->empty() || Flag(AutoAdvanceKey, true)) Advance();
}

void TutorialStep::OnTargetClicked() {
    const std::string sound = Entry(ClickSoundKey).value_or("");
    if (!sound.empty() && SoundEffectManager::instance) SoundEffectManager::instance->Play(sound, false);
    // Hidden before the confirmation, because that can run through Advance into the next step's
    // Begin, where ResetTarget drops target_ if this object is reused.
    if (target_) target_->SetActive(false);
    TutorialManager::get_Instance()->RaiseStepConfirmed(this);
}

void TutorialStep::Advance() {
    TutorialManager::get_Instance()->RaiseStepAdvanced(this);
    Finish();
}

void TutorialStep::Finish() { RunMode(OutroModeKey, OutroStateKey, &TutorialStep::Complete); }

void TutorialStep::Complete() { TutorialManager::get_Instance()->RaiseStepCompleted(this); }

void TutorialStep::SetText() {
    const std::optional<std::string> key = Entry(MessageKey);
    // Without a message key the label keeps the text it had.
    if (key && messageText) messageText->set_text(Localization::Get(*key));
}
