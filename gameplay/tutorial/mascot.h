// Mascot: what the tutorial's mascot does, shared by the mascot step and the mascot scene.
//
//   Mascot::PlayAnimation(skeleton, Mascot::Animation::Wave);   // track 0, looping
//   StartCoroutine(Mascot::RandomVoices(Mascot::DrawVoiceInterval()));
//
// The mascot is scaled by the screen's shape (0.75 on a 4:3 screen, 1.0 on 16:9, in
// proportion between); its voices play at a fixed interval, a random one of five each time,
// for as long as the tutorial flag is set (tested before every wait). The player's name is
// shown only as the argument of a fixed format, so a name never acts as a format.
#pragma once

#include "engine/core/ref.h"
#include "engine/scene/text_mesh.h"
#include "engine/script/coroutine.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "platform/kits/skeleton_animation.h"

#include <array>
#include <string>

namespace Mascot {

// The animation names of the mascot's skeleton data (resources/skeletons/mascot.json).
enum class Animation : int { Idle = 0, Talk = 1, Wave = 2, Point = 3, Cheer = 4 };
inline constexpr std::array<const char*, 5> AnimationNames = {"Idle", "Talk", "Wave", "Point", "Cheer"};
inline constexpr const char* SkeletonDataName = "mascot";

inline constexpr float NarrowScale = 0.75f;  // 4:3
inline constexpr float WideScale = 1.0f;     // 16:9
inline constexpr float VoiceIntervalMin = 4.0f;
inline constexpr float VoiceIntervalMax = 7.0f;
// The name-confirm button of the name step (a child of the step, so it keeps its name).
inline constexpr const char* NameConfirmButton = "NameConfirm";
inline constexpr const char* NameFormatKey = "tutorial.name_format";

float Scale();
float DrawVoiceInterval();
engine::Coroutine RandomVoices(float interval);
// Track 0, looping; a value outside the names, or a name the data lacks, is logged and the
// current animation goes on.
void PlayAnimation(const engine::Ref<platform::SkeletonAnimation>& mascot, int value);
// The greeting sound.
void Greet();
// The input's name stored and the hint made transparent; false (nothing changed) when empty.
bool ConfirmName(const engine::Ref<engine::InputField>& input, const engine::Ref<engine::GameObject>& hint);
// The stored name in the name format, and the name sound. The name text is a text in the
// scene; a step drawn on a canvas, where a scene text does not show, gives a UI text (label)
// as well or in its place.
void ShowPlayerName(const engine::Ref<engine::TextMesh>& text, const engine::Ref<engine::Text>& label = {});
void CheerCharacters();
void AnimateWheel();
void ShowMainPanels();

}  // namespace Mascot
