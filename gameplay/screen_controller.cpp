#include "gameplay/screen_controller.h"

engine::Ref<ScreenController> ScreenController::Instance;

void ScreenController::Awake() { Instance = this; }

void ScreenController::ShowMainPanels() {
    hudSlide->SlideToHome();
    boostSlide->SlideToHome();
    fadeObject->SetActive(true);
}

void ScreenController::HideMainPanels() {
    hudSlide->SlideToOffset();
    boostSlide->SlideToOffset();
    fadeObject->SetActive(false);
}
