/*
 * Sets the GameConfig flag first, so subscribers already find it set when called.
 */
#include "services/native/tb_app_controller.h"

#include "foundation/game_config.h"

void TBAppController::applicationDidReceiveMemoryWarning(const std::string& message) {
    GameConfig::set_Busy(true);
    if (!MemoryWarningCallback.empty()) MemoryWarningCallback.Raise(message);
}
