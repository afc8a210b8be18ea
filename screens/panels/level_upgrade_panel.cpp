#include "screens/panels/level_upgrade_panel.h"

#include "foundation/game_config.h"

void LevelUpgradePanel::ApplyStageSkins() {
    appliedSkinSlot0 = GameConfig::get_StageSkinChoiceA();
    appliedSkinSlot1 = GameConfig::get_StageSkinChoiceC();
}

void LevelUpgradePanel::ResetStageSkins() {
    GameConfig::set_StageSkinChoiceB(ResetChoiceB);
    GameConfig::set_StageSkinChoiceA(ResetChoiceA);
    GameConfig::set_StageSkinChoiceC(ResetChoiceC);
    ApplyStageSkins();
}
