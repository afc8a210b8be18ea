// LevelUpgradePanel: the page of the stage and rank upgrades. As far as the interface state
// needs it: applying the two saved stage-skin choices to the stage at start-up (the page's
// content joins it later).
//
//   StageLocator::instance->stagePanel->ApplyStageSkins();
#pragma once

#include "engine/script/mono_behaviour.h"

class LevelUpgradePanel : public engine::MonoBehaviour {
    BW_OBJECT(LevelUpgradePanel, engine::MonoBehaviour)
public:
    // The skins the stage wears in its two slots: slot 0 the second category's saved choice,
    // slot 1 the first category's; -1 until applied.
    int appliedSkinSlot0 = -1;
    int appliedSkinSlot1 = -1;

    LevelUpgradePanel() = default;
    LevelUpgradePanel(const LevelUpgradePanel& other) : MonoBehaviour(other) {}

    void ApplyStageSkins();
    // A restart's fresh stage: no third-category skin (-1), the second category's 4 and the
    // first category's 3 stored, then applied; the stage shows the first skin of both of its
    // parts (StageController::SetSprite with 0).
    void ResetStageSkins();

    static constexpr int ResetChoiceA = 4;
    static constexpr int ResetChoiceB = -1;
    static constexpr int ResetChoiceC = 3;
};
