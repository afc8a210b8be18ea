#include "app/scenes.h"

#include "engine/core/scene.h"

void RegisterScenes() {
    // The main scene has no objects yet; the game's subsystems add theirs here.
    engine::Scenes::Register(kMainScene, [] {});
}
