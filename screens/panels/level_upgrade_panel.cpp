#include "screens/panels/level_upgrade_panel.h"

#include "foundation/game_config.h"
#include "gameplay/stage_controller.h"

void LevelUpgradePanel::ApplyStageSkins() {
    appliedSkinSlot0 = GameConfig::get_StageSkinChoiceA();
    appliedSkinSlot1 = GameConfig::get_StageSkinChoiceC();
}

void LevelUpgradePanel::ResetStageSkins() {
    GameConfig::set_StageSkinChoiceB(ResetChoiceB);
    GameConfig::set_StageSkinChoiceA(ResetChoiceA);
    GameConfig::set_StageSkinChoiceC(ResetChoiceC);
    ApplyStageSkins();
    // The fresh choices' skins are the first of each stage part.
    StageController::Instance->SetSprite(StageSlot::QuarterPieces, 0);
    StageController::Instance->SetSprite(StageSlot::Wheel, 0);
}
