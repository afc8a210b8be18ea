// StageScenery: the stage's dressing as scene objects: the two tinted sprites and the four
// quarter pieces of the floor ring that StageController colours, the controller itself, the
// toast banner it announces songs on, and the character crowd's place, prefabs and item fly
// effect. WheelStage builds it with the wheel, so the main scene and the gameplay tests run
// the same objects.
//
//   StageScenery::RegisterPrefabs();                 // with the wheel's prefabs
//   StageScenery::Objects made = StageScenery::Build(wheelStageRoot);
//
// The scene's CharacterCrowd (made with the other start-up items) moves under the stage root,
// scaled by CrowdScale so its rings stand on the floor ring; its character prefab
// (CharacterPrefab) is a root turned about the wheel's centre, a skeleton child at the outer
// ring's height and the skeleton's figure below that; its burst (CharacterBurstPrefab) emits
// at the outer ring. Its item fly effect's sprites (ItemFlySpritePrefab: a sparkle or a star)
// pop up over every character the crowd adds, on each tap. Without a crowd in the scene only
// that part is left out.
//
// The floor ring's quarter piece is a prefab (QuarterPiecePrefab) whose sprite is the first
// quarter-piece skin; its four copies lie around the wheel's centre, under the stage root.
// The tinted sprites draw below the wheel (negative sorting orders), the ring over its backdrop. The toast
// line is plain text (artists and titles come from outside and are never read as markup), one
// line bent round a circle of ToastRimRadius world units about the stage root, which the banner
// turns about.
#pragma once

#include "engine/core/game_object.h"
#include "engine/scene/renderer.h"
#include "gameplay/stage_controller.h"
#include "screens/toast_banner.h"

#include <string_view>

namespace StageScenery {

inline constexpr std::string_view QuarterPiecePrefab = "Stage/QuarterPiece";
inline constexpr std::string_view CharacterPrefab = "Stage/Character";
inline constexpr std::string_view CharacterBurstPrefab = "Stage/CharacterBurst";
inline constexpr std::string_view ItemFlySpritePrefab = "Stage/ItemFlySprite";
// The crowd's rings (about 6 units) on the floor ring (about 3 units from the centre).
inline constexpr float CrowdScale = 0.48f;
// The toast line's circle: just outside the wheel's art (five units wide), inside the screen.
inline constexpr float ToastRimRadius = 2.55f;
// Sorting orders of the stage's own sprites (the wheel's backdrop draws at 0).
inline constexpr int BackSpriteOrder = -3;
inline constexpr int GlowSpriteOrder = -2;
inline constexpr int PieceOrder = 1;  // over the backdrop; the ring lies outside the wheel
// The item fly sprites' order on the crowd's sorting layer, over every character.
inline constexpr int ItemFlyOrder = 3;

struct Objects {
    engine::Ref<StageController> stage;
    engine::Ref<ToastBanner> toast;
};

void RegisterPrefabs();
// `stageRoot` is the wheel's stage object: the ring and the sprites are centred on it.
Objects Build(const engine::Ref<engine::Transform>& stageRoot);

}  // namespace StageScenery
