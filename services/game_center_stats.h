// GameCenterStats: the counters the leaderboards show, kept in the preference store. This build
// keeps the count of completed missions; the bonus, character and tap counters and the
// once-a-minute score reports join it later.
//
//   GameCenterStats::Instance->set_MissionsCompleted(GameCenterStats::Instance->get_MissionsCompleted() + 1);
//
// Each setter stores the value at once and then reads the field back from the store, so the
// field is always what the store holds. The component survives scene loads; a second one
// (from the next load of the main scene) removes itself and the first stays the instance.
#pragma once

#include "engine/script/mono_behaviour.h"

class GameCenterStats : public engine::MonoBehaviour {
    BW_OBJECT(GameCenterStats, engine::MonoBehaviour)
public:
    static engine::Ref<GameCenterStats> Instance;

    void Awake() override;
    // Loads the stored counters through their setters.
    void Start() override;

    int get_MissionsCompleted() const { return missionsCompleted_; }
    void set_MissionsCompleted(int value);

private:
    int missionsCompleted_ = 0;
};
