#include "gameplay/stage_controller.h"

#include "engine/time/time.h"
#include "music/song_record.h"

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

void StageController::ShowSongInfo(const SongRecord& song) {
    if (!song.segments || song.segments->empty()) return;
    segments_ = *song.segments;
    sequenceRunning_ = true;
    startTime_ = engine::Time::realtimeSinceStartup();
}
