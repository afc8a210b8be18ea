// StageController: the gameplay stage, which dresses itself from the song that plays. This
// build has what the music player calls: OnSongPlay, when the playing song is chosen again and
// stops. The stage then forgets its colour key and fades toward the neutral key.
//
//     if (StageController::Instance) StageController::Instance->OnSongPlay();
//
// The stage is a scene component; the scene may have none, so callers test the instance.
#pragma once

#include "engine/script/mono_behaviour.h"

#include <string>

class StageController : public engine::MonoBehaviour {
    BW_OBJECT(StageController, engine::MonoBehaviour)
public:
    // The colour key that a new song's category fades from.
    static constexpr const char* NeutralKey = "K0";

    // The scene's instance, published in Awake.
    static engine::Ref<StageController> Instance;

    void Awake() override;

    // Empties the remembered colour key, marks a transition as running, stops the running
    // colour routine and starts a transition to the neutral key.
    void OnSongPlay();

    const std::string& get_ColourKey() const { return colourKey_; }
    const std::string& get_TargetKey() const { return targetKey_; }
    bool get_TransitionRunning() const { return transitionRunning_; }

private:
    // Reaches the target key at the next frame.
    engine::Coroutine ColourTransition(std::string key);

    std::string colourKey_;
    std::string targetKey_;
    bool transitionRunning_ = false;
    engine::CoroutineHandle colourRoutine_;
};
