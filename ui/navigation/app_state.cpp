/*
 * Tracks the current and previous state ids, and applies the stage skins some time after Start.
 */
#include "ui/navigation/app_state.h"

#include "foundation/scene_util.h"
#include "screens/panels/level_upgrade_panel.h"
#include "ui/locators/navigator_slots.h"

#include <string>

void AppState::Awake() {
    instance = this;
    ownComponent = GetComponent<engine::Canvas>();
}

void AppState::Start() {
    stagePanel = StageLocator::instance ? StageLocator::instance->stagePanel : engine::Ref<LevelUpgradePanel>();
    // The call goes by name, so the string must match the entry in Methods.
    Invoke("ApplyStageSkins", StageSkinDelay);
}

void AppState::ApplyStageSkins() { stagePanel->ApplyStageSkins(); }

void AppState::SetState(int id) {
    // Copied before current is overwritten; setting the same id twice makes both equal.
    previous = current;
    current = id;
}

void AppState::LogState() const {
    SceneUtil::Log("state " + std::to_string(current) + " previous " + std::to_string(previous));
}
