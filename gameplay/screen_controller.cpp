/*
 * Slides the main screen's panels in and out and starts the tutorial, whose end brings in the fade
 * and the music. The tutorial that received the finish handler is remembered, so that the handler
 * can be taken off the same object when it fires, when the first-run tutorial starts again or when
 * this component is destroyed.
 */
#include "gameplay/screen_controller.h"

#include "music/music_player.h"

#include "foundation/game_config.h"
#include "gameplay/game_flow.h"
#include "gameplay/rewards/reward_manager.h"
#include "gameplay/tutorial/tutorial_manager.h"
#include "services/facebook_manager.h"
#include "ui/effects/floating_text_spawner.h"
#include "ui/locators/hud_locator.h"
#include "ui/navigation/screen_navigator.h"

using engine::Ref;

Ref<ScreenController> ScreenController::Instance;

void ScreenController::Awake() { Instance = this; }

void ScreenController::OnDestroy() { RemoveTutorialHandler(); }

// A slide wired beforehand is kept; otherwise the first call looks it up, and the locator's
// Instance must exist by then.
Ref<LocalSlideTween> ScreenController::HudSlide() {
    if (!hudSlide) hudSlide = HudLocator::Instance->gameObject()->GetComponent<LocalSlideTween>();
    return hudSlide;
}

Ref<LocalSlideTween> ScreenController::BoostSlide() {
    if (!boostSlide) boostSlide = BoostPanelLocator::Instance->gameObject()->GetComponent<LocalSlideTween>();
    return boostSlide;
}

void ScreenController::StartTutorial() {
    Ref<TutorialManager> tutorial = TutorialManager::get_Instance();
    // The pending flag is used up here, so the next start takes the first-run path. This path adds
    // no finish handler.
    if (GameConfig::get_ReloadPending()) {
        tutorial->StartTutorial(TutorialManager::AfterRestartTutorial, 0);
        GameConfig::set_ReloadPending(false);
        return;
    }
    tutorial->StartTutorial(TutorialManager::FirstRunTutorial, 0);
    RemoveTutorialHandler();  // one handler, however often the tutorial starts
    tutorial->add_TutorialFinished(TutorialEntryHandler(this, &ScreenController::OnTutorialFinished));
    tutorialWithHandler_ = tutorial;
}

void ScreenController::ShowMainScreen() {
    GameFlow::set_IsGameStarted(true);
    if (!GameConfig::get_TutorialActive()) ShowMainPanels();
    FacebookManager::Instance->InitOrActivate();
    // Comes after ShowMainPanels because a resumed tap boost sends the main panels away; in the
    // reverse order they would slide back in during the boost.
    RewardManager::ResumeBoosts();
    // A relaunch past the tutorial's checkpoint comes here with the tutorial just ended.
    if (MusicPlayer::instance) MusicPlayer::instance->PlayHeldBackSong();
}

void ScreenController::ShowMainPanels() {
    // Built on first use and kept, so later calls pass the same callback.
    if (!HudTargetsCallback) HudTargetsCallback = Callback(&ScreenController::RefreshHudTargets);
    HudSlide()->SlideToHome(HudTargetsCallback);
    BoostSlide()->SlideToHome();
    PlayMainFade();
}

void ScreenController::HideMainPanels() {
    ScreenNavigator::Instance->ReturnHome();
    HudSlide()->SlideToOffset();
    BoostSlide()->SlideToOffset();
    mainFade->gameObject()->SetActive(false);
}

void ScreenController::ShowPanelA() { HudSlide()->SlideToHome(); }

void ScreenController::ShowPanelB() { BoostSlide()->SlideToHome(); }

void ScreenController::OnTutorialFinished(const Ref<TutorialEntry>& entry) {
    (void)entry;
    RemoveTutorialHandler();
    PlayMainFade();
    // The main screen starts with music: the song the tutorial held back, unless the player
    // chose one meanwhile.
    if (MusicPlayer::instance) MusicPlayer::instance->PlayHeldBackSong();
}

void ScreenController::RefreshHudTargets() { FloatingTextSpawner::Instance->CacheTargets(true); }

void ScreenController::PlayMainFade() {
    mainFade->gameObject()->SetActive(true);
    // Drops a callback left from an earlier use, so it does not run when this fade ends. The
    // object is activated first because HideMainPanels switches it off.
    mainFade->OnDone = {};
    mainFade->Play();
}

// Does nothing while no tutorial is remembered, so it can be called at any time, also twice in a
// row.
void ScreenController::RemoveTutorialHandler() {
    if (tutorialWithHandler_)
        tutorialWithHandler_->remove_TutorialFinished(TutorialEntryHandler(this, &ScreenController::OnTutorialFinished));
    tutorialWithHandler_ = nullptr;
}
