// CharacterCrowd: the characters on the stage, a start-up item of the presentation queue. For
// now it carries its start-up turn, the combo level the rhythm judge sets, the lead
// character's hop that the flying view of the level reload asks for, the bookkeeping of each
// character the wheel adds, the squash of every stage tap and the lead's pose towards the
// wheel; the crowd's building, walking, combo animations and carries join it later.
//
//   crowd->SpawnCharacter(7, false, 120.0f);   // item 7 reached a character level
//   crowd->PlayAppear();                        // a stage tap
//
// The squash: every character's scale is (1, 1 + scaleIn(t), 1) while t grows by
// HopStepSeconds / AppearSeconds every HopStepSeconds until it is no longer below 1 (six steps
// in single precision); a squash cut by the next tap jumps to scaleIn(0.5) first.
#pragma once

#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"
#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"
#include "ui/presentation_item.h"

#include <vector>

class CharacterCrowd : public PresentationItem {
    BW_OBJECT(CharacterCrowd, PresentationItem)
public:
    // Seconds before the hop moves, and seconds per step of the hop (each step advances the
    // hop's progress by the same amount).
    static constexpr float HopDelaySeconds = 1.5f;
    static constexpr float HopStepSeconds = 0.04f;
    static constexpr float AppearSeconds = 0.2f;
    static constexpr float AppearResetTime = 0.5f;

    // The scene's instance, published in Awake.
    static engine::Ref<CharacterCrowd> Instance;

    // Position fraction over the hop's progress in [0, 1]: linear unless the scene sets one.
    engine::AnimationCurve moveCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // Scale factor over the progress: 1 throughout unless the scene sets one.
    engine::AnimationCurve scaleCurve = engine::AnimationCurve({engine::Keyframe(0.0f, 1.0f)});
    // The vertical stretch of the tap squash over its progress: none unless the scene sets one.
    engine::AnimationCurve scaleInCurve = engine::AnimationCurve({engine::Keyframe(0.0f, 0.0f)});
    // One transform per character; index 0 is the lead.
    std::vector<engine::Ref<engine::Transform>> characters;

    void Awake() override;

    // The queue's turn: state 1, then done.
    void Show() override;
    void OnClosed() override { state = StateDone; }

    // The combo's animation level (0 to 2); an unchanged level is ignored.
    void SetComboLevel(int level);
    int get_ComboLevel() const { return comboLevel_; }

    // The lead hops to the world position (x, y, z): after a wait of HopDelaySeconds, in
    // steps of HopStepSeconds while the progress is at most 1; then onDone runs (when set).
    // Without a lead nothing moves, and onDone still runs when the hop's time is over.
    void PlayHop(Callback onDone, float x, float y, float z);
    void PlayHop(Callback onDone, engine::Vector3 position) { PlayHop(onDone, position.x, position.y, position.z); }

    bool get_IsHopping() const { return hopRoutine_.isRunning(); }

    // One more character of `tier` (the item id) at the wheel angle `angle`, with the alternate
    // skin for a song's character: counted in the player's progress.
    void SpawnCharacter(int tier, bool alternate, float angle);
    void PlayAppear();
    bool get_IsAppearing() const { return appearRunning_; }
    // The lead stops its own actions and turns to the wheel's current angle.
    void PlayWheelPose();
    bool get_LeadPosed() const { return leadPosed_; }

private:
    engine::Coroutine HopRoutine(Callback onDone, engine::Vector3 target);
    engine::Coroutine AppearRoutine();
    void SetAppearScale(float t);

    engine::CoroutineHandle hopRoutine_;
    engine::CoroutineHandle appearRoutine_;
    bool appearRunning_ = false;
    bool leadPosed_ = false;
    int comboLevel_ = 0;
};
