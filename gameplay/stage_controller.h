// StageController: the gameplay stage, which dresses itself from the song that plays. This
// build has what the music subsystem calls: OnSongPlay, when the playing song is chosen again
// and stops (the stage then forgets its colour key and fades toward the neutral key), and
// ShowSongInfo, when a song's segments are known (the stage starts walking them).
//
//     if (StageController::Instance) StageController::Instance->OnSongPlay();
//     if (StageController::Instance) StageController::Instance->ShowSongInfo(song);
//
// The stage is a scene component; the scene may have none, so callers test the instance.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "music/song_segment.h"

#include <string>
#include <vector>

class SongRecord;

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
    // With segments, the walk over them starts now (real time since start-up); without, the
    // stage keeps what it does.
    void ShowSongInfo(const SongRecord& song);

    const std::string& get_ColourKey() const { return colourKey_; }
    const std::string& get_TargetKey() const { return targetKey_; }
    bool get_TransitionRunning() const { return transitionRunning_; }
    bool get_SequenceRunning() const { return sequenceRunning_; }

private:
    // Reaches the target key at the next frame.
    engine::Coroutine ColourTransition(std::string key);

    std::string colourKey_;
    std::string targetKey_;
    bool transitionRunning_ = false;
    bool sequenceRunning_ = false;
    std::vector<SongSegment> segments_;
    float startTime_ = 0.0f;
    engine::CoroutineHandle colourRoutine_;
};
