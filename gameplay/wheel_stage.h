// WheelStage: the stage's wheel, rhythm judgement and wheel input as scene objects, with the
// prefabs they spawn. The main scene builds it, and so do the gameplay tests, so both run the
// same objects.
//
//   WheelStage::RegisterPrefabs();          // once; registering again replaces them
//   WheelStage::Objects stage = WheelStage::Build();   // inside a scene function or a test
//
// Prefabs (resource paths): the fifteen items ItemWheel::ItemPrefabPath + 1..15 and the five
// stage looks ItemWheel::StagePrefabPath + 1..5, each a placeholder disc whose Animator has
// the slot states (WheelSlotAnim), every state but Rest returning to Rest on a timer; looks
// 2 to 5 carry the stage highlight. The judge's combo effect, judgement pop-up and beat ring
// hide themselves when their animation is over, so the object pool reuses them; the ring's
// clip grows it past BeatMarker::MissedScale and calls CheckMissed.
//
// Build makes: a main camera, the backdrop, the wheel (its body, the slot parent turning with
// it, its spin and pulse curves, the burst prefab), the combo display and pop-up parent, the
// hit effects (at the wheel's centre; their instances are copies of HitEffectPrefab, dots and
// sparkles that its ParticleColorSetter tints), the judge, an event system, an overlay canvas whose full-screen, invisible
// image carries the wheel input, and the stage's dressing (StageScenery: the palettes'
// sprites and floor ring, the stage controller, the toast banner, the crowd's place). The
// burst flashes for BurstSeconds, then rests in ItemWheel::BurstDoneState, whose first frame
// frees it through its WheelAnimatorRelay.
//
// BuildFloatingTexts makes the spawner of the taps' floating texts: under a HUD canvas (or at
// the scene root), with one tap source at the middle of each third of the screen's width near
// its bottom, its items from FloatingTextPrefab (the coin icon and its amount, rising in an
// arc as they fly and fading at the end; the plain icon is the premium currency's).
#pragma once

#include "engine/core/game_object.h"
#include "engine/scene/animator.h"
#include "gameplay/input/wheel_drag_input.h"
#include "gameplay/item_wheel.h"
#include "gameplay/rhythm/rhythm_judge.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/stage_scenery.h"
#include "ui/effects/floating_text_spawner.h"
#include "ui/effects/hit_effect_spawner.h"

#include <memory>
#include <string_view>

namespace WheelStage {

inline constexpr std::string_view ComboEffectPrefab = "Rhythm/ComboEffect";
inline constexpr std::string_view JudgementPopupPrefab = "Rhythm/Judgement";
inline constexpr std::string_view BeatRingPrefab = "Rhythm/BeatRing";
inline constexpr std::string_view BurstPrefab = "Wheel/Burst";
inline constexpr std::string_view FloatingTextPrefab = "Effects/FloatingText";
inline constexpr std::string_view HitEffectPrefab = "Effects/HitEffect";
// A hit effect emits for this long; its particles sort at this order, over the wheel.
inline constexpr float HitEffectSeconds = 0.15f;
inline constexpr int HitEffectOrder = 6;
// The combo display and the judgements draw over everything on the stage (the combo flash too).
inline constexpr int ComboDisplayOrder = HitEffectOrder + 1;
// World units of one pixel of the combo canvas.
inline constexpr float ComboCanvasScale = 0.01f;
inline constexpr float BurstSeconds = 0.5f;
// The tap sources' height, as a share of the screen's height from its bottom.
inline constexpr float TapSourceHeight = 0.2f;
// Seconds each slot state other than Rest lasts before the slot rests again.
inline constexpr float SlotStateSeconds = 1.0f;
// The beat ring's growth: from RingStartScale to RingEndScale over RingSeconds; CheckMissed
// comes at RingCheckSeconds, while a ring on time is still a little short of the missed scale
// (1.05), so only a ring that has overgrown (its check late behind a stalled frame) ends the
// combo. A check past the missed scale would end every run within a beat, and no player could
// reach the practice's four hits in a row.
inline constexpr float RingSeconds = 1.0f;
inline constexpr float RingCheckSeconds = 0.85f;
inline constexpr float RingStartScale = 0.2f;
inline constexpr float RingEndScale = 1.2f;

struct Objects {
    engine::Ref<ItemWheel> wheel;
    engine::Ref<RhythmJudge> judge;
    engine::Ref<WheelDragInput> input;
    engine::Ref<HitEffectSpawner> hitEffects;
    // The stage's dressing around the wheel (StageScenery).
    StageScenery::Objects scenery;
};

void RegisterPrefabs();
Objects Build();
engine::Ref<FloatingTextSpawner> BuildFloatingTexts(const engine::Ref<engine::RectTransform>& canvas);

// The slots' Animator controller (shared by every slot prefab).
std::shared_ptr<engine::AnimatorController> SlotController();

}  // namespace WheelStage
