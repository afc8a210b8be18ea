#include "gameplay/screen_controller.h"

engine::Ref<ScreenController> ScreenController::Instance;

void ScreenController::Awake() { Instance = this; }

void ScreenController::ShowMainPanels() {
    hudSlide->SlideToHome();
    boostSlide->SlideToHome();
    mainFade->gameObject()->SetActive(true);
    mainFade->OnDone = {};
    mainFade->Play();
}

void ScreenController::HideMainPanels() {
    hudSlide->SlideToOffset();
    boostSlide->SlideToOffset();
    mainFade->gameObject()->SetActive(false);
}
