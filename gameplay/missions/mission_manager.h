// MissionManager: keeps the one current mission, a goal with a target count, in the
// preference store. It is a start-up item of the presentation queue, queued right after the
// data tables. This build holds the stored mission type and the start-up turn; drawing,
// counting and claiming missions join it later.
//
//   MissionManager::SetMissionType(-1);       // the next start draws a new mission
//
// Mission types: -1 none, 0 completed and claimable, 1 to 7 the running mission's type.
#pragma once

#include "ui/presentation_item.h"

class MissionManager : public PresentationItem {
    BW_OBJECT(MissionManager, PresentationItem)
public:
    static constexpr int NoMission = -1;

    static engine::Ref<MissionManager> Instance;

    void Awake() override;

    // The queue's turn: state 1, then done.
    void Show() override { Initialize(); }
    void OnClosed() override { FinishInitialize(); }
    void Initialize();
    void FinishInitialize() { state = StateDone; }

    static int GetMissionType();
    static void SetMissionType(int type);
};
