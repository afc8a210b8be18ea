#include "ui/effects/floating_text_spawner.h"

#include "ui/locators/hud_locator.h"

engine::Ref<FloatingTextSpawner> FloatingTextSpawner::Instance;

void FloatingTextSpawner::Awake() { Instance = this; }

void FloatingTextSpawner::CacheTargets(bool force) {
    if (targetsCached_ && !force) return;
    targetsCached_ = true;
    const engine::Ref<HudLocator>& hud = HudLocator::Instance;
    coinCounter_ = hud->coinCounter;
    secondCounter_ = hud->secondCounter;
    glowGraphic_ = hud->glowGraphic;
    coinCounterPart_ = hud->coinCounterPart;
    coinTarget_ = coinCounter_->position();
    secondTarget_ = secondCounter_->position();
}
