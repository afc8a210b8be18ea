// BeatMarker: the beat ring the tutorial's metronome spawns on every beat. Its legacy
// animation grows the ring and calls CheckMissed: a ring that has grown to MissedScale or more
// ends the combo (the combo alone; the reference interval and the multiplier stay) and starts
// small again.
#pragma once

#include "engine/scene/animation.h"
#include "engine/script/mono_behaviour.h"

class BeatMarker : public engine::MonoBehaviour {
    BW_OBJECT(BeatMarker, engine::MonoBehaviour)
public:
    static constexpr float MissedScale = 1.09f;
    static constexpr float RestartScale = 0.5f;

    static void Methods(engine::MethodTable<BeatMarker>& t) { t.Add("CheckMissed", &BeatMarker::CheckMissed); }

    void Awake() override;
    // Plays the animation's default clip.
    void Play();
    engine::Vector3 GetScale() const;
    void CheckMissed();

private:
    engine::Ref<engine::Transform> cachedTransform_;
    engine::Ref<engine::Animation> animation_;
};
