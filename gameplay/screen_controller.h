// ScreenController: the scene component that starts the tutorial, opens the main screen and
// slides the two main panels (the HUD and the boost panel) in and out: away when idle mode
// begins, a boost starts or a level reload starts; back when idle mode ends.
//
//   ScreenController::Instance->StartTutorial();     // first-run or post-restart tutorial
//   ScreenController::Instance->ShowMainScreen();    // the game counts as started
//   ScreenController::Instance->HideMainPanels();
//
// The panels' slides are the LocalSlideTweens on the game objects of the HudLocator and the
// BoostPanelLocator, looked up on first use and again whenever the one held was destroyed.
// When the HUD has slid home, the floating texts take the counters' new places
// (RefreshHudTargets). The main fade's object is hidden while the panels are away, and its
// fade plays each time they come back and when the first-run tutorial finishes.
//
// The first-run tutorial's finish handler is removed once it has run, and when the controller
// goes away, so a later tutorial never reaches a controller of an earlier scene.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"
#include "gameplay/tutorial/tutorial_manager.h"
#include "ui/tweens/graphic_color_fade.h"
#include "ui/tweens/local_slide_tween.h"

class ScreenController : public engine::MonoBehaviour {
    BW_OBJECT(ScreenController, engine::MonoBehaviour)
public:
    // The scene's instance, published in Awake.
    static engine::Ref<ScreenController> Instance;
    // RefreshHudTargets as a callback, made on the first ShowMainPanels and reused.
    static inline Callback HudTargetsCallback;

    // The slides (found through the locators when empty) and the main fade (wired by the scene).
    engine::Ref<LocalSlideTween> hudSlide;
    engine::Ref<LocalSlideTween> boostSlide;
    engine::Ref<GraphicColorFade> mainFade;

    ScreenController() = default;
    ScreenController(const ScreenController& other)
        : MonoBehaviour(other), hudSlide(other.hudSlide), boostSlide(other.boostSlide), mainFade(other.mainFade) {}

    void Awake() override;
    void OnDestroy() override;

    // After a restart the post-restart tutorial (and the reload flag is cleared); otherwise
    // the first-run tutorial, whose finish plays the main fade.
    void StartTutorial();
    // The game counts as started; the panels come in unless the tutorial still runs; the
    // social kit and the saved boosts resume.
    void ShowMainScreen();
    // Both panels slide home (the HUD with HudTargetsCallback); the main fade plays.
    void ShowMainPanels();
    // The navigator goes home; both panels slide to their offsets; the main fade's object goes.
    void HideMainPanels();
    void ShowPanelA();
    void ShowPanelB();
    // The first-run tutorial finished: the main fade plays (the entry is not used).
    void OnTutorialFinished(const engine::Ref<TutorialEntry>& entry);
    // The floating texts fly to the HUD counters at their current places.
    static void RefreshHudTargets();

private:
    engine::Ref<LocalSlideTween> HudSlide();
    engine::Ref<LocalSlideTween> BoostSlide();
    void PlayMainFade();
    void RemoveTutorialHandler();

    // The tutorial manager that holds this controller's finish handler, while it does.
    engine::Ref<TutorialManager> tutorialWithHandler_;
};
