/*
 * Registers waking locators in static instances: the HUD's if empty, the panel's unconditionally.
 */
#include "ui/locators/hud_locator.h"

engine::Ref<HudLocator> HudLocator::Instance;
engine::Ref<BoostPanelLocator> BoostPanelLocator::Instance;

void HudLocator::Awake() {
    if (!Instance) Instance = this;
}

void BoostPanelLocator::Awake() { Instance = this; }
