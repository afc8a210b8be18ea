#include "gameplay/stage_controller.h"

engine::Ref<StageController> StageController::Instance;

void StageController::Awake() { Instance = this; }

void StageController::OnSongPlay() {
    colourKey_.clear();
    transitionRunning_ = true;
    StopCoroutine(colourRoutine_);
    colourRoutine_ = StartCoroutine(ColourTransition(NeutralKey));
}

engine::Coroutine StageController::ColourTransition(std::string key) {
    targetKey_ = key;
    co_yield nullptr;
    colourKey_ = key;
    transitionRunning_ = false;
}
