// TutorialMascotStep: a tutorial step with the mascot. As it begins it scales the mascot to
// the screen, greets and starts the random voices when it is the tutorial's first step, and
// opens the main screen (with the HUD) when its descriptor's main-screen entry is set. Its
// target may be the name-confirm button: then an empty name keeps the step (no click, no
// confirmation) and a name is stored before the step is confirmed. The rest are entry points
// for its animator states.
//
//   {"prefab": "tutorial/steps/mascot", "message": "tutorial.hello", "mainScreen": "yes"}
#pragma once

#include "engine/scene/text_mesh.h"
#include "engine/ui/input_field.h"
#include "gameplay/tutorial/mascot.h"
#include "gameplay/tutorial/tutorial_step.h"

class TutorialMascotStep : public TutorialStep {
    BW_OBJECT(TutorialMascotStep, TutorialStep)
public:
    static constexpr const char* MainScreenKey = "mainScreen";

    static void Methods(engine::MethodTable<TutorialMascotStep>& t) {
        t.Add("SetMascotAnimation", &TutorialMascotStep::SetMascotAnimation);
        t.Add("CheerCharacters", &TutorialMascotStep::CheerCharacters);
        t.Add("AnimateWheel", &TutorialMascotStep::AnimateWheel);
        t.Add("ShowMainPanels", &TutorialMascotStep::ShowMainPanels);
        t.Add("ShowPlayerName", &TutorialMascotStep::ShowPlayerName);
    }

    engine::Ref<platform::SkeletonAnimation> mascot;
    engine::Ref<engine::InputField> nameInput;
    engine::Ref<engine::TextMesh> nameText;
    // Where the name shows when the step is drawn on a canvas (see Mascot::ShowPlayerName).
    engine::Ref<engine::Text> nameLabel;
    engine::Ref<engine::GameObject> nameHint;

    TutorialMascotStep() = default;
    TutorialMascotStep(const TutorialMascotStep& other) = default;

    void Begin() override;
    void OnTargetClicked() override;

    void SetMascotAnimation(int value) { Mascot::PlayAnimation(mascot, value); }
    void CheerCharacters() { Mascot::CheerCharacters(); }
    void AnimateWheel() { Mascot::AnimateWheel(); }
    void ShowMainPanels() { Mascot::ShowMainPanels(); }
    void ShowPlayerName() { Mascot::ShowPlayerName(nameText, nameLabel); }
};
