/*
 * Adds mascot scaling, first-step greeting, the optional main screen and a name check to the
 * standard step, by extending Begin and OnTargetClicked.
 */
#include "gameplay/tutorial/tutorial_mascot_step.h"

#include "gameplay/screen_controller.h"
#include "gameplay/tutorial/tutorial_manager.h"

void TutorialMascotStep::Begin() {
    TutorialStep::Begin();
    transform()->set_localScale(engine::Vector3::one() * Mascot::Scale());
    if (TutorialManager::get_Instance()->get_CurrentStepIndex() == 0) {
        StartCoroutine(Mascot::RandomVoices(Mascot::DrawVoiceInterval()));
        Mascot::Greet();
    }
    if (!Entry(MainScreenKey).value_or("").empty() && ScreenController::Instance) {
        ScreenController::Instance->ShowMainScreen();
        ScreenController::Instance->ShowPanelA();
    }
}

void TutorialMascotStep::OnTargetClicked() {
    // ConfirmName runs only for the name button. When it fails, the base method is skipped, so the
    // target stays visible and can be pressed again.
    if (get_Target() && get_Target()->name() == Mascot::NameConfirmButton &&
        !Mascot::ConfirmName(nameInput, nameHint))
        return;  // no name yet: the step waits
    TutorialStep::OnTargetClicked();
}
