#include "screens/panels/level_upgrade_panel.h"

#include "foundation/game_config.h"

void LevelUpgradePanel::ApplyStageSkins() {
    appliedSkinSlot0 = GameConfig::get_StageSkinChoiceA();
    appliedSkinSlot1 = GameConfig::get_StageSkinChoiceC();
}
